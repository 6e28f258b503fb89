// The sysop's status line and keys.
#include "doorkit/sysop/local_screen.h"

#include <gtest/gtest.h>

namespace kram::doorkit {
namespace {

// Case does not matter in a style's name, and an unknown or empty one falls back to Standard.
TEST(LocalScreen, PersonalityNamesAStyle) {
  EXPECT_EQ(status_style_named("Blue"), StatusStyle::Blue);
  EXPECT_EQ(status_style_named("PLAIN"), StatusStyle::Plain);
  EXPECT_EQ(status_style_named("standard"), StatusStyle::Standard);
  EXPECT_EQ(status_style_named("something else"), StatusStyle::Standard);
  EXPECT_EQ(status_style_named(""), StatusStyle::Standard);
}

TEST(LocalScreen, StatusLineOnTheBottomRowCursorKept) {
  const StatusInfo info{"Rex", 42, "Scruffy's VEDIDAD AZER v.1.00"};
  const std::string standard = status_line_bytes(StatusStyle::Standard, info, 25, 80);
  // Save cursor (2 bytes) and the move to row 25 (7 bytes) make the 9. The literal is split
  // because "\x1b7" would be read as one longer hex escape.
  EXPECT_EQ(standard.substr(0, 9),
            "\x1b"
            "7\x1b[25;1H");
  EXPECT_EQ(standard.substr(standard.size() - 5),
            "\x1b[K\x1b"
            "8");
  EXPECT_NE(standard.find("Rex"), std::string::npos);
  EXPECT_NE(standard.find("42 min"), std::string::npos);
  EXPECT_NE(standard.find("Scruffy's VEDIDAD AZER v.1.00"), std::string::npos);
  // A row of exactly 79 cells between the attribute and the clearing: the last column free.
  const std::size_t text_start = standard.find('m') + 1;
  // The first 'm' closes the attribute, and the last 5 bytes are the clearing and the cursor
  // restore.
  EXPECT_EQ(standard.size() - 5 - text_start, 79u);
  const std::string plain = status_line_bytes(StatusStyle::Plain, info, 10, 40);
  // Only the title's start is looked for: 15 cells before it and its own 29 exceed the 40 columns.
  EXPECT_NE(plain.find("\x1b[10;1H\x1b[0m[Rex] [42 min] Scruffy"), std::string::npos);
  // Offset 9 puts the attribute directly after the cursor move.
  EXPECT_EQ(status_line_bytes(StatusStyle::Blue, info, 25, 80).find("\x1b[0;1;37;44m"), 9u);
}

TEST(LocalScreen, SysopKeys) {
  // The keys are control codes, Ctrl-X, Ctrl-U and Ctrl-D; Enter is one too, yet stays None.
  EXPECT_EQ(sysop_key(0x18), SysopKey::EndCall);
  EXPECT_EQ(sysop_key(0x15), SysopKey::GiveFive);
  EXPECT_EQ(sysop_key(0x04), SysopKey::TakeFive);
  EXPECT_EQ(sysop_key('x'), SysopKey::None);
  EXPECT_EQ(sysop_key('\r'), SysopKey::None);
}

}  // namespace
}  // namespace kram::doorkit
