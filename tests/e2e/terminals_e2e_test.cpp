// Remote callers as real terminals see them: a visit over a telnet socket rendered through
// libvterm, the AVATAR bytes where no emulator applies, cursor keys on every kind of line, and
// typed-ahead junk that must not outlast the line; the sysop's mirror of a remote visit, and a
// caller who stops reading.
#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/caller_line.h"
#include "support/pc_colour.h"
#include "support/program_run.h"
#include "support/screen.h"
#include "support/temp_dir.h"
#include "support/terminal_run.h"
#include "support/visit_driver.h"

namespace kram::test {
namespace {
using namespace std::chrono_literals;

const std::string kNotHeld = "You can't sell the item because you don't have it!";
const std::string kSaleList = "items that are for sale.";
const std::string kShop = "Scruffy is standing behind";

std::string edge(char left, int inside, char right) {
  return std::string(1, left) + std::string(static_cast<std::size_t>(inside), '\xcd') + right;
}

std::size_t count(const std::string& text, std::string_view needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + needle.size())) {
    ++n;
  }
  return n;
}

// The visit every rendering check walks: the title, the street, the shop, the wanted list
// with its prices, and a refusal in the message box. The keys after the street's come typed
// ahead, in one write.
void walk_to_a_refusal(CallerEnd& caller) {
  VisitDriver visit(caller);
  ASSERT_TRUE(visit.pass_title());
  ASSERT_TRUE(visit.expect("eturn to Streets"));
  visit.press("TSA ");
  ASSERT_TRUE(visit.expect(kNotHeld));
  ASSERT_TRUE(visit.expect("ell item"));  // the shop again after the key
  caller.rest(200);
}

TEST(TerminalsE2e, TelnetCallersSeeWholeBoxesAndAlignedPrices) {
  struct Case {
    const char* what;
    int emulation;  // in the drop file
    bool answers;   // the terminal answers the ANSI question
    bool colour;
  };
  const Case cases[] = {
      {"ANSI drop file", 1, false, true},
      {"ASCII drop file, the terminal answers", 0, true, true},
      {"ASCII drop file, the terminal is silent", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DoorFolder folder;
    CallerEnd caller;
    RunOptions options = socket_node(folder, caller, c.emulation);
    ProgramRun run(options);
    caller.release_door_copy();
    if (c.emulation == 0) {
      ASSERT_TRUE(caller.expect(kAnsiProbe, 5s));
      if (c.answers) caller.send("\x1b[24;80R");
    }
    ASSERT_TRUE(caller.expect(kRipProbe, 5s));
    walk_to_a_refusal(caller);
    caller.hang_up();
    EXPECT_EQ(run.wait_exit(), kCarrierLost);

    // Everything the caller's terminal received, the probes included.
    Screen screen;
    screen.feed(caller.received());
    const int top = screen.find_row(edge('\xc9', 40, '\xbb'));
    ASSERT_GE(top, 0);
    EXPECT_EQ(screen.text(top), std::string(19, ' ') + edge('\xc9', 40, '\xbb'));
    EXPECT_EQ(screen.text(top + 2).find(kTitle), 26u);
    EXPECT_EQ(screen.text(top + 4), std::string(19, ' ') + edge('\xc8', 40, '\xbc'));
    EXPECT_EQ(screen.cell(top, 19).attr, c.colour ? pc::LightBlue : pc::LightGrey);
    EXPECT_EQ(screen.cell(top, 60).attr, c.colour ? pc::LightBlue : pc::LightGrey);

    const int list = screen.find_row("items that are wanted", top);
    ASSERT_GT(list, top);
    for (char key = 'A'; key <= 'I'; ++key) {
      const char label[] = {'(', key, ')', ' ', '\0'};
      const int row = screen.find_row(label, list);
      ASSERT_GT(row, list) << key;
      const std::string text = screen.text(row);
      ASSERT_EQ(text.size(), 56u) << key << ": [" << text << "]";
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[55]))) << key;
    }

    const int message = screen.find_row(kNotHeld, list);
    ASSERT_GT(message, list);
    EXPECT_EQ(screen.text(message - 1), std::string(12, ' ') + edge('\xc9', 52, '\xbb'));
    EXPECT_EQ(screen.text(message), std::string(12, ' ') + "\xba " + kNotHeld + " \xba");
    EXPECT_EQ(screen.text(message + 1), std::string(12, ' ') + edge('\xc8', 52, '\xbc'));
    EXPECT_EQ(screen.cell(message, 14).attr, c.colour ? pc::Yellow : pc::LightGrey);
    EXPECT_EQ(screen.cell(message, 65).attr, c.colour ? pc::LightBlue : pc::LightGrey);
  }
}

// AVATAR is no ANSI: the bytes themselves are checked, built from the screens' description
// (repeat 25 c n, attribute 22 1 a).
TEST(TerminalsE2e, AvatarCallerGetsAvatarCodesOnly) {
  DoorFolder folder;
  CallerEnd caller;
  RunOptions options = socket_node(folder, caller, 2);
  ProgramRun run(options);
  caller.release_door_copy();
  ASSERT_TRUE(caller.expect(kRipProbe, 5s));
  walk_to_a_refusal(caller);
  caller.hang_up();
  EXPECT_EQ(run.wait_exit(), kCarrierLost);

  auto repeat = [](char c, int n) { return std::string{'\x19', c, static_cast<char>(n)}; };
  auto colour = [](int attr) { return std::string{'\x16', '\x01', static_cast<char>(attr)}; };
  const std::string& got = caller.received();
  const std::string top = repeat(' ', 19) + colour(pc::LightBlue) + "\xc9" + repeat('\xcd', 40) +
                          "\xbb" + colour(pc::Black) + "\n\r" + repeat(' ', 19) +
                          colour(pc::LightBlue) + "\xba" + colour(pc::LightGreen) +
                          repeat(' ', 40) + colour(pc::LightBlue) + "\xba" + colour(pc::Black) +
                          "\n\r";
  EXPECT_NE(got.find(top), std::string::npos);
  const std::string message = repeat(' ', 12) + colour(pc::LightBlue) + "\xba" + colour(pc::Black) +
                              " " + colour(pc::Yellow) + kNotHeld + colour(pc::Black) + " " +
                              colour(pc::LightBlue) + "\xba" + colour(pc::Black);
  EXPECT_NE(got.find(message), std::string::npos);
  // No ANSI control besides the RIP question (a byte 27 may still be a repeat count).
  EXPECT_EQ(count(got, "\x1b["), 1u);
  EXPECT_EQ(got.find(kAnsiProbe), std::string::npos);
}

// A caller's line of each kind, reached through the built program.
struct Line {
  const char* what;
  int node;
  bool socket;
  std::string_view extra_config;
};

class LineUnderTest {
 public:
  explicit LineUnderTest(const Line& line) : line_(line) {
    if (line.node == 0) {
      folder_.write_config();
      write_file(folder_.host() + "INFO.0", standard_info());
    } else {
      set_up_node(folder_, door32(2, line.socket ? caller_.door_fd() : -1, 1), line.extra_config);
    }
    RunOptions options = folder_.options(line.node);
    if (line.socket) options.line_fd = caller_.door_fd();
    run_.emplace(options);
    if (line.socket) caller_.release_door_copy();
  }
  void send(std::string_view keys) {
    if (line_.socket) {
      caller_.send(keys);
    } else {
      run_->send(keys);
    }
  }
  const std::string& received() const {
    return line_.socket ? caller_.received() : run_->received();
  }
  bool read_more(int timeout_ms) {
    return line_.socket ? caller_.read_more(timeout_ms) : run_->read_more(timeout_ms);
  }
  // The whole output once the program has ended by itself.
  std::string end() {
    exit_code_ = run_->wait_exit();
    if (!line_.socket) return run_->output();
    caller_.rest(100);
    return caller_.received();
  }
  std::optional<int> exit_code() const { return exit_code_; }
  DoorFolder& folder() { return folder_; }

 private:
  Line line_;
  DoorFolder folder_;
  CallerEnd caller_;
  std::optional<ProgramRun> run_;
  std::optional<int> exit_code_;
};

const Line kLines[] = {
    {"telnet socket", 2, true, {}},
    {"standard input and output", 2, false, "Connection stdio\r\n"},
    {"local console", 0, false, {}},
};

TEST(TerminalsE2e, CursorAndFunctionKeysAreOneUnusedKeyOnEveryLine) {
  for (const Line& line : kLines) {
    SCOPED_TRACE(line.what);
    LineUnderTest line_under_test(line);
    VisitDriver visit(line_under_test);
    ASSERT_TRUE(visit.pass_title());
    ASSERT_TRUE(visit.expect("eturn to Streets"));
    // Down in the street, F2 in the shop: each screen is drawn once more.
    visit.press("\x1b[B");
    ASSERT_TRUE(visit.expect(kStreet));
    ASSERT_TRUE(visit.expect("eturn to Streets"));
    ASSERT_TRUE(visit.enter_shop());
    ASSERT_TRUE(visit.expect("uit"));
    visit.press("\x1bOQ");
    ASSERT_TRUE(visit.expect(kShop));
    ASSERT_TRUE(visit.expect("uit"));
    ASSERT_TRUE(visit.open_sale_list());
    ASSERT_TRUE(visit.expect(kSaleList));
    ASSERT_TRUE(visit.expect("uit"));
    // Up, up in application mode, insert, F1 both ways: five keys, none of them a choice.
    visit.press("\x1b[A\x1bOA\x1b[2~\x1b[11~\x1bOP");
    for (int redraw = 0; redraw < 5; ++redraw) ASSERT_TRUE(visit.expect(kSaleList)) << redraw;
    ASSERT_TRUE(visit.expect("uit"));
    // A lone ESC is a key of its own, given once nothing follows it.
    visit.press("\x1b");
    ASSERT_TRUE(visit.expect(kSaleList));
    ASSERT_TRUE(visit.expect("uit"));
    visit.press("QQR");
    ASSERT_TRUE(visit.expect("Now returning to: "));
    const std::string out = line_under_test.end();
    EXPECT_EQ(line_under_test.exit_code(), 0);
    EXPECT_EQ(count(out, kStreet), 2u);
    EXPECT_EQ(count(out, kShop), 3u);  // once more after the list
    EXPECT_EQ(count(out, kSaleList), 1u + 5u + 1u);
    EXPECT_EQ(count(out, " bought"), 0u);
    EXPECT_FALSE(file_exists(line_under_test.folder().host() + "NOTE.3"));
  }
}

// Megabytes of junk typed ahead on a console or standard-input line: the queue keeps a few
// kilobytes, each key is taken in constant time, and the visit ends soon after the input.
TEST(TerminalsE2e, MegabytesTypedAheadEndWithinSeconds) {
  for (const Line& line : kLines) {
    if (line.socket) continue;
    SCOPED_TRACE(line.what);
    DoorFolder folder;
    TempDir keys;
    write_file(keys.file("junk"), std::string(2 * 1024 * 1024, 'z'));
    if (line.node == 0) {
      folder.write_config();
      write_file(folder.host() + "INFO.0", standard_info());
    } else {
      // A RIP drop file: no terminal question, whose wait would take the junk for its answer.
      set_up_node(folder, door32(2, -1, 3), line.extra_config);
    }
    RunOptions options = folder.options(line.node);
    options.stdin_file = keys.file("junk");
    const auto start = std::chrono::steady_clock::now();
    ProgramRun run(options);
    EXPECT_EQ(run.wait_exit(60s), kCarrierLost);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
    // The street was drawn again for the keys kept, not for every one of two million.
    const std::size_t redraws = count(run.output(), kStreet);
    EXPECT_GT(redraws, 100u);
    EXPECT_LT(redraws, 20000u);
  }
}

namespace {

// The minutes the status line on the bottom row shows, or -1.
int minutes_shown(const std::string& output, bool utf8) {
  Screen screen(80, 25);
  if (utf8) {
    screen.feed_utf8(output);
  } else {
    screen.feed(output);
  }
  const std::string row = screen.visible_text(24);
  const std::string label = " Rex  Time left: ";
  if (row.rfind(label, 0) != 0) return -1;
  return std::atoi(row.c_str() + label.size());
}

}  // namespace

TEST(TerminalsE2e, SysopMirrorDuringARemoteVisit) {
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8 locale" : "C locale");
    DoorFolder folder;
    CallerEnd caller;
    RunOptions options = socket_node(folder, caller, 1);
    // The sysop's console: a terminal of 80 by 25 on the program's standard input and output.
    options.environment = {std::string("LC_ALL=") + (utf8 ? "C.UTF-8" : "C")};
    TerminalRun console(options);
    caller.release_door_copy();
    ASSERT_TRUE(caller.expect("PAW A KEY!"));
    // The drop file gives 30 minutes: the status line counts down from there.
    ASSERT_TRUE(console.read_until([&](const std::string& out) {
      return out.find("PAW A KEY!") != std::string::npos && minutes_shown(out, utf8) >= 0;
    }));
    const int minutes = minutes_shown(console.received(), utf8);
    EXPECT_GE(minutes, 29);
    EXPECT_LE(minutes, 30);

    // The mirror shows the caller's title box where the caller has it.
    Screen screen(80, 25);
    if (utf8) {
      screen.feed_utf8(console.received());
    } else {
      screen.feed(console.received());
    }
    const int top = screen.find_row(edge('\xc9', 40, '\xbb'));
    ASSERT_GE(top, 0);
    EXPECT_EQ(screen.text(top), std::string(19, ' ') + edge('\xc9', 40, '\xbb'));
    EXPECT_EQ(screen.cell(top, 19).attr, pc::LightBlue);
    // CP437 becomes UTF-8 on the console only under a UTF-8 locale; the caller gets CP437.
    const bool has_utf8 = console.received().find("\xe2\x95\x94\xe2\x95\x90") != std::string::npos;
    const bool has_cp437 = console.received().find("\xc9\xcd") != std::string::npos;
    EXPECT_EQ(has_utf8, utf8);
    EXPECT_EQ(has_cp437, !utf8);
    EXPECT_NE(caller.received().find("\xc9\xcd"), std::string::npos);

    // Ctrl-U gives five minutes, Ctrl-D takes them back.
    console.send("\x15");
    EXPECT_TRUE(console.read_until(
        [&](const std::string& out) { return minutes_shown(out, utf8) == minutes + 5; }));
    console.send("\x04");
    EXPECT_TRUE(console.read_until(
        [&](const std::string& out) { return minutes_shown(out, utf8) == minutes; }));
    // Any other key is the caller's: it answers the title's prompt.
    console.send(" ");
    EXPECT_TRUE(caller.expect(kStreet));
    // The sysop's cursor key is one unused key too: the street is drawn once more, not three
    // times (ESC, '[' and 'A' each an unknown key).
    ASSERT_TRUE(caller.expect("eturn to Streets"));
    console.send("\x1b[A");
    EXPECT_TRUE(caller.expect(kStreet));
    EXPECT_EQ(count(caller.rest(400), kStreet), 0u);
    // Ctrl-X ends the call with the sysop's code.
    console.send("\x18");
    EXPECT_EQ(console.wait_exit(5s), 6);

    // Put back: colours reset, and the scroll region is the whole screen again, so a line
    // fed at the bottom row scrolls the status line away.
    Screen after(80, 25);
    if (utf8) {
      after.feed_utf8(console.received());
    } else {
      after.feed(console.received());
    }
    EXPECT_EQ(after.attribute(), pc::LightGrey);
    after.feed("\x1b[25;1Hlast\n\r");
    EXPECT_EQ(after.visible_text(23), "last");
    EXPECT_EQ(after.visible_text(24), "");
  }
}

// A BBS that puts its caller on a terminal line and the door on it with Connection stdio: the
// terminal is the caller's, so the sysop's screen (a scroll region, a status line, a mirror of
// every byte) must not open on it, however much it looks like the sysop's console.
TEST(TerminalsE2e, AStdioCallerOnATerminalGetsNoSysopScreen) {
  DoorFolder folder;
  set_up_node(folder, door32(2, 0, 1), "Connection stdio\r\n");
  TerminalRun caller(folder.options(2));
  VisitDriver visit(caller);
  ASSERT_TRUE(visit.expect(kRipProbe, 5s));
  ASSERT_TRUE(visit.pass_title());
  ASSERT_TRUE(visit.expect(kStreet));
  ASSERT_TRUE(visit.leave_street());
  ASSERT_TRUE(visit.expect("Now returning to: "));
  EXPECT_EQ(caller.wait_exit(), 0);

  const std::string& shown = caller.received();
  // Each screen once: a mirror would show every one of them twice.
  for (const std::string& once :
       {std::string("PAW A KEY!"), kStreet, std::string("Now returning to: ")}) {
    EXPECT_EQ(count(shown, once), 1u) << once;
  }
  EXPECT_EQ(shown.find("\x1b[1;24r"), std::string::npos) << "a scroll region for a status line";
  Screen screen(80, 25);
  screen.feed(shown);
  for (int row = 0; row < screen.rows(); ++row) {
    EXPECT_EQ(screen.visible_text(row).find("Time left"), std::string::npos) << row;
  }
  // The caller's terminal gets CP437, whatever the locale says.
  EXPECT_NE(shown.find("\xc9\xcd"), std::string::npos);
}

// CPU time the process has used, in clock ticks.
long cpu_ticks(int pid) {
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close_paren = stat.rfind(')');
  if (close_paren == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close_paren + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::atol(field.c_str());
    if (i == 15) stime = std::atol(field.c_str());
  }
  return utime + stime;
}

// A caller who stops reading until the socket's buffers are full: the program waits without
// spinning, and a hang-up then ends it with the lost-carrier code at once, whether it comes
// while the output is stuck or after the caller has read it all (the program then waits for a
// key, with the full buffer's EAGAIN still in errno when the read of 0 bytes comes).
TEST(TerminalsE2e, CallerWhoStopsReadingThenHangsUp) {
  for (const bool reads_it_all : {false, true}) {
    SCOPED_TRACE(reads_it_all ? "hangs up after reading it all" : "hangs up while stuck");
    DoorFolder folder;
    CallerEnd caller;
    int small = 4096;
    setsockopt(caller.door_fd(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    setsockopt(caller.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    RunOptions options = socket_node(folder, caller, 1);
    ProgramRun run(options);
    caller.release_door_copy();
    ASSERT_TRUE(caller.expect("PAW A KEY!"));
    // Every unused key redraws the street: far more than the buffers hold.
    caller.send(" " + std::string(500, 'z'));
    std::this_thread::sleep_for(1500ms);
    const long before = cpu_ticks(run.pid());
    std::this_thread::sleep_for(1000ms);
    const long after = cpu_ticks(run.pid());
    ASSERT_GE(before, 0);
    EXPECT_LE(after - before, sysconf(_SC_CLK_TCK) / 10) << "busy while the caller read nothing";
    EXPECT_FALSE(run.wait_exit(10ms).has_value()) << "it is waiting for the caller, not ended";
    int queued = 0;
    ioctl(caller.fd(), FIONREAD, &queued);
    EXPECT_LT(queued, 64 * 1024) << "the output is not held up: the test proves nothing";
    if (reads_it_all) {
      std::size_t got = 0;
      do {
        got = caller.received().size();
        caller.rest(300);
      } while (caller.received().size() != got);
      EXPECT_EQ(count(caller.received(), kStreet), 501u);
      EXPECT_GT(caller.received().size(), 256u * 1024);
    }
    const auto hung_up = std::chrono::steady_clock::now();
    caller.hang_up();
    EXPECT_EQ(run.wait_exit(5s), kCarrierLost);
    EXPECT_LT(std::chrono::steady_clock::now() - hung_up, 2s);
  }
}

}  // namespace
}  // namespace kram::test
