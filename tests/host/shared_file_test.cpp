#include "host/shared_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "doorkit/clock/clock.h"
#include "doorkit/kit.h"
#include "host/shared_open_fixture.h"
#include "support/captured_kit.h"
#include "support/lock_holder.h"
#include "support/temp_dir.h"
#include "support/test_clock.h"

namespace kram {
namespace {

using test::CapturedKit;
using test::file_exists;
using test::held_against_others;
using test::Hold;
using test::LockHolder;
using test::read_file;
using test::TestClock;
using test::write_file;

TEST_F(SharedOpen, SecondProcessHoldingTwoSecondsDelaysTheOpen) {
  write_file(path(), "data");
  // Node 1 is one line of a board that numbers its lines from 1: it waits like the others.
  for (int node : {1, 2}) {
    on_node(node);
    LockHolder holder(path(), 60);
    TestClock clock;
    const std::int64_t start_ms = clock.now_ms();
    clock.on_pause = [&](std::int64_t) {
      if (clock.now_ms() - start_ms >= 2000) holder.release();
    };
    port::Result<SharedFile> file = shared_open(path(), "r+b", sharing_);
    ASSERT_TRUE(file.has_value()) << node;
    // Retried in short pauses until the other program let go, and taken at the next attempt.
    EXPECT_GE(clock.paused_ms(), 2000) << node;
    EXPECT_LE(clock.paused_ms(), 2050) << node;
    // Held from open to close, and only so long.
    EXPECT_TRUE(held_against_others(path())) << node;
    shared_close(std::move(*file));
    EXPECT_FALSE(held_against_others(path())) << node;
  }
}

TEST_F(SharedOpen, SecondProcessHoldingPastTheLimitGivesNoneAfter19To20Seconds) {
  write_file(path(), "data");
  on_node(3);
  LockHolder holder(path(), 60);
  TestClock clock;
  EXPECT_FALSE(shared_open_append(path(), "ab", sharing_).has_value());
  EXPECT_GE(clock.paused_ms(), 19000);
  EXPECT_LE(clock.paused_ms(), 20500);
  holder.release();  // a file held on Windows cannot be read meanwhile
  EXPECT_EQ(read_file(path()), "data");
}

TEST_F(SharedOpen, WaitEndsWhenTwentySecondsHavePassedOnTheClock) {
  write_file(path(), "data");
  on_node(2);
  LockHolder holder(path(), 60);
  {
    // Retried at 0 and 19 seconds elapsed, given up at 20.
    CountingClock clock({5000, 5000, 5019, 5020});
    EXPECT_FALSE(shared_open(path(), "rt", sharing_).has_value());
    EXPECT_EQ(clock.seconds_reads, 4u);
  }
  {
    // Before the kit starts the wait pauses plainly and leaves the kit unstarted.
    CountingClock clock;
    EXPECT_FALSE(shared_open_truncate(path(), "wb", sharing_).has_value());
    EXPECT_EQ(clock.seconds_reads, 21u);
    EXPECT_EQ(clock.monotonic_reads, 0u);
    EXPECT_FALSE(doorkit::kit_started());
  }
  holder.release();
  EXPECT_EQ(read_file(path()), "data");  // a waiting truncate empties nothing
  {
    // The hold is the open's own: a second open in this same process is refused as well.
    port::Result<SharedFile> first = shared_open(path(), "r+b", sharing_);
    ASSERT_TRUE(first.has_value());
    CountingClock clock;
    EXPECT_FALSE(shared_open(path(), "rt", sharing_).has_value());
    EXPECT_EQ(clock.seconds_reads, 21u);
  }
  LockHolder again(path(), 60);
  {
    // A clock set back does not stretch the wait without end: 20 seconds from the new time.
    CountingClock clock({5000, 4000, 4010, 4020});
    EXPECT_FALSE(shared_open(path(), "rt", sharing_).has_value());
    EXPECT_EQ(clock.seconds_reads, 4u);
  }
}

TEST_F(SharedOpen, KitSupervisesBetweenAttemptsAndTheOpenSucceedsWhenLetGo) {
  write_file(path(), "data");
  on_node(4);
  CapturedKit kit;
  kit.stay_connected();
  LockHolder holder(path(), 60);
  {
    CountingClock clock;
    EXPECT_FALSE(shared_open(path(), "r+b", sharing_).has_value());
    EXPECT_EQ(clock.seconds_reads, 21u);
    EXPECT_GE(clock.monotonic_reads, 19u);  // one supervision pass per failed attempt
  }
  CountingClock clock({7000, 7001, 7002, 7003});
  clock.on_read = [&](std::size_t i) {
    if (i == 2) holder.release();
  };
  port::Result<SharedFile> file = shared_open(path(), "r+b", sharing_);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(clock.seconds_reads, 3u);
}

// A caller stalls while the door waits: the sysop reads in the log when the wait began, why,
// and how it ended.
TEST_F(SharedOpen, AWaitIsLoggedAsItBeginsAndAsItEnds) {
  write_file(path(), "data");
  on_node(2);
  CapturedKit kit;
  kit.stay_connected();
  test::TempDir logs;
  const std::string log = logs.file("visits.log");
  doorkit::kit_log_to(log);
  doorkit::kit_log_event("first");  // the log is the kit's, from its first line
  const auto events = [&] {
    std::vector<std::string> lines;
    std::string text = read_file(log);
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      const std::string line = text.substr(at, end - at);
      const std::size_t caller = line.find("] ");
      lines.push_back(caller == std::string::npos ? line : line.substr(caller + 2));
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
  };
  {
    LockHolder holder(path(), 60);
    CountingClock clock;
    EXPECT_FALSE(shared_open(path(), "r+b", sharing_).has_value());
  }
  {
    LockHolder holder(path(), 60);
    // Readings: the wait's start, the first refusal (a moment in: no line yet), the second (a
    // second in: the line, and its time), the third.
    CountingClock clock({7000, 7000, 7001, 7001, 7002});
    clock.on_read = [&](std::size_t i) {
      if (i == 4) holder.release();  // let go two seconds into the wait
    };
    EXPECT_TRUE(shared_open(path(), "r+b", sharing_).has_value());
  }
  {
    LockHolder holder(path(), 60);
    CountingClock clock({7000, 7000});
    clock.on_read = [&](std::size_t i) {
      if (i == 1) holder.release();  // let go within the second: a moment's wait, no line
    };
    EXPECT_TRUE(shared_open(path(), "r+b", sharing_).has_value());
    // Not held at all: no wait, no line.
    EXPECT_TRUE(shared_open(path(), "rt", sharing_).has_value());
  }
  EXPECT_EQ(events(), (std::vector<std::string>{
                          "first",
                          "waiting for " + path() + ", held by another program",
                          "gave up waiting for " + path() + " after 20 s",
                          "waiting for " + path() + ", held by another program",
                          "done waiting for " + path() + " after 2 s",
                      }));
}

TEST_F(SharedOpen, OtherErrorsFailAtOnceOnTheSharedPath) {
  on_node(2);
  CapturedKit kit;
  kit.stay_connected();
  write_file(path("PLAIN"), "x");
  for (const std::string& missing : {path("NONE"), path("NODIR/FILE"), path("PLAIN/FILE")}) {
    for (std::string_view mode : {"a+t", "rt", "r+b", "wb"}) {
      CountingClock clock;
      EXPECT_FALSE(shared_open(missing, mode, sharing_).has_value()) << missing << " " << mode;
      EXPECT_LE(clock.seconds_reads, 1u);
      EXPECT_EQ(clock.monotonic_reads, 0u);
    }
  }
  EXPECT_FALSE(file_exists(path("NONE")));
  EXPECT_FALSE(shared_open(path("PLAIN"), "", sharing_).has_value());
  EXPECT_FALSE(shared_open(path("PLAIN"), "x", sharing_).has_value());
}

TEST_F(SharedOpen, NodeZeroOpensPlainlyWithoutWaitingOrTicking) {
  write_file(path(), "held");
  CapturedKit kit;
  kit.stay_connected();
  LockHolder holder(path(), 60);
  for (int node : {0, -1}) {
    on_node(node);
    CountingClock clock;
    // A file another program holds exclusively is refused at once, by every open; "w" must
    // not have emptied it on the way.
    EXPECT_FALSE(shared_open(path(), "rt", sharing_).has_value());
    EXPECT_FALSE(shared_open(path(), "r+b", sharing_).has_value());
    EXPECT_FALSE(shared_open_append(path(), "ab", sharing_).has_value());
    EXPECT_FALSE(shared_open_truncate(path(), "wb", sharing_).has_value());
    EXPECT_FALSE(shared_open(path("MISSING"), "rt", sharing_).has_value());
    EXPECT_FALSE(shared_open(path("MISSING"), "r+b", sharing_).has_value());
    EXPECT_EQ(clock.seconds_reads, 0u);
    EXPECT_EQ(clock.monotonic_reads, 0u);
  }
  holder.release();
  EXPECT_EQ(read_file(path()), "held");
  {
    // Another node reading keeps out a plain writer, not a plain reader.
    LockHolder reader(path(), 60, Hold::Reader);
    on_node(0);
    CountingClock clock;
    EXPECT_TRUE(shared_open(path(), "rt", sharing_).has_value());
    EXPECT_FALSE(shared_open(path(), "r+b", sharing_).has_value());
    EXPECT_FALSE(shared_open_append(path(), "ab", sharing_).has_value());
    EXPECT_EQ(clock.seconds_reads, 0u);
  }
  for (int node : {0, -1}) {
    on_node(node);
    // No hold is taken on this path: two opens of the same file stand side by side.
    port::Result<SharedFile> first = shared_open(path(), "rt", sharing_);
    port::Result<SharedFile> second = shared_open(path(), "r+b", sharing_);
    ASSERT_TRUE(first.has_value() && second.has_value()) << node;
    EXPECT_FALSE(held_against_others(path())) << node;
    std::string line;
    EXPECT_TRUE(first->read_line(line, 80));
    EXPECT_EQ(line, "held");
  }
  // "a" creates a missing file on the plain path, as the standard open does.
  on_node(0);
  EXPECT_TRUE(shared_open(path("NEW"), "a+t", sharing_).has_value());
  EXPECT_TRUE(file_exists(path("NEW")));
}

TEST_F(SharedOpen, ReadersShareAndWritersExcludeFromNodeOneOn) {
  write_file(path(), "data");
  CapturedKit kit;
  kit.stay_connected();
  struct Case {
    Hold held;         // the other node's hold
    const char* mode;  // this node's open
    bool waits;
  } cases[] = {
      {Hold::Reader, "rt", false}, {Hold::Reader, "r+b", true}, {Hold::Reader, "a+t", true},
      {Hold::Writer, "rt", true},  {Hold::Writer, "r+b", true}, {Hold::Writer, "a+t", true},
  };
  for (int node : {1, 2, 99}) {
    on_node(node);
    for (const Case& c : cases) {
      LockHolder holder(path(), 60, c.held);
      CountingClock clock;
      port::Result<SharedFile> file = shared_open(path(), c.mode, sharing_);
      EXPECT_EQ(file.has_value(), !c.waits)
          << node << " " << c.mode << " " << static_cast<int>(c.held);
      EXPECT_EQ(clock.seconds_reads, c.waits ? 21u : 1u) << node << " " << c.mode;
      if (c.waits) {
        // Not the system's words for it: the sysop must learn another program kept the file.
        EXPECT_EQ(file.error(), port::kHeldTooLong) << node << " " << c.mode;
      }
    }
    // Two readers of one process stand side by side, and a writer waits for them.
    port::Result<SharedFile> first = shared_open(path(), "rt", sharing_);
    port::Result<SharedFile> second = shared_open(path(), "rt", sharing_);
    ASSERT_TRUE(first.has_value() && second.has_value()) << node;
    std::string line;
    EXPECT_TRUE(second->read_line(line, 80));
    EXPECT_EQ(line, "data");
    CountingClock clock;
    EXPECT_FALSE(shared_open(path(), "r+b", sharing_).has_value()) << node;
    EXPECT_EQ(clock.seconds_reads, 21u);
  }
}

TEST_F(SharedOpen, TextModeReadsAsMsDosStreams) {
  // The first 4096 bytes the stream reads ahead end between the CR and the LF of this line.
  const std::string long_line(4095 - 18, 'x');
  write_file(path(), "one\r\ntwo\rthree\r\n\r\n" + long_line + "\r\nlast\x1A" + "hidden\r\n");
  for (int node : {0, 2}) {
    on_node(node);
    port::Result<SharedFile> file = shared_open(path(), "rt", sharing_);
    ASSERT_TRUE(file.has_value());
    std::vector<std::string> lines;
    std::string line;
    while (file->read_line(line, 8192)) lines.push_back(line);
    const std::vector<std::string> expected = {"one\n", "two\rthree\n", "\n", long_line + "\n",
                                               "last"};
    EXPECT_EQ(lines, expected) << "node " << node;
    EXPECT_EQ(line, "last");  // left as it was by the read that found nothing

    // Positions are the file's own offsets; a small capacity splits a line.
    ASSERT_TRUE(file->seek(0, SEEK_SET));
    ASSERT_TRUE(file->read_line(line, 3));
    EXPECT_EQ(line, "on");
    ASSERT_TRUE(file->read_line(line, 3));
    EXPECT_EQ(line, "e\n");
    EXPECT_EQ(file->tell(), 5);
    char bytes[16];
    ASSERT_EQ(file->read(bytes, 12), 12u);
    EXPECT_EQ(std::string(bytes, 12), "two\rthree\n\nx");
  }
  // "b" translates nothing, Ctrl-Z included.
  on_node(2);
  port::Result<SharedFile> raw = shared_open(path(), "rb", sharing_);
  ASSERT_TRUE(raw.has_value());
  std::string line;
  ASSERT_TRUE(raw->read_line(line, 80));
  EXPECT_EQ(line, "one\r\n");
  ASSERT_TRUE(raw->seek(-13, SEEK_END));
  char bytes[16];
  ASSERT_EQ(raw->read(bytes, 16), 13u);
  EXPECT_EQ(std::string(bytes, 13), "last\x1Ahidden\r\n");
}

// Whatever the size of the pieces a reader asks for, text mode gives the same bytes: a CR LF
// split by the read-ahead's end is still one LF, and Ctrl-Z ends the text.
TEST_F(SharedOpen, TextModeReadsTheSameInPiecesOfAnySize) {
  const std::string long_line(4095 - 18, 'x');
  write_file(path(), "one\r\ntwo\rthree\r\n\r\n" + long_line + "\r\nlast\x1A" + "hidden\r\n");
  const std::string expected = "one\ntwo\rthree\n\n" + long_line + "\nlast";
  for (int node : {0, 2}) {
    on_node(node);
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{4096}, std::size_t{9000}}) {
      port::Result<SharedFile> file = shared_open(path(), "rt", sharing_);
      ASSERT_TRUE(file.has_value());
      std::string got;
      std::vector<char> buffer(piece);
      for (std::size_t n; (n = file->read(buffer.data(), piece)) > 0;) got.append(buffer.data(), n);
      EXPECT_EQ(got, expected) << "node " << node << ", pieces of " << piece;
      char more;
      EXPECT_EQ(file->read(&more, 1), 0u) << "the text ends at Ctrl-Z";
    }
  }
}

TEST_F(SharedOpen, TextModeWritesLineFeedsAsCrLf) {
  for (int node : {0, 2}) {
    on_node(node);
    write_file(path(), "0123456789");
    port::Result<SharedFile> file = shared_open(path(), "a+t", sharing_);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->write("x\ny"), 3u);
    shared_close(std::move(*file));
    // On the shared path an "a" in the mode string does not move writes to the end.
    EXPECT_EQ(read_file(path()), node == 0 ? "0123456789x\r\ny" : "x\r\ny456789") << node;
  }
  for (int node : {0, 2}) {
    on_node(node);
    {
      port::Result<SharedFile> file = shared_open_truncate(path(), "wb", sharing_);
      ASSERT_TRUE(file.has_value());
      EXPECT_EQ(file->write("a\nb\r\n"), 5u);
    }  // the destructor closes too
    EXPECT_EQ(read_file(path()), "a\nb\r\n");
  }
}

TEST_F(SharedOpen, AppendWritesAtTheEndEvenAfterSeekingToTheStart) {
  for (int node : {0, 2}) {
    on_node(node);
    write_file(path(), "abc");
    port::Result<SharedFile> file = shared_open_append(path(), "ab", sharing_);
    ASSERT_TRUE(file.has_value());
    ASSERT_TRUE(file->seek(0, SEEK_SET));
    EXPECT_EQ(file->write("XY"), 2u);
    EXPECT_EQ(file->size(), 5);
    shared_close(std::move(*file));
    EXPECT_EQ(read_file(path()), "abcXY") << node;
  }
  on_node(2);
  port::Result<SharedFile> created = shared_open_append(path("NEW"), "ab", sharing_);
  ASSERT_TRUE(created.has_value());
  EXPECT_EQ(created->write("rec"), 3u);
  shared_close(std::move(*created));
  EXPECT_EQ(read_file(path("NEW")), "rec");
}

TEST_F(SharedOpen, TruncateEmptiesOnBothPaths) {
  for (int node : {0, 1, 2, 5}) {
    on_node(node);
    write_file(path(), "old content");
    port::Result<SharedFile> file = shared_open_truncate(path(), "wb", sharing_);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->size(), 0) << node;
    shared_close(std::move(*file));
    EXPECT_EQ(read_file(path()), "");
    const std::string fresh = path("FRESH" + std::to_string(node));
    EXPECT_TRUE(shared_open_truncate(fresh, "wb", sharing_).has_value());
    EXPECT_TRUE(file_exists(fresh));
  }
}

// Whoever may write in the folder could have linked the door's name to a file of the BBS
// user's: a file with other hard links is never written, emptied or appended to, on any path
// or system, while one only read may have them (a configuration shared by two doors).
TEST_F(SharedOpen, AFileWithOtherHardLinksIsOnlyRead) {
  write_file(path("VICTIM"), "the sysop's own file\n");
  std::filesystem::create_hard_link(path("VICTIM"), path("LINKED"));
  using Open = port::Result<SharedFile> (*)(const std::string&, std::string_view, Sharing);
  struct Case {
    Open open;
    const char* mode;
    int error;  // 0: opens
  } cases[] = {
      {shared_open, "rt", 0},
      {shared_open, "r+b", port::kOtherHardLinks},
      {shared_open, "a+t", port::kOtherHardLinks},
      {shared_open_append, "ab", port::kOtherHardLinks},
      {shared_open_truncate, "wb", port::kOtherHardLinks},
  };
  for (int node : {0, 2}) {
    on_node(node);
    for (const Case& c : cases) {
      CountingClock clock;
      port::Result<SharedFile> file = c.open(path("LINKED"), c.mode, sharing_);
      EXPECT_EQ(file.has_value(), c.error == 0) << node << " " << c.mode;
      if (c.error != 0) {
        EXPECT_EQ(file.error(), c.error) << node << " " << c.mode;
        EXPECT_LE(clock.seconds_reads, 1u) << "refused at once, not waited on";
      } else {
        std::string line;
        EXPECT_TRUE(file->read_line(line, 80));
        EXPECT_EQ(line, "the sysop's own file\n");
        shared_close(std::move(*file));
      }
    }
    EXPECT_EQ(read_file(path("VICTIM")), "the sysop's own file\n") << node;
  }
  EXPECT_EQ(port::reason_of(port::kOtherHardLinks), "has other hard links");
}

TEST_F(SharedOpen, UpdatesWriteWhereTheCallerStands) {
  on_node(2);
  write_file(path(), "abcdef");
  port::Result<SharedFile> file = shared_open(path(), "r+b", sharing_);
  ASSERT_TRUE(file.has_value());
  std::string line;
  ASSERT_TRUE(file->read_line(line, 3));  // the stream has read ahead past "ab"
  EXPECT_EQ(file->write("XY"), 2u);
  EXPECT_EQ(file->tell(), 4);
  ASSERT_TRUE(file->read_line(line, 80));
  EXPECT_EQ(line, "ef");
  EXPECT_TRUE(file->truncate(3));
  EXPECT_EQ(file->size(), 3);
  ASSERT_TRUE(file->seek(0, SEEK_END));
  EXPECT_EQ(file->tell(), 3);
  EXPECT_FALSE(file->seek(-10, SEEK_CUR));
  // The moved-to stream keeps the hold; the moved-from one has nothing to close.
  SharedFile moved = std::move(*file);
  file = port::Failure{};
  EXPECT_TRUE(held_against_others(path()));
  EXPECT_EQ(moved.size(), 3);
  shared_close(std::move(moved));
  EXPECT_FALSE(held_against_others(path()));
  EXPECT_EQ(read_file(path()), "abX");

  // A stream does only what its mode string allows.
  port::Result<SharedFile> reading = shared_open(path(), "rt", sharing_);
  ASSERT_TRUE(reading.has_value());
  EXPECT_EQ(reading->write("zz"), 0u);
  port::Result<SharedFile> writing = shared_open_append(path("W"), "ab", sharing_);
  ASSERT_TRUE(writing.has_value());
  char byte;
  EXPECT_EQ(writing->read(&byte, 1), 0u);
  EXPECT_EQ(read_file(path()), "abX");
}

}  // namespace
}  // namespace kram
