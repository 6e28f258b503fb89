// What reaches the sysop's terminal from a name in the BBS's or the host's files: the mirror of
// a remote visit, the visit log, standard error and kram-inspect, in a UTF-8 locale and in one
// of a byte per character, where a terminal may take 0x80 to 0x9F as the C1 controls. The
// caller's CP437 line keeps the host's bytes all the while.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/caller_line.h"
#include "support/program_run.h"
#include "support/screen.h"
#include "support/temp_dir.h"
#include "support/terminal_run.h"
#include "support/utf8_text.h"
#include "support/visit_driver.h"

namespace kram::test {
namespace {
using namespace std::chrono_literals;

// CSI 2 J clears the screen, OSC 0 ; PWNED ST sets the window title, on a terminal that takes
// 0x9B, 0x9D and 0x9C for C1 controls. In CP437 they are the signs ¢, ¥ and £.
const std::string kC1Name =
    "\x9b"
    "2J\x9d"
    "0;PWNED\x9c"
    "Rex";
const std::string kLogged = "\\x9B2J\\x9D0;PWNED\\x9CRex";
const std::string kAsUtf8 =
    "\u00a2"
    "2J\u00a5"
    "0;PWNED\u00a3Rex";
// The same controls where a terminal of a byte per character reads UTF-8: the glyphs of
// these CP437 bytes end in 0x9B, 0x9D and 0x9C there (U+255B, U+255D, U+255C).
const std::string kBoxName =
    "\xbe"
    "2J\xbc"
    "0;PWNED\xbd"
    "Rex";
const std::string kBoxAsUtf8 =
    "\u255b"
    "2J\u255d"
    "0;PWNED\u255cRex";

struct Locale {
  const char* name;
  bool utf8;
};
constexpr Locale kLocales[] = {{"C", false}, {"C.UTF-8", true}};

// The sysop's terminal after the bytes: one in a UTF-8 locale, or one of a byte per character
// that honours every 8-bit control.
struct SysopScreen {
  SysopScreen(const std::string& bytes, bool utf8)
      : screen(80, 25, utf8 ? Screen::Reads::Utf8 : Screen::Reads::EightBit) {
    if (utf8) {
      screen.feed_utf8(bytes);
    } else {
      screen.feed_8bit(bytes);
    }
  }
  Screen screen;
};

// No control reaches the terminal from the bytes: none as a byte where bytes are characters,
// none as a code point of well-formed UTF-8.
void expect_no_c1(const std::string& bytes, bool utf8) {
  if (utf8) {
    const auto decoded = utf8_code_points(bytes);
    ASSERT_TRUE(decoded.has_value()) << "not UTF-8";
    EXPECT_FALSE(has_c1_code_point(*decoded));
  } else {
    EXPECT_FALSE(has_c1_byte(bytes));
  }
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(SysopTerminalE2e, AC1NameNeverDrivesTheMirrorAndReachesTheCallerAsTheHostWroteIt) {
  for (const Locale& locale : kLocales) {
    SCOPED_TRACE(locale.name);
    DoorFolder folder;
    CallerEnd caller;
    // The drop file's alias is the status line's name, INFO line 4 the one the shop shows.
    set_up_node(folder, door32(2, caller.door_fd(), 1, kC1Name), {}, kC1Name);
    write_file(folder.host() + "KNL.NWS", "");
    RunOptions options = folder.options(2);
    options.line_fd = caller.door_fd();
    // The sysop's console: a terminal of 80 by 25 on the program's standard input and output.
    options.environment = {std::string("LC_ALL=") + locale.name};
    TerminalRun console(options);
    caller.release_door_copy();
    VisitDriver visit(caller);
    ASSERT_TRUE(visit.pass_title());
    ASSERT_TRUE(visit.enter_shop());
    ASSERT_TRUE(visit.buy('A'));
    ASSERT_TRUE(visit.expect("PAW A KEY!"));
    // The caller's CP437 line: 0x9B is the cent sign there, and stays.
    EXPECT_NE(caller.received().find(kC1Name), std::string::npos);

    const std::string shown_name = locale.utf8 ? kC1Name : "?2J?0;PWNED?Rex";
    ASSERT_TRUE(console.read_until([&](const std::string& out) {
      const SysopScreen sysop(out, locale.utf8);
      return sysop.screen.visible_text(24).rfind(" " + shown_name + "  Time left: ", 0) == 0 &&
             out.find("PAW A KEY!", out.find("for sale")) != std::string::npos;
    })) << "the status line and the trade never showed the name";
    const std::string shown = console.received();
    console.send("\x18");
    EXPECT_EQ(console.wait_exit(5s), 6);

    expect_no_c1(shown, locale.utf8);
    const SysopScreen sysop(shown, locale.utf8);
    EXPECT_EQ(sysop.screen.title(), "");
    // The line with the name is the caller's, one column for each character: nothing in it
    // was taken for a control.
    Screen callers(80, 25);
    callers.feed(caller.received());
    const int row = callers.find_row(kC1Name);
    ASSERT_GE(row, 0);
    std::string line = callers.text(row);
    if (!locale.utf8) {
      for (char& c : line) c = has_c1_byte(std::string_view(&c, 1)) ? '?' : c;
    }
    EXPECT_GE(sysop.screen.find_row(line), 0) << line;
  }
}

TEST(SysopTerminalE2e, C1BytesReachTheLogAndStandardErrorAsHexCodes) {
  for (const Locale& locale : kLocales) {
    SCOPED_TRACE(locale.name);
    // The caller's name from the drop file (node 2) and from INFO.0 line 5 (local mode).
    for (int node : {2, 0}) {
      DoorFolder folder;
      folder.write_config();
      const std::string log = folder.host() + "visits.log";
      RunOptions options = folder.options(node);
      options.environment = {std::string("LC_ALL=") + locale.name, "KRAM_LOG=" + log};
      if (node == 2) {
        const std::string bbs = folder.host() + "bbs/";
        mkdir(bbs.c_str(), 0755);
        write_file(bbs + "DOOR32.SYS", door32(0, 0, 1, kC1Name));
        write_file(folder.host() + "KNL2.CFG", "BBSDir " + bbs + "\r\nLogFile " + log + "\r\n");
      }
      write_file(folder.host() + "INFO." + std::to_string(node), standard_info("Rex"));
      if (node == 0) folder.write_info(0, {"3", "1", "1", "Rex", kC1Name, "0", "5000"});
      ProgramRun run(options);
      ASSERT_TRUE(run.expect("PAW A KEY!")) << node;
      run.close_input();
      EXPECT_EQ(run.wait_exit(), kCarrierLost) << node;
      const std::vector<std::string> lines = lines_of(read_file(log));
      ASSERT_EQ(lines.size(), 2u) << node;
      for (const std::string& line : lines) {
        EXPECT_NE(line.find(" [" + kLogged + "] "), std::string::npos) << node << ": " << line;
        EXPECT_FALSE(has_c1_byte(line)) << node;
      }
    }
    // A path of the sysop's (a folder name someone else chose) on standard error and in the
    // log alike. A ';' would begin a comment in the door configuration.
    DoorFolder folder;
    folder.write_config();
    const std::string log = folder.host() + "visits.log";
    const std::string bbs = folder.host() +
                            "bbs\x9b"
                            "2J\x9d"
                            "0\x9cRex/";
    write_file(folder.host() + "KNL2.CFG", "BBSDir " + bbs + "\r\nLogFile " + log + "\r\n");
    RunOptions options = folder.options(2);
    options.environment = {std::string("LC_ALL=") + locale.name};
    ProgramRun run(options);
    EXPECT_EQ(run.wait_exit(), 5);
    const std::string error = "cannot open the drop file folder " + folder.host() +
                              "bbs\\x9B2J\\x9D0\\x9CRex/: No such file or directory";
    EXPECT_NE(run.error_output().find("kram: " + error + "\n"), std::string::npos)
        << run.error_output();
    EXPECT_FALSE(has_c1_byte(run.error_output()));
    EXPECT_NE(read_file(log).find("] error: " + error + "\n"), std::string::npos);
  }
}

// The play ledger's 41-byte record: a 37-byte zero-filled name, the day, the visits.
std::string ledger_record(std::string_view name, int day, int visits) {
  std::string record(41, '\0');
  name.copy(record.data(), name.size());
  record[37] = static_cast<char>(day);
  record[39] = static_cast<char>(visits);
  return record;
}

TEST(SysopTerminalE2e, KramInspectShowsNoControlOnATerminalOfAnyLocale) {
  TempDir dir;
  const std::string ledger = dir.file("KRAM.DAT");
  write_file(ledger, ledger_record(kC1Name, 24, 1) + ledger_record(kBoxName, 24, 1));
  const std::string news = dir.file("KNL.NWS");
  write_file(news, "`9" + kC1Name + "`$ dug up a bone\r\n`9" + kBoxName + "`$ too\r\n");
  for (const Locale& locale : kLocales) {
    for (const std::string& file : {ledger, news}) {
      SCOPED_TRACE(std::string(locale.name) + " " + file);
      RunOptions options;
      options.program = KRAM_INSPECT_BINARY;
      options.arguments = {file};
      options.environment = {std::string("LC_ALL=") + locale.name};
      TerminalRun console(options);
      EXPECT_EQ(console.wait_exit(5s), 0);
      const std::string& shown = console.received();
      EXPECT_NE(shown.find(locale.utf8 ? kAsUtf8 : kLogged), std::string::npos) << shown;
      EXPECT_NE(shown.find(locale.utf8 ? kBoxAsUtf8 : kBoxName), std::string::npos) << shown;
      expect_no_c1(shown, locale.utf8);
      const SysopScreen sysop(shown, locale.utf8);
      EXPECT_EQ(sysop.screen.title(), "");
      EXPECT_GE(sysop.screen.find_row(file), 0) << "the heading was cleared away";
    }
  }
  // A file or a pipe gets UTF-8 whatever the locale, as the tool's reports are written.
  RunOptions options;
  options.program = KRAM_INSPECT_BINARY;
  options.arguments = {ledger};
  options.environment = {"LC_ALL=C"};
  ProgramRun run(options);
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_NE(run.output().find(kAsUtf8), std::string::npos);
  EXPECT_NE(run.output().find(kBoxAsUtf8), std::string::npos);
}

}  // namespace
}  // namespace kram::test
