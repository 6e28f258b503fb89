// The built program on bad days: files another node holds, a line nobody reads, signals at
// awkward moments, and host files that are FIFOs or symbolic links.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/caller_line.h"
#include "support/lock_holder.h"
#include "support/pc_colour.h"
#include "support/program_run.h"
#include "support/screen.h"
#include "support/temp_dir.h"
#include "support/terminal_run.h"
#include "support/visit_driver.h"
#include "support/visit_script.h"

namespace kram::test {
namespace {
using namespace std::chrono_literals;

const std::string kNoBones = "Go back and dig up some BONES! You don't have any!";

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Node 2 with its caller on standard input and output (a DOOR32.SYS for the console, ANSI).
void set_up_stdio_node(DoorFolder& folder, std::string_view extra = {}) {
  folder.write_config();
  write_file(folder.host() + "INFO.2", standard_info());
  write_file(folder.host() + "KNL.NWS", "");
  const std::string bbs = folder.host() + "bbs";
  mkdir(bbs.c_str(), 0755);
  write_file(folder.host() + "KNL2.CFG",
             "BBSDir " + bbs + "\r\nInactivityTimeout 120\r\n" + std::string(extra));
  write_file(bbs + "/DOOR32.SYS",
             "0\r\n0\r\n38400\r\nTest BBS\r\n1\r\nRex Real\r\nRex\r\n100\r\n30\r\n1\r\n2\r\n");
}

// The signals that end a visit, with the codes they end it with.
struct SignalCase {
  int signal;
  int code;
};
constexpr SignalCase kEndingSignals[] = {{SIGHUP, 2}, {SIGTERM, 6}, {SIGINT, 6}};

TEST(FaultsE2e, FifoHostFilesGiveTheirFallbacksWithinSeconds) {
  {
    // The player information file: no bones, on the plain path and the locked one.
    for (int node : {0, 2}) {
      DoorFolder folder;
      set_up_stdio_node(folder);
      const std::string info = folder.host() + "INFO." + std::to_string(node);
      std::remove(info.c_str());
      ASSERT_EQ(mkfifo(info.c_str(), 0666), 0);
      const auto start = std::chrono::steady_clock::now();  // the farewell takes two seconds
      ProgramRun run(folder.options(node));
      VisitDriver visit(run, {}, 5s);
      ASSERT_TRUE(visit.pass_title()) << node;
      EXPECT_TRUE(visit.expect(kNoBones)) << node;
      ASSERT_TRUE(visit.paw_key()) << node;
      EXPECT_EQ(run.wait_exit(5s), 0) << node;
      EXPECT_LT(seconds_since(start), 5.0) << node;
    }
  }
  for (const auto& [file, code] : {std::pair<std::string, int>{"bbs/DOOR32.SYS", 5},
                                   std::pair<std::string, int>{"KNL2.CFG", 7}}) {
    // The BBS's drop file and the door configuration: the door information cannot be read.
    DoorFolder folder;
    set_up_stdio_node(folder);
    const std::string path = folder.host() + file;
    std::remove(path.c_str());
    ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
    ProgramRun run(folder.options(2));
    EXPECT_EQ(run.wait_exit(5s), code) << file;
    EXPECT_NE(run.output().find("Unable to read door information (drop) file."), std::string::npos)
        << file;
    // The sysop is told what is there, not that nothing is.
    EXPECT_NE(run.error_output().find(path + ": Not a regular file\n"), std::string::npos)
        << file << ": " << run.error_output();
  }
  {
    // The note file: the trade says it cannot be written, and no news tells of it.
    DoorFolder folder;
    set_up_stdio_node(folder);
    ASSERT_EQ(mkfifo((folder.host() + "NOTE.3").c_str(), 0666), 0);
    ProgramRun run(folder.options(2));
    VisitDriver visit(run);
    ASSERT_TRUE(visit.pass_title());
    ASSERT_TRUE(visit.enter_shop());
    ASSERT_TRUE(visit.buy('A'));
    const auto bought = std::chrono::steady_clock::now();
    EXPECT_TRUE(visit.expect("Can't open file: " + folder.host() + "NOTE.3.", 5s));
    EXPECT_LT(seconds_since(bought), 3.0);
    EXPECT_TRUE(visit.expect("PAW A KEY!"));
    run.close_input();
    EXPECT_EQ(run.wait_exit(5s), 2);
    EXPECT_EQ(read_file(folder.host() + "KNL.NWS"), "");
    EXPECT_NE(run.error_output().find(folder.host() + "NOTE.3: Not a regular file"),
              std::string::npos)
        << run.error_output();
  }
}

TEST(FaultsE2e, ASymlinkedLedgerLeavesItsTargetUntouched) {
  for (int node : {0, 2}) {
    DoorFolder folder;
    set_up_stdio_node(folder);
    write_file(folder.host() + "INFO.0", standard_info());
    TempDir elsewhere;
    const std::string target = elsewhere.file("precious");
    const std::string content(330, 'p');
    write_file(target, content);
    ASSERT_EQ(symlink(target.c_str(), (folder.door() + "KRAM.DAT").c_str()), 0);
    ProgramRun run(folder.options(node));
    VisitDriver visit(run);
    ASSERT_TRUE(visit.pass_title());
    // The visit goes on uncounted, as with a ledger that cannot be opened.
    EXPECT_TRUE(visit.expect(kStreet)) << node;
    run.close_input();
    run.wait_exit(5s);
    EXPECT_EQ(read_file(target), content) << node;
    EXPECT_NE(run.error_output().find("KRAM.DAT: Is a symbolic link"), std::string::npos)
        << node << " " << run.error_output();
    struct stat st {};
    EXPECT_EQ(lstat((folder.door() + "KRAM.DAT").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << node;
  }
}

// Whoever may write in a folder can link one of the door's names to a file of the BBS user's
// without a symbolic link: the files the door writes are refused when other hard links lead to
// them, and the visit goes on as with a file that cannot be opened.
TEST(FaultsE2e, HardLinkedLedgerNoteAndNewsLeaveTheirTargetsUntouched) {
  const struct {
    const char* name;
    bool in_door_folder;
  } files[] = {{"KRAM.DAT", true}, {"NOTE.3", false}, {"KNL.NWS", false}};
  for (const auto& file : files) {
    for (int node : {0, 2}) {
      SCOPED_TRACE(std::string(file.name) + " on node " + std::to_string(node));
      DoorFolder folder;
      set_up_stdio_node(folder);
      write_file(folder.host() + "INFO.0", standard_info());
      TempDir elsewhere;
      const std::string victim = elsewhere.file("precious");
      // A ledger's worth of bytes: a ledger of today would be rewritten, an older one emptied.
      const std::string content(41 * 3, 'p');
      write_file(victim, content);
      const std::string path = (file.in_door_folder ? folder.door() : folder.host()) + file.name;
      std::remove(path.c_str());
      ASSERT_EQ(link(victim.c_str(), path.c_str()), 0);
      ProgramRun run(folder.options(node));
      VisitDriver visit(run);
      ASSERT_TRUE(visit.pass_title());
      ASSERT_TRUE(visit.enter_shop());
      ASSERT_TRUE(visit.buy('A'));
      ASSERT_TRUE(visit.expect("PAW A KEY!"));
      run.close_input();
      run.wait_exit(5s);
      EXPECT_EQ(read_file(victim), content);
      EXPECT_NE(run.error_output().find(path + ": has other hard links"), std::string::npos)
          << run.error_output();
    }
  }
}

TEST(FaultsE2e, ACallerAnsweringEveryPromptIsNotDroppedWhileTheDoorWaitsOnAHeldFile) {
  DoorFolder folder;
  set_up_stdio_node(folder, "InactivityTimeout 3\r\n");  // the later keyword wins
  write_file(folder.door() + "KRAM.DAT", "");
  ProgramRun run(folder.options(2));
  VisitDriver visit(run);
  ASSERT_TRUE(visit.expect("PAW A KEY!"));
  // Another node holds the ledger for six seconds, twice the caller's inactivity time-out.
  LockHolder holder(folder.door() + "KRAM.DAT", 6);
  ASSERT_TRUE(visit.pass_title());
  EXPECT_TRUE(visit.expect(kStreet, 10s));
  ASSERT_TRUE(visit.leave_street());
  EXPECT_EQ(run.wait_exit(10s), 0);
}

// A stdio caller who stops reading: the program's standard output is a pipe of one page that
// nobody drains.
TEST(FaultsE2e, AStalledStandardOutputEndsOnSigterm) {
  DoorFolder folder;
  set_up_stdio_node(folder, "Connection stdio\r\n");
  int in[2], out[2];
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  ASSERT_GE(fcntl(out[0], F_SETPIPE_SZ, 4096), 4096);
  const std::string program = folder.program();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    execl(program.c_str(), program.c_str(), "/N:2", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  // Keys that each bring a screen (into the shop, then its sale list and back again), until
  // the pipe is full and a write is held up.
  std::this_thread::sleep_for(1500ms);
  ASSERT_EQ(write(in[1], " ", 1), 1);
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(write(in[1], "T", 1), 1);
  // A write the pipe cannot take whole waits, so "full" is: nearly a page, and no longer
  // growing.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  int queued = 0;
  int before = -1;
  while (std::chrono::steady_clock::now() < deadline) {
    ASSERT_EQ(write(in[1], "BQ", 2), 2);
    std::this_thread::sleep_for(300ms);
    if (ioctl(out[0], FIONREAD, &queued) != 0) queued = 0;
    if (queued >= 2048 && queued == before) break;
    before = queued;
  }
  ASSERT_EQ(queued, before) << "the pipe never filled";
  std::this_thread::sleep_for(300ms);
  const auto killed = std::chrono::steady_clock::now();
  kill(pid, SIGTERM);
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && seconds_since(killed) < 5) {
    std::this_thread::sleep_for(20ms);
  }
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "SIGTERM did not end a program held up in a write";
  }
  EXPECT_LT(seconds_since(killed), 2.0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 6) << status;
  close(in[1]);
  close(out[0]);
}

TEST(FaultsE2e, SignalsDuringTheWaitForAHeldConfigEndWithTheirCodes) {
  for (const SignalCase& c : kEndingSignals) {
    DoorFolder folder;
    set_up_stdio_node(folder);
    LockHolder holder(folder.door() + "KRAM.CFG", 30);
    ProgramRun run(folder.options(2));
    std::this_thread::sleep_for(500ms);
    kill(run.pid(), c.signal);
    EXPECT_EQ(run.wait_exit(3s), c.code) << c.signal;
  }
}

TEST(FaultsE2e, ASignalDuringTheFarewellPauseEndsItAtOnce) {
  DoorFolder folder;
  folder.write_config();
  write_file(folder.host() + "INFO.0", standard_info());
  ProgramRun run(folder.options(0));
  VisitDriver visit(run);
  ASSERT_TRUE(visit.pass_title());
  ASSERT_TRUE(visit.leave_street());
  ASSERT_TRUE(visit.expect("Kennelia"));
  const auto killed = std::chrono::steady_clock::now();
  kill(run.pid(), SIGTERM);
  EXPECT_EQ(run.wait_exit(3s), 6);
  EXPECT_LT(seconds_since(killed), 0.6);  // the pause is two seconds
}

// A caller who types nothing leaves the door in one long wait on the line, no longer in
// slices: a signal still ends it at once, and the inactivity time-out still ends the visit
// at its moment.
TEST(FaultsE2e, AnIdleCallersWaitEndsAtOnceOnASignalAndOnTimeForInactivity) {
  for (const SignalCase& c : kEndingSignals) {
    DoorFolder folder;
    set_up_stdio_node(folder);
    ProgramRun run(folder.options(2));
    ASSERT_TRUE(run.expect("PAW A KEY!")) << c.signal;
    std::this_thread::sleep_for(600ms);  // well into the wait
    const auto signalled = std::chrono::steady_clock::now();
    kill(run.pid(), c.signal);
    EXPECT_EQ(run.wait_exit(3s), c.code) << c.signal;
    EXPECT_LT(seconds_since(signalled), 0.25) << c.signal;
  }
  DoorFolder folder;
  set_up_stdio_node(folder, "InactivityTimeout 2\r\n");
  ProgramRun run(folder.options(2));
  ASSERT_TRUE(run.expect("PAW A KEY!"));
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(run.wait_exit(10s), 4);
  // Counted from the kit's start, a moment before the title was seen.
  EXPECT_GT(seconds_since(asked), 1.5);
  EXPECT_LT(seconds_since(asked), 2.5);
}

// A crash on a node whose caller is on a socket and whose sysop watches on a terminal: the
// handler puts back what the door changed before the process dies, since neither the BBS
// (which shares the socket) nor the sysop's shell (which shares the terminal) would otherwise.
TEST(FaultsE2e, AFatalSignalPutsTheConsoleAndTheSocketBack) {
  DoorFolder folder;
  CallerEnd caller;
  RunOptions options = socket_node(folder, caller, 1);
  // The test keeps its copy of the door's end of the socket: the flags belong to the socket
  // both copies share, as the BBS's and the door's do.
  const int flags_before = fcntl(caller.door_fd(), F_GETFL);
  ASSERT_EQ(flags_before & O_NONBLOCK, 0);
  // The crash is asked for: no core file of it.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_CORE, &saved), 0);
  rlimit no_core = saved;
  no_core.rlim_cur = 0;
  ASSERT_EQ(setrlimit(RLIMIT_CORE, &no_core), 0);
  TerminalRun console(options);
  ASSERT_EQ(setrlimit(RLIMIT_CORE, &saved), 0);

  ASSERT_TRUE(caller.expect("PAW A KEY!"));
  ASSERT_TRUE(console.expect("PAW A KEY!"));
  // Meanwhile the door has the console raw and the socket non-blocking.
  EXPECT_EQ(console.mode().c_lflag & (ECHO | ICANON), 0u);
  EXPECT_NE(fcntl(caller.door_fd(), F_GETFL) & O_NONBLOCK, 0);

  kill(console.pid(), SIGABRT);
  EXPECT_EQ(console.wait_exit(5s), std::nullopt);
  EXPECT_EQ(console.end_signal(), SIGABRT) << "ended by the signal, not by the door";
  const termios after = console.mode();
  EXPECT_EQ(after.c_lflag, console.mode_at_start().c_lflag);
  EXPECT_EQ(after.c_iflag, console.mode_at_start().c_iflag);
  EXPECT_EQ(after.c_oflag, console.mode_at_start().c_oflag);
  EXPECT_EQ(fcntl(caller.door_fd(), F_GETFL), flags_before);
  // The sysop's screen is whole again: colours reset, and a line fed at the bottom row
  // scrolls instead of staying below a scroll region.
  Screen screen(80, 25);
  screen.feed(console.received());
  EXPECT_EQ(screen.attribute(), pc::LightGrey);
  screen.feed("\x1b[25;1Hlast\n\r");
  EXPECT_EQ(screen.visible_text(23), "last");
  EXPECT_EQ(screen.visible_text(24), "");
}

}  // namespace
}  // namespace kram::test
