#include "visit/title_screens.h"

#include <gtest/gtest.h>

#include <string>

#include "doorkit/kit.h"
#include "doorkit/session/terminal_probe.h"
#include "support/captured_kit.h"
#include "support/pc_colour.h"
#include "support/screen.h"
#include "support/temp_dir.h"
#include "support/test_clock.h"

namespace kram {
namespace {
namespace pc = test::pc;
using test::attr_trace;
using test::CapturedKit;
using test::Screen;
using test::TestClock;

std::string blanks(int n) {
  return std::string(n, ' ');
}
std::string doubles(int n) {
  return std::string(n, '\xcd');
}

TEST(TitleScreen, DrawsTheBoxAndWaitsForOneKey) {
  CapturedKit kit("k");
  show_title_screen();
  const std::string indent = blanks(19);
  // Light blue edges with the inside in light green, black after each row of the box.
  const std::string edge = pc::marks("{LightBlue}\xba");
  const std::string row_end = pc::marks("\xba{Black}\n\r");
  std::string expected = "\n\r\n\r\n\r\n\r";
  expected += indent + pc::marks("{LightBlue}\xc9") + doubles(40) + pc::marks("\xbb{Black}\n\r");
  expected +=
      indent + edge + pc::marks("{LightGreen}") + blanks(40) + pc::marks("{LightBlue}") + row_end;
  expected += indent + edge + pc::marks("{LightGreen}") + blanks(6) +
              "Scruffy's VEDIDAD AZER v.1.01" + blanks(5) + pc::marks("{LightBlue}") + row_end;
  expected += indent + edge + blanks(40) + row_end;
  expected +=
      indent + pc::marks("{LightBlue}\xc8") + doubles(40) + pc::marks("\xbc{Black}\n\r\n\r");
  expected += pc::marks("{LightCyan}") + blanks(38) + "\n\r\n\r";
  expected += pc::marks("({Cyan}PAW A KEY!{LightCyan}){Yellow}\x1b[K\n\r\n\r");
  EXPECT_EQ(attr_trace(kit.output()), expected);
  EXPECT_EQ(kit.line().keys_left(), 0u);
}

TEST(TitleScreen, BoxRowsAreFortyTwoColumnsFromColumnTwenty) {
  CapturedKit kit("k");
  show_title_screen();
  Screen screen;
  screen.feed(kit.output());
  const int title = screen.find_row("Scruffy's");
  ASSERT_GE(title, 2);
  for (int row = title - 2; row <= title + 2; ++row) {
    SCOPED_TRACE(row);
    const std::string text = screen.text(row);
    ASSERT_EQ(text.size(), 19u + 42u);
    EXPECT_EQ(text.substr(0, 19), blanks(19));
    EXPECT_NE(text[19], ' ');
    EXPECT_NE(text[60], ' ');
    EXPECT_EQ(screen.cell(row, 19).attr, pc::LightBlue);
    EXPECT_EQ(screen.cell(row, 60).attr, pc::LightBlue);
  }
  EXPECT_EQ(screen.text(title).substr(20, 40), "      Scruffy's VEDIDAD AZER v.1.01     ");
  EXPECT_EQ(screen.cell(title, 26).attr, pc::LightGreen);
  EXPECT_EQ(screen.attribute(), pc::Yellow);  // yellow on black left current
}

// The RIP question goes out just before the title. A terminal that is strict about control
// sequences, as the callers' are, keeps the box whole only when the question ends its own.
TEST(TitleScreen, BoxStaysWholeAfterTheRipQuestion) {
  struct Case {
    const char* what;
    std::string question;
    std::size_t edge_column;  // where the top edge's corner lands
  };
  const Case cases[] = {
      {"a question that leaves its sequence open swallows the blanks", "\r\x1b[!\r   \r", 0},
      {"the kit's question", std::string(doorkit::kRipProbe), 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedKit kit("k");
    show_title_screen();
    Screen screen;
    screen.feed(c.question + kit.output());
    const int title = screen.find_row("Scruffy's");
    ASSERT_GE(title, 2);
    const std::string edge = screen.text(title - 2);
    EXPECT_EQ(edge.find('\xc9'), c.edge_column);
    EXPECT_EQ(edge.size(), c.edge_column + 42);
    EXPECT_EQ(screen.text(title).find('\xba'), 19u);  // the later rows begin after an ESC
  }
}

TEST(TitleScreen, KeysTypedWhileDrawingDoNotAnswerThePrompt) {
  CapturedKit kit("k");
  kit.line().type_ahead("xy");
  show_title_screen();
  // The typed-ahead keys were discarded and the prompt took the caller's next key.
  EXPECT_EQ(kit.line().keys_left(), 0u);
  EXPECT_EQ(doorkit::kit_get_key(false), 0);
}

TEST(FarewellScreen, ShowsTheWayBackPausesAndLeavesNoKeyPending) {
  CapturedKit kit;
  kit.line().type_ahead("q");
  TestClock clock;
  // The whole farewell is on the line while the caller waits, not held back until after.
  std::string sent_before_pause;
  clock.on_pause = [&](std::int64_t) {
    if (clock.pauses() == 0) sent_before_pause = kit.line().output();
  };
  show_farewell_screen();
  EXPECT_EQ(clock.paused_ms(), 2000);
  EXPECT_NE(sent_before_pause.find("Now returning to: "), std::string::npos);
  EXPECT_EQ(sent_before_pause, kit.output().substr(0, sent_before_pause.size()));
  EXPECT_EQ(attr_trace(kit.output().substr(sent_before_pause.size())), pc::marks("{LightCyan}"));
  EXPECT_EQ(doorkit::kit_get_key(false), 0);
  EXPECT_EQ(kit.line().keys_left(), 0u);
  // Light red on a blinking black: attribute 12 + 16 * 8; light cyan left current.
  EXPECT_EQ(attr_trace(kit.output()),
            pc::marks("\n\r\n\r\n\r\n\r{LightCyan}") + blanks(19) +
                "Scruffy's VEDIDAD AZER v.1.01\n\r\n\r\n\r\n\r" + blanks(23) +
                "Now returning to: " + pc::mark(pc::blinking(pc::LightRed)) + "Kennelia" +
                pc::marks("\n\r\n\r\n\r\n\r\n\r\n\r{LightCyan}"));
  Screen screen;
  screen.feed(kit.output());
  EXPECT_EQ(screen.attribute(), pc::LightCyan);
}

// The host's graphics mode on line 6 decides the RIP banner, read as a 16-bit number.
TEST(StartRipScene, IsSentOnlyToCallersWhoseHostModeIsRip) {
  test::TempDir host;
  const HostFiles files{host.path(), 0};
  struct Case {
    const char* line6;
    bool sent;
  } cases[] = {{"0", false},  {"1", false},   {"2", true}, {"3", false},
               {" 2 ", true}, {"65538", true}};  // the low 16 bits of the line's number
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line6);
    test::write_file(host.file("INFO.0"),
                     test::info_file({"3", "1", "0", "Tester", "Tester", c.line6, "500"}));
    CapturedKit kit;
    show_start_rip_scene(files);
    EXPECT_EQ(kit.output().find("!|*|1K|") != std::string::npos, c.sent);
    EXPECT_EQ(kit.output().find("@7304Scrufy's|") != std::string::npos, c.sent);
  }
  std::remove(host.file("INFO.0").c_str());
  CapturedKit kit;
  show_start_rip_scene(files);  // no player information: no scene
  EXPECT_EQ(kit.output(), "");
}

}  // namespace
}  // namespace kram
