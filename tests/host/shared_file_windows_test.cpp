// The shared opens on Windows share modes: the hold of node 2 and up is an open that shares
// nothing, the plain path shares reading and writing. Another program's hold is an open of
// the test's own with the share mode the host game uses, which Windows treats the same.
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "doorkit/clock/clock.h"
#include "host/host_files.h"
#include "host/shared_file.h"
#include "support/temp_dir.h"

namespace kram {
namespace {
using test::read_file;
using test::TempDir;
using test::write_file;

// The whole-second clock counting up one per reading, so a 20-second wait ends after 21
// readings without any real waiting beyond the pauses between attempts.
class CountingClock {
 public:
  CountingClock() {
    source_.seconds = [this] { return 1000 + static_cast<std::int64_t>(reads++); };
    doorkit::set_clock_for_test(&source_);
  }
  ~CountingClock() { doorkit::set_clock_for_test(nullptr); }
  std::size_t reads = 0;

 private:
  doorkit::ClockSource source_;
};

// Another program's open of the file with the given share mode.
class Holder {
 public:
  Holder(const std::string& path, DWORD share)
      : handle_(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << path;
  }
  ~Holder() { release(); }
  void release() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

// Whether an open that asks for reading and writing, sharing both, gets in now.
bool others_get_in(const std::string& path) {
  const HANDLE h =
      CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

class SharedOpenWindows : public testing::Test {
 protected:
  void on_node(int node) { sharing_ = sharing_for_node(node); }
  Sharing sharing_ = Sharing::Plain;
  std::string path(const std::string& name = "FILE") const { return dir_.file(name); }
  TempDir dir_;
};

TEST_F(SharedOpenWindows, NodeTwoHoldsSharingNothingFromOpenToClose) {
  write_file(path(), "data");
  on_node(2);
  port::Result<SharedFile> file = shared_open(path(), "r+b", sharing_);
  ASSERT_TRUE(file.has_value());
  EXPECT_FALSE(others_get_in(path()));
  {
    // The hold is the open's own: a second open in this same program waits it out as well.
    CountingClock clock;
    EXPECT_FALSE(shared_open(path(), "rt", sharing_).has_value());
    EXPECT_EQ(clock.reads, 21u);
  }
  shared_close(std::move(*file));
  EXPECT_TRUE(others_get_in(path()));
}

TEST_F(SharedOpenWindows, HeldFilesAreWaitedForTwentySecondsAndNeverEmptiedMeanwhile) {
  write_file(path(), "data");
  on_node(3);
  // Any share mode that keeps out a writer holds the file against the node.
  for (const DWORD share : {DWORD{0}, DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_WRITE}}) {
    {
      Holder holder(path(), share);
      CountingClock clock;
      EXPECT_FALSE(shared_open_truncate(path(), "wb", sharing_).has_value()) << share;
      EXPECT_EQ(clock.reads, 21u) << share;
    }
    EXPECT_EQ(read_file(path()), "data") << share;
  }
  // Let go during the wait, the open goes on.
  Holder holder(path(), 0);
  doorkit::ClockSource releasing;
  int readings = 0;
  releasing.seconds = [&] {
    if (++readings == 3) holder.release();
    return std::int64_t{5000};
  };
  doorkit::set_clock_for_test(&releasing);
  port::Result<SharedFile> file = shared_open_append(path(), "ab", sharing_);
  doorkit::set_clock_for_test(nullptr);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(readings, 3);
}

TEST_F(SharedOpenWindows, PlainPathSharesReadingAndWritingAndRefusesAHeldFileAtOnce) {
  write_file(path(), "held");
  on_node(0);
  {
    Holder holder(path(), 0);
    CountingClock clock;
    EXPECT_FALSE(shared_open(path(), "rt", sharing_).has_value());
    EXPECT_FALSE(shared_open_truncate(path(), "wb", sharing_).has_value());
    EXPECT_EQ(shared_open_append(path(), "ab", sharing_).error(), EAGAIN);
    EXPECT_EQ(clock.reads, 0u);
  }
  EXPECT_EQ(read_file(path()), "held");
  // A holder that shares reading and writing, as the plain path itself does, keeps nobody out.
  Holder sharing(path(), FILE_SHARE_READ | FILE_SHARE_WRITE);
  port::Result<SharedFile> first = shared_open(path(), "rt", sharing_);
  port::Result<SharedFile> second = shared_open(path(), "r+b", sharing_);
  ASSERT_TRUE(first.has_value() && second.has_value());
  EXPECT_TRUE(others_get_in(path()));
}

// Readers on the locked path share their hold, and keep out only writers.
TEST_F(SharedOpenWindows, ReadersShareTheirHoldAndKeepOutWriters) {
  write_file(path(), "data");
  on_node(2);
  port::Result<SharedFile> reader = shared_open(path(), "rt", sharing_);
  ASSERT_TRUE(reader.has_value());
  port::Result<SharedFile> another = shared_open(path(), "rb", sharing_);
  EXPECT_TRUE(another.has_value());
  CountingClock clock;
  const port::Result<SharedFile> writer = shared_open(path(), "r+b", sharing_);
  EXPECT_FALSE(writer.has_value());
  EXPECT_EQ(writer.error(), port::kHeldTooLong);
  EXPECT_EQ(clock.reads, 21u);
}

TEST_F(SharedOpenWindows, ReadOnlyFileIsReadAtOnceAndWaitedForOnlyByWriters) {
  write_file(path(), "read only");
  ASSERT_TRUE(SetFileAttributesA(path().c_str(), FILE_ATTRIBUTE_READONLY));
  if (others_get_in(path())) {
    SetFileAttributesA(path().c_str(), FILE_ATTRIBUTE_NORMAL);
    GTEST_SKIP() << "this system lets the user write a read-only file (wine run as root)";
  }
  on_node(2);
  {
    // A reader's hold asks for reading alone, which a read-only file grants.
    CountingClock clock;
    EXPECT_TRUE(shared_open(path(), "rt", sharing_).has_value());
    EXPECT_EQ(clock.reads, 1u);
  }
  {
    CountingClock clock;
    EXPECT_FALSE(shared_open(path(), "r+b", sharing_).has_value());
    EXPECT_EQ(clock.reads, 21u);
  }
  on_node(0);
  EXPECT_TRUE(shared_open(path(), "rt", sharing_).has_value());    // reading is allowed
  EXPECT_FALSE(shared_open(path(), "r+b", sharing_).has_value());  // once, no wait
  SetFileAttributesA(path().c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(SharedOpenWindows, OpensCreateEmptyAndAppendAsOnEverySystem) {
  for (int node : {0, 2}) {
    on_node(node);
    const std::string n = std::to_string(node);
    // A plain open never creates; append and truncate do, and "w" empties.
    EXPECT_FALSE(shared_open(path("NONE" + n), "rt", sharing_).has_value());
    EXPECT_FALSE(shared_open(path("NONE" + n), "r+b", sharing_).has_value());
    {
      port::Result<SharedFile> file = shared_open_append(path("LOG" + n), "at", sharing_);
      ASSERT_TRUE(file.has_value());
      EXPECT_EQ(file->write("one\n"), 4u);
      shared_close(std::move(*file));
    }
    {
      port::Result<SharedFile> file = shared_open_append(path("LOG" + n), "a+b", sharing_);
      ASSERT_TRUE(file.has_value());
      ASSERT_TRUE(file->seek(0, SEEK_SET));
      EXPECT_EQ(file->write("two"), 3u);  // at the end all the same
      shared_close(std::move(*file));
    }
    EXPECT_EQ(read_file(path("LOG" + n)), "one\r\ntwo");
    {
      port::Result<SharedFile> file = shared_open_truncate(path("LOG" + n), "wb", sharing_);
      ASSERT_TRUE(file.has_value());
      EXPECT_EQ(file->size(), 0);
      shared_close(std::move(*file));
    }
    EXPECT_EQ(read_file(path("LOG" + n)), "");
  }
}

}  // namespace
}  // namespace kram
