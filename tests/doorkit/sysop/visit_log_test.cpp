/*
 * Tests the door's visit log in two halves: format_log_line, which turns a time, node, caller and
 * event into one line of text, and VisitLog, which opens a file and appends such lines. The
 * formatting test depends on the fixture, which sets the process's time zone to UTC before each
 * test and puts the old one back afterwards. The file tests each work in a temporary folder and
 * check both what open() returns and what the target file holds afterwards. The ownership tests
 * give files and links to other users, so they skip unless run as root.
 */
#include "doorkit/sysop/visit_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "port/result.h"
#include "support/temp_dir.h"

namespace kram::doorkit {
namespace {

class VisitLogTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // Copied into a string before setenv() below, which may invalidate the pointer getenv()
    // returned.
    saved_tz_ = tz ? tz : "";
    // Kept apart from the text because TZ unset and TZ set to nothing are different states, and
    // TearDown must restore the right one.
    had_tz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    if (had_tz_) {
      setenv("TZ", saved_tz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // The C library keeps the zone it last read, so later tests in this process would still get
    // UTC without this call.
    tzset();
  }

 private:
  std::string saved_tz_;
  bool had_tz_ = false;
};

TEST_F(VisitLogTest, LineHoldsTimeNodeCallerAndEventWithControlBytesShown) {
  constexpr std::int64_t kWhen = 1798094656;  // 2026-12-24 06:44:16 UTC
  const struct {
    const char* why;
    int node;
    std::string caller;
    std::string event;
    std::string line;
  } cases[] = {
      {"plain", 3, "Rex", "start: kram 1.01",
       "2026-12-24 06:44:16 node 3 [Rex] start: kram 1.01\n"},
      {"caller not known yet", 0, "", "error: x", "2026-12-24 06:44:16 node 0 [-] error: x\n"},
      {"a name that would split the line or drive a terminal", 12, "Re\nx\x1b[2J", "end\r\x7f",
       "2026-12-24 06:44:16 node 12 [Re\\x0Ax\\x1B[2J] end\\x0D\\x7F\n"},
      // In CP437 these are letters and signs (0x9B the cent sign), but a terminal showing
      // the log may take them for CSI, OSC and ST.
      {"C1 bytes", 2,
       "\x9b"
       "2J\x9d"
       "0;PWNED\x9cRex",
       "\x80k", "2026-12-24 06:44:16 node 2 [\\x9B2J\\x9D0;PWNED\\x9CRex] \\x80k\n"},
      {"CP437 from 0xA0 up stays as it is", 2, "R\xa0x\xff", "\xc9\xcd",
       "2026-12-24 06:44:16 node 2 [R\xa0x\xff] \xc9\xcd\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_log_line(kWhen, c.node, c.caller, c.event), c.line) << c.why;
  }
}

TEST_F(VisitLogTest, AppendsWholeLinesAfterWhatIsThere) {
  test::TempDir dir;
  const std::string path = dir.file("visits.log");
  test::write_file(path, "an older line\n");
  VisitLog log;
  ASSERT_TRUE(log.open(path));
  EXPECT_TRUE(log.append("one\n"));
  VisitLog second;  // a second node on the same file
  ASSERT_TRUE(second.open(path));
  EXPECT_TRUE(second.append("two\n"));
  // The first log was opened before "two" was written, yet its next line must land after it. A
  // write position remembered from open() would overwrite the second node's line, so each append
  // has to go to the file's current end.
  EXPECT_TRUE(log.append("three\n"));
  EXPECT_EQ(test::read_file(path), "an older line\none\ntwo\nthree\n");
}

TEST_F(VisitLogTest, RefusesWhatIsNoRegularFileWithoutWaiting) {
  test::TempDir dir;
  // Nothing holds the other end of this FIFO, so an ordinary blocking open for writing would hang
  // the whole test run.
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
  const struct {
    std::string path;
    int error;
  } cases[] = {
      {dir.path(), EISDIR},
      {dir.file("fifo"), port::kNotRegularFile},  // refused at once instead of held up
      {dir.file("missing/visits.log"), ENOENT},
  };
  for (const auto& c : cases) {
    VisitLog log;
    EXPECT_EQ(log.open(c.path).error(), c.error) << c.path;
    EXPECT_FALSE(log.is_open()) << c.path;
    // A failed open leaves the object usable: append() reports false instead of writing anywhere.
    EXPECT_FALSE(log.append("x\n")) << c.path;
  }
}

// The log may be a link only when the door's own user (or root) made it and owns what it
// leads to: a sysop's link into /var/log is followed, one planted in a shared folder is not.
// Run as root, "another user" is nobody.
TEST_F(VisitLogTest, FollowsOnlyLinksTheDoorsUserOrRootOwns) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file another owner needs root";
  constexpr uid_t kOther = 65534;
  test::TempDir dir;
  const std::string own = dir.file("own.log");
  const std::string theirs = dir.file("theirs.log");
  const std::string also_own = dir.file("also-own.log");
  test::write_file(own, "kept\n");
  test::write_file(also_own, "kept\n");
  test::write_file(theirs, "theirs\n");
  ASSERT_EQ(chown(theirs.c_str(), kOther, kOther), 0);
  test::write_file(dir.file("victim"), "victim\n");
  // hard.log is a regular file with the right owner and no symbolic link in its path, so only its
  // link count of two gives it away.
  ASSERT_EQ(link(dir.file("victim").c_str(), dir.file("hard.log").c_str()), 0);
  // Returns nothing because ASSERT_EQ expands to a plain return. lchown() changes the owner of the
  // link itself, where chown() would follow it and change the target, or fail on a dangling link.
  auto make_link = [&](const std::string& target, const std::string& name, uid_t owner) {
    ASSERT_EQ(symlink(target.c_str(), dir.file(name).c_str()), 0);
    ASSERT_EQ(lchown(dir.file(name).c_str(), owner, owner), 0);
  };
  make_link(own, "own-link.log", 0);
  // The target does not exist yet: opening through root's own link is expected to create new.log,
  // which then holds just the appended line.
  make_link(dir.file("new.log"), "own-dangling.log", 0);
  make_link(also_own, "their-link.log", kOther);
  make_link(dir.file("planted.log"), "their-dangling.log", kOther);
  make_link(theirs, "link-to-theirs.log", 0);
  struct Case {
    const char* name;
    int error;           // 0: opens
    std::string target;  // where a line appended lands, or what stays untouched
    std::string before;  // the target's content before
  } cases[] = {
      {"own-link.log", 0, own, "kept\n"},
      {"own-dangling.log", 0, dir.file("new.log"), ""},
      {"their-link.log", port::kForeignLink, also_own, "kept\n"},
      {"their-dangling.log", port::kForeignLink, dir.file("planted.log"), ""},
      {"link-to-theirs.log", port::kLinkToForeignFile, theirs, "theirs\n"},
      {"hard.log", port::kOtherHardLinks, dir.file("victim"), "victim\n"},
  };
  for (const Case& c : cases) {
    VisitLog log;
    const port::Result<void> opened = log.open(dir.file(c.name));
    EXPECT_EQ(opened.error(), c.error) << c.name;
    EXPECT_EQ(log.append("line\n"), c.error == 0) << c.name;
    // For own-link.log the target must read "kept\nline\n"; for their-link.log it must still read
    // "kept\n", so a refused open may neither append nor truncate.
    EXPECT_EQ(test::read_file(c.target), c.error == 0 ? c.before + "line\n" : c.before) << c.name;
  }
  // Comparing contents cannot tell a missing file from an empty one, so this checks that the
  // refused open did not create the target.
  EXPECT_FALSE(test::file_exists(dir.file("planted.log")));
  EXPECT_EQ(port::reason_of(port::kForeignLink), "Is a symbolic link another user owns");
  EXPECT_EQ(port::reason_of(port::kLinkToForeignFile),
            "Is a symbolic link to a file another user owns");
}

// A door that is not root follows its own links and root's, never a third user's.
TEST_F(VisitLogTest, ADoorUserTrustsItsOwnLinksAndRoots) {
  if (geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
  constexpr uid_t kDoor = 65534;
  constexpr uid_t kThird = 1000;
  test::TempDir dir;
  // The child below gives up root and must still be able to reach the files in this folder.
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  const std::string shared = dir.file("shared.log");  // root's, open to the door's group
  test::write_file(shared, "");
  // Set explicitly, since the umask may have removed write bits when the file was created.
  ASSERT_EQ(chmod(shared.c_str(), 0666), 0);
  const std::string mine = dir.file("mine.log");
  test::write_file(mine, "");
  ASSERT_EQ(chown(mine.c_str(), kDoor, kDoor), 0);
  const struct {
    const char* name;
    const std::string* target;
    uid_t link_owner;
    int error;
  } cases[] = {
      {"root-link.log", &shared, 0, 0},
      {"door-link.log", &mine, kDoor, 0},
      {"third-link.log", &mine, kThird, port::kForeignLink},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(symlink(c.target->c_str(), dir.file(c.name).c_str()), 0);
    ASSERT_EQ(lchown(dir.file(c.name).c_str(), c.link_owner, c.link_owner), 0);
  }
  // A process that has given up root with setuid() cannot take it back, so the opens run in a
  // child and the parent stays root.
  const pid_t pid = fork();
  if (pid == 0) {
    // The group goes first: after setuid() the process would no longer have the right to change
    // it. Exit code 99 cannot be mistaken for a result, as three cases set at most bits 0 to 2,
    // which is 7.
    if (setgid(kDoor) != 0 || setuid(kDoor) != 0) _exit(99);
    int failures = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      VisitLog log;
      // Each case has its own bit, so a failure of the third alone gives 1 << 2 = 4. The child
      // reports this way because test failures recorded in its memory would never reach the
      // parent.
      if (log.open(dir.file(cases[i].name)).error() != cases[i].error) failures |= 1 << i;
    }
    // _exit() leaves without running destructors or exit handlers, so the child neither cleans up
    // the parent's temporary folder nor carries on with the remaining tests.
    _exit(failures);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 99) GTEST_SKIP() << "cannot drop root's rights here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failure bits, one per case";
}

// Nodes running as different users of one group share one log: the umask alone decides.
TEST_F(VisitLogTest, ANewLogIsGroupWritableWhenTheUmaskLetsIt) {
  test::TempDir dir;
  for (const mode_t mask : {mode_t{002}, mode_t{022}, mode_t{077}}) {
    const std::string path = dir.file("visits" + std::to_string(mask) + ".log");
    const mode_t saved = umask(mask);
    VisitLog log;
    const bool opened = log.open(path).ok();
    // The umask belongs to the whole process, so it is restored before any assertion can leave the
    // test.
    umask(saved);
    ASSERT_TRUE(opened) << mask;
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // 0666 & ~mask gives 0664 for 002, 0644 for 022 and 0600 for 077.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << mask;
  }
}

}  // namespace
}  // namespace kram::doorkit
