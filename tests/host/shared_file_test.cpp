#include "host/shared_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "doorkit/clock.h"
#include "doorkit/kit.h"
#include "support/captured_kit.h"
#include "support/lock_holder.h"
#include "support/temp_dir.h"
#include "support/test_clock.h"

namespace kram {
namespace {

using testing::CapturedKit;
using testing::file_exists;
using testing::LockHolder;
using testing::read_file;
using testing::TempDir;
using testing::TestClock;
using testing::write_file;

// Whether a process other than this one is refused the whole-file lock right now.
bool held_against_others(const std::string& path) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(path.c_str(), O_RDWR);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fd < 0) _exit(2);
    _exit(fcntl(fd, F_SETLK, &whole) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// The test clock with its calendar seconds from a list (the last one repeats) or counting up
// one per reading, and a count of the kit's millisecond readings, which every kit_tick makes.
class CountingClock {
 public:
  explicit CountingClock(std::vector<std::int64_t> seconds = {}) : seconds_(std::move(seconds)) {
    clock_.source().seconds = [this] {
      const std::size_t i = seconds_reads++;
      if (seconds_.empty()) return 1000 + static_cast<std::int64_t>(i);
      if (on_read) on_read(i);
      return seconds_[i < seconds_.size() ? i : seconds_.size() - 1];
    };
    clock_.source().monotonic_ms = [this] {
      ++monotonic_reads;
      return clock_.now_ms();
    };
  }
  std::size_t seconds_reads = 0;
  std::size_t monotonic_reads = 0;
  std::function<void(std::size_t)> on_read;

 private:
  std::vector<std::int64_t> seconds_;
  TestClock clock_;
};

class SharedOpen : public ::testing::Test {
 protected:
  void on_node(int node) { sharing_ = sharing_for_node(node); }
  Sharing sharing_ = Sharing::Plain;
  std::string path(std::string_view name = "FILE") const { return dir_.file(name); }
  TempDir dir_;
};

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
    std::optional<SharedFile> file = shared_open(path(), "r+b", sharing_);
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
    EXPECT_FALSE(kit_started());
    EXPECT_EQ(read_file(path()), "data");  // a waiting truncate empties nothing
  }
  holder.release();
  {
    // The hold is the open's own: a second open in this same process is refused as well.
    std::optional<SharedFile> first = shared_open(path(), "r+b", sharing_);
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
  std::optional<SharedFile> file = shared_open(path(), "r+b", sharing_);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(clock.seconds_reads, 3u);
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
    EXPECT_EQ(read_file(path()), "held");
    EXPECT_FALSE(shared_open(path("MISSING"), "rt", sharing_).has_value());
    EXPECT_FALSE(shared_open(path("MISSING"), "r+b", sharing_).has_value());
    EXPECT_EQ(clock.seconds_reads, 0u);
    EXPECT_EQ(clock.monotonic_reads, 0u);
  }
  holder.release();
  {
    // Another node reading keeps out a plain writer, not a plain reader.
    LockHolder reader(path(), 60, F_RDLCK);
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
    std::optional<SharedFile> first = shared_open(path(), "rt", sharing_);
    std::optional<SharedFile> second = shared_open(path(), "r+b", sharing_);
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
    short held;        // the other node's lock
    const char* mode;  // this node's open
    bool waits;
  } cases[] = {
      {F_RDLCK, "rt", false}, {F_RDLCK, "r+b", true}, {F_RDLCK, "a+t", true},
      {F_WRLCK, "rt", true},  {F_WRLCK, "r+b", true}, {F_WRLCK, "a+t", true},
  };
  for (int node : {1, 2, 99}) {
    on_node(node);
    for (const Case& c : cases) {
      LockHolder holder(path(), 60, c.held);
      CountingClock clock;
      std::optional<SharedFile> file = shared_open(path(), c.mode, sharing_);
      EXPECT_EQ(file.has_value(), !c.waits) << node << " " << c.mode << " " << c.held;
      EXPECT_EQ(clock.seconds_reads, c.waits ? 21u : 1u) << node << " " << c.mode;
      if (c.waits) {
        EXPECT_EQ(errno, EAGAIN) << node << " " << c.mode;
      }
    }
    // Two readers of one process stand side by side, and a writer waits for them.
    std::optional<SharedFile> first = shared_open(path(), "rt", sharing_);
    std::optional<SharedFile> second = shared_open(path(), "rt", sharing_);
    ASSERT_TRUE(first.has_value() && second.has_value()) << node;
    std::string line;
    EXPECT_TRUE(second->read_line(line, 80));
    EXPECT_EQ(line, "data");
    CountingClock clock;
    EXPECT_FALSE(shared_open(path(), "r+b", sharing_).has_value()) << node;
    EXPECT_EQ(clock.seconds_reads, 21u);
  }
}

TEST_F(SharedOpen, ReadOnlyFileIsReadAtOnceAndWaitedForOnlyByWriters) {
  // Root may write any file, so the attempt runs in a child without root's rights.
  write_file(path(), "read only");
  chmod(path().c_str(), 0444);
  chmod(dir_.path().c_str(), 0755);
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
    on_node(2);
    int failures = 0;
    {
      CountingClock clock;
      if (!shared_open(path(), "rt", sharing_).has_value()) failures |= 1;
      if (clock.seconds_reads != 1u) failures |= 2;
    }
    {
      CountingClock clock;
      if (shared_open(path(), "r+b", sharing_).has_value()) failures |= 16;
      if (clock.seconds_reads != 21u) failures |= 32;
    }
    on_node(0);
    if (!shared_open(path(), "rt", sharing_).has_value()) failures |= 4;  // reading is allowed
    if (shared_open(path(), "r+b", sharing_).has_value()) failures |= 8;  // once, no wait
    _exit(failures);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 99) GTEST_SKIP() << "cannot drop root's rights here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failure bits";
}

TEST_F(SharedOpen, TextModeReadsAsMsDosStreams) {
  // The first 4096 bytes the stream reads ahead end between the CR and the LF of this line.
  const std::string long_line(4095 - 18, 'x');
  write_file(path(), "one\r\ntwo\rthree\r\n\r\n" + long_line + "\r\nlast\x1A" + "hidden\r\n");
  for (int node : {0, 2}) {
    on_node(node);
    std::optional<SharedFile> file = shared_open(path(), "rt", sharing_);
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
  std::optional<SharedFile> raw = shared_open(path(), "rb", sharing_);
  ASSERT_TRUE(raw.has_value());
  std::string line;
  ASSERT_TRUE(raw->read_line(line, 80));
  EXPECT_EQ(line, "one\r\n");
  ASSERT_TRUE(raw->seek(-13, SEEK_END));
  char bytes[16];
  ASSERT_EQ(raw->read(bytes, 16), 13u);
  EXPECT_EQ(std::string(bytes, 13), "last\x1Ahidden\r\n");
}

TEST_F(SharedOpen, TextModeWritesLineFeedsAsCrLf) {
  for (int node : {0, 2}) {
    on_node(node);
    write_file(path(), "0123456789");
    std::optional<SharedFile> file = shared_open(path(), "a+t", sharing_);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->write("x\ny"), 3u);
    shared_close(std::move(*file));
    // On the shared path an "a" in the mode string does not move writes to the end.
    EXPECT_EQ(read_file(path()), node == 0 ? "0123456789x\r\ny" : "x\r\ny456789") << node;
  }
  for (int node : {0, 2}) {
    on_node(node);
    std::optional<SharedFile> file = shared_open_truncate(path(), "wb", sharing_);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->write("a\nb\r\n"), 5u);
    file.reset();  // the destructor closes too
    EXPECT_EQ(read_file(path()), "a\nb\r\n");
  }
}

TEST_F(SharedOpen, AppendWritesAtTheEndEvenAfterSeekingToTheStart) {
  for (int node : {0, 2}) {
    on_node(node);
    write_file(path(), "abc");
    std::optional<SharedFile> file = shared_open_append(path(), "ab", sharing_);
    ASSERT_TRUE(file.has_value());
    ASSERT_TRUE(file->seek(0, SEEK_SET));
    EXPECT_EQ(file->write("XY"), 2u);
    EXPECT_EQ(file->size(), 5);
    shared_close(std::move(*file));
    EXPECT_EQ(read_file(path()), "abcXY") << node;
  }
  on_node(2);
  std::optional<SharedFile> created = shared_open_append(path("NEW"), "ab", sharing_);
  ASSERT_TRUE(created.has_value());
  EXPECT_EQ(created->write("rec"), 3u);
  shared_close(std::move(*created));
  EXPECT_EQ(read_file(path("NEW")), "rec");
}

TEST_F(SharedOpen, TruncateEmptiesOnBothPaths) {
  for (int node : {0, 1, 2, 5}) {
    on_node(node);
    write_file(path(), "old content");
    std::optional<SharedFile> file = shared_open_truncate(path(), "wb", sharing_);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->size(), 0) << node;
    shared_close(std::move(*file));
    EXPECT_EQ(read_file(path()), "");
    const std::string fresh = path("FRESH" + std::to_string(node));
    EXPECT_TRUE(shared_open_truncate(fresh, "wb", sharing_).has_value());
    EXPECT_TRUE(file_exists(fresh));
  }
}

TEST_F(SharedOpen, UpdatesWriteWhereTheCallerStands) {
  on_node(2);
  write_file(path(), "abcdef");
  std::optional<SharedFile> file = shared_open(path(), "r+b", sharing_);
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
  file.reset();
  EXPECT_TRUE(held_against_others(path()));
  EXPECT_EQ(moved.size(), 3);
  shared_close(std::move(moved));
  EXPECT_FALSE(held_against_others(path()));
  EXPECT_EQ(read_file(path()), "abX");

  // A stream does only what its mode string allows.
  std::optional<SharedFile> reading = shared_open(path(), "rt", sharing_);
  ASSERT_TRUE(reading.has_value());
  EXPECT_EQ(reading->write("zz"), 0u);
  std::optional<SharedFile> writing = shared_open_append(path("W"), "ab", sharing_);
  ASSERT_TRUE(writing.has_value());
  char byte;
  EXPECT_EQ(writing->read(&byte, 1), 0u);
  EXPECT_EQ(read_file(path()), "abX");
}

TEST_F(SharedOpen, OnlyRegularFilesAndNoWriteThroughALastSymlink) {
  CapturedKit kit;
  kit.stay_connected();
  write_file(path("TARGET"), "the sysop's own file");
  ASSERT_EQ(mkfifo(path("FIFO").c_str(), 0666), 0);
  ASSERT_EQ(mkdir(path("DIR").c_str(), 0755), 0);
  ASSERT_EQ(symlink(path("TARGET").c_str(), path("LINK").c_str()), 0);
  ASSERT_EQ(symlink(path("NOWHERE").c_str(), path("DANGLING").c_str()), 0);
  ASSERT_EQ(symlink(path("FIFO").c_str(), path("FIFOLINK").c_str()), 0);
  using Open = std::optional<SharedFile> (*)(const std::string&, std::string_view, Sharing);
  struct Case {
    const char* name;
    Open open;
    const char* mode;
    int error;  // 0: opens
  } cases[] = {
      {"FIFO", shared_open, "rt", kNotRegularFile},
      {"FIFO", shared_open, "a+t", kNotRegularFile},
      {"FIFO", shared_open_append, "ab", kNotRegularFile},
      {"FIFO", shared_open_truncate, "wb", kNotRegularFile},
      {"FIFOLINK", shared_open, "rt", kNotRegularFile},
      {"DIR", shared_open, "rt", EISDIR},
      {"DIR", shared_open, "r+b", EISDIR},
      {"/dev/null", shared_open, "rt", kNotRegularFile},
      {"/dev/zero", shared_open, "r+b", kNotRegularFile},
      {"/dev/full", shared_open_append, "ab", kNotRegularFile},
      {"LINK", shared_open, "rt", 0},  // a file only read may be a link (a shared config)
      {"LINK", shared_open, "r+b", ELOOP},
      {"LINK", shared_open, "a+t", ELOOP},
      {"LINK", shared_open_append, "ab", ELOOP},
      {"LINK", shared_open_truncate, "wb", ELOOP},
      {"DANGLING", shared_open_append, "ab", ELOOP},
      {"DANGLING", shared_open_truncate, "wb", ELOOP},
  };
  for (int node : {0, 2}) {
    on_node(node);
    for (const Case& c : cases) {
      const std::string where = c.name[0] == '/' ? std::string(c.name) : path(c.name);
      CountingClock clock;
      errno = 0;
      std::optional<SharedFile> file = c.open(where, c.mode, sharing_);
      EXPECT_EQ(file.has_value(), c.error == 0) << node << " " << c.name << " " << c.mode;
      if (c.error != 0) {
        EXPECT_EQ(errno, c.error) << node << " " << c.name << " " << c.mode;
      }
      EXPECT_LE(clock.seconds_reads, 1u) << node << " " << c.name << " " << c.mode;
    }
    EXPECT_EQ(read_file(path("TARGET")), "the sysop's own file");
    EXPECT_FALSE(file_exists(path("NOWHERE")));
  }
  EXPECT_EQ(shared_open_reason(kNotRegularFile), "Not a regular file");
  EXPECT_EQ(shared_open_reason(ELOOP), "Is a symbolic link");
  EXPECT_EQ(shared_open_reason(ENOENT), "No such file or directory");
}

TEST_F(SharedOpen, FailedWritesAreReportedByTheirCount) {
  on_node(0);
  // A file size limit of 5 bytes cuts "ab\r\ncd\r\nef" after "ab\r\nc": four of the caller's
  // characters reached the file whole.
  std::optional<SharedFile> file = shared_open_truncate(path(), "wt", sharing_);
  ASSERT_TRUE(file.has_value());
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  small.rlim_cur = 5;
  setrlimit(RLIMIT_FSIZE, &small);
  const std::size_t written = file->write("ab\ncd\nef");
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(written, 4u);
  EXPECT_TRUE(file->truncate(0));
  shared_close(std::move(*file));
  EXPECT_EQ(read_file(path()), "");
}

}  // namespace
}  // namespace kram
