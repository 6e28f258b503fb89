// The shared opens where only POSIX can stage the case: a child without root's rights, FIFOs,
// devices and symbolic links in the host folder, a write cut short by a file size limit.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "host/shared_file.h"
#include "host/shared_open_fixture.h"
#include "port/user.h"
#include "support/captured_kit.h"
#include "support/lock_holder.h"
#include "support/other_user.h"
#include "support/temp_dir.h"
#include "support/test_clock.h"

namespace kram {
namespace {

using test::CapturedKit;
using test::file_exists;
using test::read_file;
using test::write_file;

TEST_F(SharedOpen, ReadOnlyFileIsReadAtOnceAndWaitedForOnlyByWriters) {
  // Root may write any file, so the attempt runs in a child without root's rights.
  write_file(path(), "read only");
  chmod(path().c_str(), 0444);
  chmod(dir_.path().c_str(), 0755);
  const std::optional<int> failures_seen = test::exit_code_as_other_user([&] {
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
    return failures;
  });
  if (!failures_seen) GTEST_SKIP() << "cannot drop root's rights here";
  EXPECT_EQ(*failures_seen, 0) << "failure bits";
}

// A file the folder will not let be made fails at once, on both paths, and is worded with the
// folder and the user; a file that is there and refuses is still waited for.
TEST_F(SharedOpen, AFileItsFolderRefusesToMakeFailsAtOnce) {
  const std::string folder = path("locked/");
  ASSERT_EQ(mkdir(folder.c_str(), 0555), 0);
  chmod(dir_.path().c_str(), 0755);
  const std::optional<int> failures_seen = test::exit_code_as_other_user([&] {
    int failures = 0;
    for (int node : {0, 2}) {
      on_node(node);
      CapturedKit kit;
      kit.stay_connected();
      CountingClock clock;
      const port::Result<SharedFile> note = shared_open_append(folder + "NOTE.3", "ab", sharing_);
      const port::Result<SharedFile> ledger =
          shared_open_truncate(folder + "KRAM.DAT", "wb", sharing_);
      if (note || note.error() != port::kFolderNotWritable) failures |= 1;
      if (ledger || ledger.error() != port::kFolderNotWritable) failures |= 2;
      if (clock.seconds_reads > 2u) failures |= 4;  // one reading per open, no wait
      if (failed_open_problem("open the note file", folder + "NOTE.3", note.failure()) !=
          "cannot open the note file " + folder + "NOTE.3: the host folder " + folder +
              " is not writable by " + port::user_name()) {
        failures |= 8;
      }
    }
    return failures;
  });
  if (!failures_seen) GTEST_SKIP() << "cannot drop root's rights here";
  EXPECT_EQ(*failures_seen, 0) << "failure bits";
  EXPECT_FALSE(file_exists(folder + "NOTE.3"));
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
  using Open = port::Result<SharedFile> (*)(const std::string&, std::string_view, Sharing);
  struct Case {
    const char* name;
    Open open;
    const char* mode;
    int error;  // 0: opens
  } cases[] = {
      {"FIFO", shared_open, "rt", port::kNotRegularFile},
      {"FIFO", shared_open, "a+t", port::kNotRegularFile},
      {"FIFO", shared_open_append, "ab", port::kNotRegularFile},
      {"FIFO", shared_open_truncate, "wb", port::kNotRegularFile},
      {"FIFOLINK", shared_open, "rt", port::kNotRegularFile},
      {"DIR", shared_open, "rt", EISDIR},
      {"DIR", shared_open, "r+b", EISDIR},
      {"/dev/null", shared_open, "rt", port::kNotRegularFile},
      {"/dev/zero", shared_open, "r+b", port::kNotRegularFile},
      {"/dev/full", shared_open_append, "ab", port::kNotRegularFile},
      {"LINK", shared_open, "rt", 0},  // a file only read may be a link (a shared config)
      {"LINK", shared_open, "r+b", port::kSymbolicLink},
      {"LINK", shared_open, "a+t", port::kSymbolicLink},
      {"LINK", shared_open_append, "ab", port::kSymbolicLink},
      {"LINK", shared_open_truncate, "wb", port::kSymbolicLink},
      {"DANGLING", shared_open_append, "ab", port::kSymbolicLink},
      {"DANGLING", shared_open_truncate, "wb", port::kSymbolicLink},
  };
  for (int node : {0, 2}) {
    on_node(node);
    for (const Case& c : cases) {
      const std::string where = c.name[0] == '/' ? std::string(c.name) : path(c.name);
      CountingClock clock;
      port::Result<SharedFile> file = c.open(where, c.mode, sharing_);
      EXPECT_EQ(file.has_value(), c.error == 0) << node << " " << c.name << " " << c.mode;
      if (c.error != 0) {
        EXPECT_EQ(file.error(), c.error) << node << " " << c.name << " " << c.mode;
      }
      EXPECT_LE(clock.seconds_reads, 1u) << node << " " << c.name << " " << c.mode;
    }
    EXPECT_EQ(read_file(path("TARGET")), "the sysop's own file");
    EXPECT_FALSE(file_exists(path("NOWHERE")));
  }
  EXPECT_EQ(port::reason_of(port::kNotRegularFile), "Not a regular file");
  EXPECT_EQ(port::reason_of(port::kSymbolicLink), "Is a symbolic link");
  EXPECT_EQ(port::reason_of(ENOENT), "No such file or directory");
}

// A node waits on the descriptor it opened; a file put in its place meanwhile (the old one
// still held, as a rename over it leaves it) is what the wait ends with: when the old one is
// let go soon after, or, held on, within about a second, as a fresh open at every attempt
// would find it.
TEST_F(SharedOpen, AFileReplacedWhileHeldIsTakenInItsNewForm) {
  struct Case {
    std::int64_t replace_ms, release_ms;  // release -1: the old file held throughout
    std::int64_t most_ms;
  } cases[] = {{250, 260, 300}, {1000, -1, 2200}};
  for (const Case& c : cases) {
    for (std::string_view mode : {"rt", "r+b"}) {
      SCOPED_TRACE(std::string(mode) + " " + std::to_string(c.replace_ms));
      write_file(path(), "old");
      on_node(2);
      test::LockHolder holder(path(), 60);
      test::TestClock clock;
      bool replaced = false;
      clock.on_pause = [&](std::int64_t) {
        if (!replaced && clock.paused_ms() >= c.replace_ms) {
          write_file(path("NEW"), "new");
          ASSERT_EQ(std::rename(path("NEW").c_str(), path().c_str()), 0);
          replaced = true;
        }
        if (c.release_ms >= 0 && clock.paused_ms() >= c.release_ms) holder.release();
      };
      port::Result<SharedFile> file = shared_open(path(), mode, sharing_);
      ASSERT_TRUE(file.has_value());
      EXPECT_LE(clock.paused_ms(), c.most_ms);
      std::string line;
      EXPECT_TRUE(file->read_line(line, 80));
      EXPECT_EQ(line, "new");
      EXPECT_TRUE(test::held_against_others(path()));
    }
  }
}

TEST_F(SharedOpen, FailedWritesAreReportedByTheirCount) {
  on_node(0);
  // A file size limit of 5 bytes cuts "ab\r\ncd\r\nef" after "ab\r\nc": four of the caller's
  // characters reached the file whole.
  port::Result<SharedFile> file = shared_open_truncate(path(), "wt", sharing_);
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
