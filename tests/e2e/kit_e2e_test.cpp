// The door kit through the built program: the local console on pipes, the node line on an
// inherited socket and on standard input/output, and the kit's own exit codes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/caller_line.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/terminal_run.h"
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

// A BBS that hands the caller's socket to the door as its standard input writes descriptor 0
// in DOOR32.SYS: a descriptor like any other, and the line is telnet on it.
TEST(KitE2e, TelnetHandleZeroIsTheSocketOnStandardInput) {
  DoorFolder folder;
  CallerEnd caller;
  set_up_node(folder, door32(2, 0, 1), {}, "R\xffx");
  RunOptions options = folder.options(2);
  options.stdin_fd = caller.door_fd();
  ProgramRun run(options);
  caller.release_door_copy();
  VisitDriver visit(caller);
  ASSERT_TRUE(visit.expect(kRipProbe, 5s));
  ASSERT_TRUE(visit.pass_title());
  ASSERT_TRUE(visit.expect(kStreet));
  ASSERT_TRUE(visit.expect("R\xff\xffx"));  // telnet's doubling of the name's 0xFF
  ASSERT_TRUE(visit.leave_street());
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_EQ(run.output(), "");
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

// A caller who never answers the terminal question keeps the probe waiting 660 ms, twice:
// a signal in that wait ends the program within the kit's usual slice all the same.
TEST(KitE2e, ASignalDuringAnUnansweredProbeEndsTheProgramAtOnce) {
  const struct {
    int signal;
    int code;
  } cases[] = {{SIGTERM, 6}, {SIGHUP, 2}, {SIGINT, 6}};
  for (const auto& c : cases) {
    DoorFolder folder;
    CallerEnd caller;
    ProgramRun run(socket_node(folder, caller, 0));  // ASCII: the ANSI question is asked
    caller.release_door_copy();
    ASSERT_TRUE(caller.expect(kAnsiProbe)) << c.signal;
    std::this_thread::sleep_for(50ms);
    const auto signalled = std::chrono::steady_clock::now();
    kill(run.pid(), c.signal);
    EXPECT_EQ(run.wait_exit(3s), c.code) << c.signal;
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, 100ms) << c.signal;
  }
}

// The local console on a terminal: raw while the door runs, put back when it ends, and CP437
// shown as UTF-8 because the locale asks for it.
TEST(KitE2e, LocalTerminalIsRawShowsUtf8AndIsRestored) {
  DoorFolder folder;
  folder.write_config();
  write_file(folder.host() + "INFO.0", standard_info());
  RunOptions options = folder.options(0);
  options.stderr_on_stdout = true;
  options.environment = {"LC_ALL=C.UTF-8"};
  TerminalRun run(options);
  const termios before = run.mode_at_start();
  ASSERT_NE(before.c_lflag & ECHO, 0u);

  EXPECT_TRUE(run.expect("PAW A KEY!"));
  const std::string& got = run.received();
  EXPECT_NE(got.find("\xe2\x95\x94\xe2\x95\x90"), std::string::npos);  // the box's corner, edge
  EXPECT_EQ(got.find('\xc9'), std::string::npos);
  const termios during = run.mode();
  EXPECT_EQ(during.c_lflag & (ECHO | ICANON | ISIG), 0u);
  EXPECT_EQ(during.c_oflag & OPOST, 0u);
  run.send(" ");
  EXPECT_TRUE(run.expect(kStreet));
  EXPECT_EQ(got.find("\x1b[6n"), std::string::npos);
  kill(run.pid(), SIGTERM);
  EXPECT_EQ(run.wait_exit(), 6);
  const termios after = run.mode();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST(KitE2e, ControlBytesInTheHostsNameReachNeitherTheLineNorTheMirror) {
  // Operating-system commands: one writes the sysop's clipboard, one sets the window title.
  const std::string name = "R\x1b]52;c;SGVsbG8=\x07x\x1b]0;pwned\x07\x7f";
  DoorFolder folder;
  CallerEnd caller;
  set_up_node(folder, door32(2, caller.door_fd(), 1), {}, name);
  write_file(folder.host() + "KNL.NWS", "");
  // The sysop's mirror: a terminal on the program's standard input, output and error.
  RunOptions options = folder.options(2);
  options.line_fd = caller.door_fd();
  options.stderr_on_stdout = true;
  TerminalRun mirror(options);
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
  EXPECT_EQ(mirror.wait_exit(), kCarrierLost);
  const std::string shown = mirror.received();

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
