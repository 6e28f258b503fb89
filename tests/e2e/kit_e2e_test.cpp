// The door kit through the built program: the local console on pipes, the node line on an
// inherited socket and on standard input/output, and the kit's own exit codes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/caller_line.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/visit_driver.h"

namespace kram::test {
namespace {
using namespace std::chrono_literals;

const std::string kNoDoorInfo = "Unable to read door information (drop) file.";
constexpr int kNoDoorInfoCode = 5;

TEST(KitE2e, LocalPipeGetsRawBytesNoProbeAndEndsAtEndOfInput) {
  DoorFolder folder;
  folder.write_config();
  write_file(folder.host() + "INFO.0", standard_info());
  ProgramRun run(folder.options(0));
  VisitDriver visit(run);
  ASSERT_TRUE(visit.expect(kTitle));
  ASSERT_TRUE(visit.expect("PAW A KEY!"));
  // A pipe is not a terminal: CP437 box lines arrive as the bytes themselves, colours as ANSI.
  EXPECT_NE(run.output().find("\xc9\xcd\xcd"), std::string::npos);
  EXPECT_NE(run.output().find("\x1b["), std::string::npos);
  EXPECT_EQ(run.output().find("\x1b[6n"), std::string::npos);
  EXPECT_EQ(run.output().find("\x1b[!"), std::string::npos);
  ASSERT_TRUE(visit.pass_title());
  ASSERT_TRUE(visit.expect(kStreet));
  run.close_input();
  EXPECT_EQ(run.wait_exit(), kCarrierLost);
}

// Without a name line the kit asks for one at the console: the sysop must see the question
// and each letter typed before pressing Enter.
TEST(KitE2e, LocalNamePromptAndEchoShowWhileTyping) {
  DoorFolder folder;
  folder.write_config();
  write_file(folder.host() + "INFO.0", standard_info(""));
  ProgramRun run(folder.options(0));
  ASSERT_TRUE(run.expect("Please enter your name: ", 3s));
  run.send("Bo");
  ASSERT_TRUE(run.expect("Bo", 3s));
  run.send("b\r");
  ASSERT_TRUE(run.expect(kTitle));
  run.close_input();
  EXPECT_EQ(run.wait_exit(), kCarrierLost);
}

// Asking for the name with nobody reading the console must not keep the program waiting for
// a name for ever: the dead line ends it as anywhere else.
TEST(KitE2e, LocalNamePromptOnADeadLineEnds) {
  DoorFolder folder;
  folder.write_config();
  write_file(folder.host() + "INFO.0", standard_info(""));
  int keys[2], screen[2];
  ASSERT_EQ(pipe(keys), 0);
  ASSERT_EQ(pipe(screen), 0);
  const std::string program = folder.program();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(keys[0], 0);
    dup2(screen[1], 1);
    close(keys[1]);
    close(screen[0]);
    execl(program.c_str(), program.c_str(), "/N:0", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(keys[0]);
  close(screen[1]);
  close(screen[0]);  // nobody reads the console; the keys' pipe stays open
  int status = 0;
  pid_t done = 0;
  for (int i = 0; i < 50 && done == 0; ++i) {
    std::this_thread::sleep_for(100ms);
    done = waitpid(pid, &status, WNOHANG);
  }
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(keys[1]);
  ASSERT_EQ(done, pid) << "still asking for a name 5 s after the console went";
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kCarrierLost);
}

TEST(KitE2e, SocketLineProbesDropsNegotiationAndDoublesIac) {
  DoorFolder folder;
  CallerEnd caller;
  // The player's name holds a CP437 0xFF, which the street's prompt shows.
  RunOptions options = socket_node(folder, caller, 0, "R\xffx");
  ProgramRun run(options);
  caller.release_door_copy();

  // An ASCII drop file: both questions are asked; the caller's terminal answers the first,
  // with negotiation around the answer that must not count as anything.
  ASSERT_TRUE(caller.expect(kAnsiProbe, 5s));
  const char answer[] = "\xff\xfd\x01\x1b[24;80R\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0";
  caller.send(std::string_view(answer, sizeof answer - 1));  // NULs inside: the length given
  ASSERT_TRUE(caller.expect(kRipProbe, 5s));
  const auto asked = std::chrono::steady_clock::now();
  ASSERT_TRUE(caller.expect(kTitle, 5s));
  const auto waited = std::chrono::steady_clock::now() - asked;
  EXPECT_GE(waited, 600ms);  // no RIP answer: the whole wait
  ASSERT_TRUE(caller.expect("PAW A KEY!"));
  // The terminal answered ANSI, so colour is sent although the drop file said ASCII.
  const std::string title_part = caller.rest(100);
  EXPECT_NE(title_part.find("\x1b["), std::string::npos);

  // Negotiation alone is no key: the title stays.
  caller.send("\xff\xfb\x18\xff\xfd\x03");
  EXPECT_FALSE(caller.expect(kStreet, 700ms));
  caller.send(" ");
  ASSERT_TRUE(caller.expect(kStreet));
  ASSERT_TRUE(caller.expect("R\xff\xffx"));
  // Nothing of the local side reached the caller's line, and stdout stays quiet.
  caller.hang_up();
  EXPECT_EQ(run.wait_exit(), kCarrierLost);
  EXPECT_EQ(run.output(), "");
}

TEST(KitE2e, AnsiDropFileAsksOnlyForRip) {
  DoorFolder folder;
  CallerEnd caller;
  RunOptions options = socket_node(folder, caller, 1);
  ProgramRun run(options);
  caller.release_door_copy();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(caller.expect(kRipProbe, 5s));
  caller.send("RIPSCRIP015410");
  ASSERT_TRUE(caller.expect(kTitle, 5s));
  // The answer ended the wait early.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 600ms);
  caller.hang_up();
  EXPECT_EQ(run.wait_exit(), kCarrierLost);
}

TEST(KitE2e, HandleThatIsNoSocketMeansStandardInputOutput) {
  for (std::string_view how : {"handle -1", "Connection stdio"}) {
    DoorFolder folder;
    const bool by_config = how == "Connection stdio";
    set_up_node(folder, door32(2, by_config ? 0 : -1, 0), by_config ? "Connection stdio\r\n" : "");
    ProgramRun run(folder.options(2));
    // A remote caller on standard input/output: probed there, no telnet doubling.
    ASSERT_TRUE(run.expect(kAnsiProbe, 5s)) << how;
    run.send("\x1b[1;1R");
    ASSERT_TRUE(run.expect(kRipProbe, 5s)) << how;
    ASSERT_TRUE(run.expect(kTitle, 5s)) << how;
    run.close_input();
    EXPECT_EQ(run.wait_exit(), kCarrierLost) << how;
    EXPECT_EQ(run.output().find("\xff\xff"), std::string::npos) << how;
  }
}

TEST(KitE2e, LocalDropFileKeepsItsEmulation) {
  DoorFolder folder;
  set_up_node(folder, door32(0, 0, 0));  // the console, an ASCII caller
  ProgramRun run(folder.options(2));
  ASSERT_TRUE(run.expect(kTitle, 5s));
  ASSERT_TRUE(run.expect("PAW A KEY!"));
  EXPECT_EQ(run.output().find('\x1b'), std::string::npos);  // no probe, no colour
  run.close_input();
  EXPECT_EQ(run.wait_exit(), kCarrierLost);
}

TEST(KitE2e, UnreadableDoorInformationEndsWithTheKitsCodeAndTellsTheSysopWhy) {
  struct Case {
    const char* why;
    void (*spoil)(const DoorFolder&);
    int code;
    std::string message;  // after "kram: ", with <host> for the host folder
  } cases[] = {
      {"no door configuration",
       [](const DoorFolder& f) { std::remove((f.host() + "KNL2.CFG").c_str()); }, 7,
       "cannot read the door configuration <host>KNL2.CFG: No such file or directory"},
      {"door configuration is a folder",
       [](const DoorFolder& f) {
         std::remove((f.host() + "KNL2.CFG").c_str());
         mkdir((f.host() + "KNL2.CFG").c_str(), 0755);
       },
       7, "cannot read the door configuration <host>KNL2.CFG: Is a directory"},
      {"no drop file in BBSDir",
       [](const DoorFolder& f) { std::remove((f.host() + "bbs/door32.sys").c_str()); }, 5,
       "cannot find DOOR32.SYS, DOOR.SYS or DORINFO1.DEF in <host>bbs/: No such file or directory"},
      {"BBSDir missing",
       [](const DoorFolder& f) {
         std::remove((f.host() + "bbs/door32.sys").c_str());
         rmdir((f.host() + "bbs").c_str());
       },
       5, "cannot open the drop file folder <host>bbs/: No such file or directory"},
      {"BBSDir a plain file",
       [](const DoorFolder& f) {
         std::remove((f.host() + "bbs/door32.sys").c_str());
         rmdir((f.host() + "bbs").c_str());
         write_file(f.host() + "bbs", "not a folder");
       },
       5, "cannot open the drop file folder <host>bbs/: Not a directory"},
      {"empty drop file",
       [](const DoorFolder& f) { write_file(f.host() + "bbs/door32.sys", "\r\n"); }, 5,
       "cannot read the drop file <host>bbs/door32.sys: it holds nothing"},
  };
  for (const Case& c : cases) {
    DoorFolder folder;
    set_up_node(folder, door32(0, 0, 1));
    c.spoil(folder);
    ProgramRun run(folder.options(2));
    EXPECT_EQ(run.wait_exit(), c.code) << c.why;
    // The caller's bytes are what they always were; the detail is the sysop's alone.
    EXPECT_EQ(run.output(), kNoDoorInfo + "\r\n") << c.why;
    std::string message = c.message;
    message.replace(message.find("<host>"), 6, folder.host());
    EXPECT_EQ(run.error_output(), "kram: " + message + "\n") << c.why;
  }
}

TEST(KitE2e, SigtermEndsWithTheSysopCode) {
  DoorFolder folder;
  folder.write_config();
  write_file(folder.host() + "INFO.0", standard_info());
  ProgramRun run(folder.options(0));
  ASSERT_TRUE(run.expect("PAW A KEY!"));
  kill(run.pid(), SIGTERM);
  EXPECT_EQ(run.wait_exit(5s), 6);
}

// The local console on a terminal: raw while the door runs, put back when it ends, and CP437
// shown as UTF-8 because the locale asks for it.
TEST(KitE2e, LocalTerminalIsRawShowsUtf8AndIsRestored) {
  DoorFolder folder;
  folder.write_config();
  write_file(folder.host() + "INFO.0", standard_info());
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave_name = ptsname(master);
  const int slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  ASSERT_NE(before.c_lflag & ECHO, 0u);

  const std::string program = folder.program();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setsid();
    const int tty = open(slave_name.c_str(), O_RDWR);
    dup2(tty, 0);
    dup2(tty, 1);
    dup2(tty, 2);
    setenv("LC_ALL", "C.UTF-8", 1);
    execl(program.c_str(), program.c_str(), "/N:0", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string got;
  auto expect = [&](std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (got.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) return false;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  };
  EXPECT_TRUE(expect("PAW A KEY!"));
  EXPECT_NE(got.find("\xe2\x95\x94\xe2\x95\x90"), std::string::npos);  // the box's corner, edge
  EXPECT_EQ(got.find('\xc9'), std::string::npos);
  termios during{};
  ASSERT_EQ(tcgetattr(slave, &during), 0);
  EXPECT_EQ(during.c_lflag & (ECHO | ICANON | ISIG), 0u);
  EXPECT_EQ(during.c_oflag & OPOST, 0u);
  EXPECT_EQ(write(master, " ", 1), 1);
  EXPECT_TRUE(expect(kStreet));
  EXPECT_EQ(got.find("\x1b[6n"), std::string::npos);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 6);
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  close(slave);
  close(master);
}

// A terminal the program's standard output is on while the caller is on the socket: the
// sysop's mirror. Everything written to it is gathered until the program is gone.
class MirrorTerminal {
 public:
  MirrorTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(master_, 0);
    EXPECT_EQ(grantpt(master_), 0);
    EXPECT_EQ(unlockpt(master_), 0);
    slave_name_ = ptsname(master_);
  }
  ~MirrorTerminal() { close(master_); }
  // Runs the program on node 2 with the terminal as its standard input, output and error.
  pid_t start(const std::string& program, int line_fd) {
    const pid_t pid = fork();
    if (pid == 0) {
      setsid();
      const int tty = open(slave_name_.c_str(), O_RDWR);
      dup2(tty, 0);
      dup2(tty, 1);
      dup2(tty, 2);
      fcntl(line_fd, F_SETFD, 0);
      execl(program.c_str(), program.c_str(), "/N:2", static_cast<char*>(nullptr));
      _exit(127);
    }
    reader_ = std::thread([this] {
      char buffer[4096];
      for (;;) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 200) < 0) return;
        if (done_) return;
        if (!(p.revents & POLLIN)) {
          if (p.revents & (POLLHUP | POLLERR)) return;
          continue;
        }
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) return;
        got_.append(buffer, static_cast<std::size_t>(n));
      }
    });
    return pid;
  }
  // What the mirror showed, once the program has ended.
  std::string finish() {
    done_ = true;
    if (reader_.joinable()) reader_.join();
    return got_;
  }

 private:
  int master_ = -1;
  std::string slave_name_;
  std::thread reader_;
  std::atomic<bool> done_{false};
  std::string got_;
};

TEST(KitE2e, ControlBytesInTheHostsNameReachNeitherTheLineNorTheMirror) {
  // Operating-system commands: one writes the sysop's clipboard, one sets the window title.
  const std::string name = "R\x1b]52;c;SGVsbG8=\x07x\x1b]0;pwned\x07\x7f";
  DoorFolder folder;
  CallerEnd caller;
  set_up_node(folder, door32(2, caller.door_fd(), 1), {}, name);
  write_file(folder.host() + "KNL.NWS", "");
  MirrorTerminal mirror;
  const pid_t pid = mirror.start(folder.program(), caller.door_fd());
  caller.release_door_copy();
  VisitDriver visit(caller);
  ASSERT_TRUE(visit.pass_title());
  ASSERT_TRUE(visit.enter_shop());
  ASSERT_TRUE(visit.buy('A'));
  ASSERT_TRUE(visit.expect("bought"));
  ASSERT_TRUE(visit.expect("PAW A KEY!"));
  caller.rest(300);
  const std::string line = caller.received();
  caller.hang_up();
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string shown = mirror.finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kCarrierLost) << status;

  // The printable rest of the name stands where the name does, in the prompt and the trade.
  EXPECT_NE(shown.find("R]52;c;SGVsbG8=x]0;pwned"), std::string::npos);
  for (const std::string& bytes : {line, shown}) {
    EXPECT_EQ(bytes.find("\x1b]"), std::string::npos);
    EXPECT_EQ(bytes.find('\x07'), std::string::npos);
    EXPECT_EQ(bytes.find('\x7f'), std::string::npos);
  }
  // The host's own files keep the name as the host wrote it.
  EXPECT_NE(read_file(folder.host() + "NOTE.3").find(name), std::string::npos);
  EXPECT_NE(read_file(folder.host() + "KNL.NWS").find(name), std::string::npos);
}

}  // namespace
}  // namespace kram::test
