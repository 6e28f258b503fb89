// Remote callers as real terminals see them: a visit over a telnet socket rendered through
// libvterm, the AVATAR bytes where no emulator applies, cursor keys on every kind of line, and
// typed-ahead junk that must not outlast the line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <string>

#include "support/caller_line.h"
#include "support/program_run.h"
#include "support/screen.h"
#include "support/temp_dir.h"

namespace kram::testing {
namespace {
using namespace std::chrono_literals;

const std::string kAnsiProbe = "\x1b[6n\r    \r";
const std::string kRipProbe = "\r\x1b[!\x18\r   \r";
const std::string kTitle = "Scruffy's VEDIDAD AZER v.1.01";
const std::string kStreet = "You decide that you want to check out the new VEDIDAD AZER.";
const std::string kNotHeld = "You can't sell the item because you don't have it!";
const std::string kSaleList = "items that are for sale.";
constexpr int kCarrierLost = 2;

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
// with its prices, and a refusal in the message box.
void walk_to_a_refusal(CallerEnd& caller) {
  ASSERT_TRUE(caller.expect("PAW A KEY!"));
  caller.send(" ");
  ASSERT_TRUE(caller.expect("eturn to Streets"));
  caller.send("TSA ");
  ASSERT_TRUE(caller.expect(kNotHeld));
  ASSERT_TRUE(caller.expect("ell item"));  // the shop again after the key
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
    set_up_node(folder, door32(2, caller.door_fd(), c.emulation));
    RunOptions options = folder.options(2);
    options.line_fd = caller.door_fd();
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
    EXPECT_EQ(screen.cell(top, 19).attr, c.colour ? 9 : 7);
    EXPECT_EQ(screen.cell(top, 60).attr, c.colour ? 9 : 7);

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
    EXPECT_EQ(screen.cell(message, 14).attr, c.colour ? 14 : 7);
    EXPECT_EQ(screen.cell(message, 65).attr, c.colour ? 9 : 7);
  }
}

// AVATAR is no ANSI: the bytes themselves are checked, built from the screens' description
// (repeat 25 c n, attribute 22 1 a).
TEST(TerminalsE2e, AvatarCallerGetsAvatarCodesOnly) {
  DoorFolder folder;
  CallerEnd caller;
  set_up_node(folder, door32(2, caller.door_fd(), 2));
  RunOptions options = folder.options(2);
  options.line_fd = caller.door_fd();
  ProgramRun run(options);
  caller.release_door_copy();
  ASSERT_TRUE(caller.expect(kRipProbe, 5s));
  walk_to_a_refusal(caller);
  caller.hang_up();
  EXPECT_EQ(run.wait_exit(), kCarrierLost);

  auto repeat = [](char c, int n) { return std::string{'\x19', c, static_cast<char>(n)}; };
  auto colour = [](int attr) { return std::string{'\x16', '\x01', static_cast<char>(attr)}; };
  const std::string& got = caller.received();
  const std::string top = repeat(' ', 19) + colour(9) + "\xc9" + repeat('\xcd', 40) + "\xbb" +
                          colour(0) + "\n\r" + repeat(' ', 19) + colour(9) + "\xba" + colour(10) +
                          repeat(' ', 40) + colour(9) + "\xba" + colour(0) + "\n\r";
  EXPECT_NE(got.find(top), std::string::npos);
  const std::string message = repeat(' ', 12) + colour(9) + "\xba" + colour(0) + " " + colour(14) +
                              kNotHeld + colour(0) + " " + colour(9) + "\xba" + colour(0);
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
  bool expect(std::string_view text) {
    return line_.socket ? caller_.expect(text) : run_->expect(text);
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
    LineUnderTest visit(line);
    ASSERT_TRUE(visit.expect("PAW A KEY!"));
    visit.send(" ");
    ASSERT_TRUE(visit.expect("eturn to Streets"));
    visit.send("TB");
    ASSERT_TRUE(visit.expect(kSaleList));
    ASSERT_TRUE(visit.expect("uit"));
    // Up, up in application mode, insert, F1 both ways: five keys, none of them a choice.
    visit.send("\x1b[A\x1bOA\x1b[2~\x1b[11~\x1bOP");
    for (int redraw = 0; redraw < 5; ++redraw) ASSERT_TRUE(visit.expect(kSaleList)) << redraw;
    ASSERT_TRUE(visit.expect("uit"));
    // A lone ESC is a key of its own, given once nothing follows it.
    visit.send("\x1b");
    ASSERT_TRUE(visit.expect(kSaleList));
    ASSERT_TRUE(visit.expect("uit"));
    visit.send("QQR");
    ASSERT_TRUE(visit.expect("Now returning to: "));
    const std::string out = visit.end();
    EXPECT_EQ(visit.exit_code(), 0);
    EXPECT_EQ(count(out, kSaleList), 1u + 5u + 1u);
    EXPECT_EQ(count(out, " bought"), 0u);
    EXPECT_FALSE(file_exists(visit.folder().host() + "NOTE.3"));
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
      set_up_node(folder, door32(2, -1, 1), line.extra_config);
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

}  // namespace
}  // namespace kram::testing
