/*
 * Checks the text and colours that the display helpers and the colour-code printer send to the
 * caller. Keys handed to a CapturedKit are what the helpers read, and its output() is what they
 * wrote. Where colour matters, attr_trace rewrites that output with colour marks, and pc::marks
 * builds the expected side to compare.
 */
#include "term/display.h"

#include <gtest/gtest.h>

#include "doorkit/kit.h"
#include "support/captured_kit.h"
#include "support/pc_colour.h"
#include "support/screen.h"
#include "term/colour_text.h"

namespace kram {
namespace {
namespace pc = test::pc;
using test::attr_trace;
using test::CapturedKit;

TEST(ShowNumber, GroupsThousandsAndCountsItsWidth) {
  // Negative numbers get no commas, so -5000 is 5 wide, while 2147483647 has 10 digits and 3
  // commas, 13 in all.
  struct Case {
    std::int32_t value;
    const char* shown;
    int width;
  } cases[] = {{0, "0", 1},
               {999, "999", 3},
               {1000, "1,000", 5},
               {100000, "100,000", 7},
               {999999, "999,999", 7},
               {1000000, "1,000,000", 9},
               {1000000000, "1,000,000,000", 13},
               {2147483647, "2,147,483,647", 13},
               {-5000, "-5000", 5},
               {-2147483647 - 1, "-2147483648", 11}};
  for (auto& c : cases) {
    CapturedKit kit;
    show_number(c.value);
    EXPECT_EQ(kit.output(), c.shown);
    EXPECT_EQ(number_width(c.value), c.width) << c.value;
  }
}

TEST(DisplayHelpers, LeaveTheirStatedColours) {
  CapturedKit kit("k");
  show_separator();
  // Plain text after a helper shows the colour it left behind: x stays LightRed, and ake below
  // comes out LightCyan.
  doorkit::kit_show("x");
  show_key_label("T");
  doorkit::kit_show("ake");
  show_choice_echo("T");
  wait_paw_key();
  doorkit::kit_show("y");
  EXPECT_EQ(
      attr_trace(kit.output()),
      pc::marks("{LightRed}---:---:---:---:---:---:---:---:---:---:---:---:---:---:---:---\n\rx"
                "({White}T{LightRed}){LightCyan}ake{Cyan}T\n\r\n\r\n\r"
                "{LightCyan}({Cyan}PAW A KEY!{LightCyan}){Yellow}\x1b[K\n\r\n\ry"));
}

TEST(DisplayHelpers, HeadingShowsTheProgramTitleBetweenBlankLines) {
  CapturedKit kit;
  show_heading();
  doorkit::kit_show("z");
  EXPECT_EQ(
      attr_trace(kit.output()),
      pc::marks(
          "{Yellow}\n\r\n\rScruffy's VEDIDAD AZER v.1.01\n\r{LightRed}"
          "---:---:---:---:---:---:---:---:---:---:---:---:---:---:---:---\n\r\n\r{Yellow}z"));
}

TEST(WaitPawKey, ConsumesExactlyOneKey) {
  // Two keys are queued: finding b afterwards shows that only a was taken.
  CapturedKit kit("ab");
  wait_paw_key();
  EXPECT_EQ(doorkit::kit_get_key(true), 'b');
}

TEST(ColourText, AppliesCodesAndTrimsTheCallersText) {
  CapturedKit kit;
  std::string text = "`%Hello`0 world \n\r";
  // The trailing blank and line end are cut from the string itself, but its codes stay in it.
  show_colour_text(text);
  EXPECT_EQ(text, "`%Hello`0 world");
  EXPECT_EQ(attr_trace(kit.output()), pc::marks("{White}Hello{LightGreen} world"));
}

TEST(ColourText, DropsCodesWithoutEffect) {
  // A backtick swallows the character after it even when that selects no colour; at the very end
  // it vanishes alone.
  struct Case {
    const char* in;
    const char* shown;
  } cases[] = {{"a``b", "ab"},
               {"a`xb", "ab"},
               {"a`&b", "ab"},
               {"a`:b", "ab"},
               {"end`", "end"},
               {"`\"q", "q"},
               {"`?r`Zs", "rs"},
               {"\x60\xff"
                "t",
                "t"}};
  for (auto& c : cases) {
    CapturedKit kit;
    std::string text = c.in;
    show_colour_text(text);
    EXPECT_EQ(kit.output(), c.shown) << c.in;
  }
}

TEST(ColourText, EveryCodeCharacterSelectsItsAttribute) {
  // The place in this string, counted from 1, is the attribute: 0 is tenth and gives 10, % gives
  // 15.
  const std::string codes = "1234567890!@#$%";
  for (std::size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(colour_code_attribute(codes[i]), static_cast<int>(i + 1));
  }
  // Covers byte 0 and the bytes from 128 up, which are negative where char is signed.
  for (int c = 0; c < 256; ++c) {
    if (codes.find(static_cast<char>(c)) == std::string::npos) {
      EXPECT_EQ(colour_code_attribute(static_cast<char>(c)), -1) << c;
    }
  }
}

}  // namespace
}  // namespace kram
