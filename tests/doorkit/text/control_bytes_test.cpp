/*
 * Checks how text is made fit for the sysop's screen and log, where control bytes from a name or a
 * file must not steer the terminal. sysop_safe and append_sysop_safe write each control as a hex
 * code, shown_to_sysop does so according to the screen's charset, and mirrored_to_sysop lets the
 * kit's own controls through while keeping the columns aligned. Tables cover typical texts, and
 * loops over byte values cover the ranges and their edges.
 */
#include "doorkit/text/control_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "support/utf8_text.h"

namespace kram::doorkit {
namespace {

using port::ScreenCharset;

// A name a host file may hold: CSI 2 J clears a screen, OSC 0 ; ... ST sets the window title,
// where a terminal takes 0x9B, 0x9D and 0x9C as C1 controls.
const std::string kC1Name =
    "\x9b"
    "2J\x9d"
    "0;PWNED\x9c"
    "Rex";

std::string byte(int b) {
  return std::string(1, static_cast<char>(b));
}

// Expects 0 to 255. A plain char may be signed, which would make 0x9B negative and miss the range,
// so callers convert through unsigned char first.
bool is_c1(int b) {
  return b >= 0x80 && b <= 0x9f;
}

TEST(ControlBytes, WhatReachesTheSysopShowsEveryControlAsItsHexCode) {
  struct Case {
    const char* why;
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain", "Rex", "Rex"},
      {"empty", "", ""},
      {"an escape sequence", "\x1b[2J", "\\x1B[2J"},
      {"line ends, tab and DEL", "a\n\r\t\x7f", "a\\x0A\\x0D\\x09\\x7F"},
      {"C1 controls", kC1Name, "\\x9B2J\\x9D0;PWNED\\x9CRex"},
      {"the edges of C1", "\x80\x9f\xa0\xff", "\\x80\\x9F\xa0\xff"},
      {"a zero byte", std::string("a\0b", 3), "a\\x00b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sysop_safe(c.text), c.shown) << c.why;
    // The text already there must survive: the function adds to the string and does not replace
    // it.
    std::string appended = "kram: ";
    append_sysop_safe(appended, c.text);
    EXPECT_EQ(appended, "kram: " + c.shown) << c.why;
  }
}

TEST(ControlBytes, EveryByteIsEscapedExactlyWhenSomeTerminalCouldTakeItForAControl) {
  for (int b = 0; b < 256; ++b) {
    const bool control = b < 0x20 || b == 0x7f || is_c1(b);
    EXPECT_EQ(is_sysop_control_byte(static_cast<char>(b)), control) << b;
    // The caller's line speaks CP437: 0x80 to 0x9F are letters and signs there.
    EXPECT_EQ(is_control_byte(static_cast<char>(b)), control && !is_c1(b)) << b;
    const std::string shown = sysop_safe(byte(b));
    if (control) {
      // Room for the backslash, the x, two hex digits and the closing zero.
      char expected[5];
      std::snprintf(expected, sizeof expected, "\\x%02X", b);
      EXPECT_EQ(shown, expected) << b;
    } else {
      EXPECT_EQ(shown, byte(b)) << b;
    }
  }
}

TEST(ControlBytes, TextShownToTheSysopFollowsTheTerminalsCharset) {
  struct Case {
    const char* why;
    std::string text;
    std::string utf8;
    std::string cp437;
    std::string locale;
  } cases[] = {
      {"the cent sign", "\x9b", "\u00a2", "\x9b", "\\x9B"},
      {"a C1 name", kC1Name,
       "\u00a2"
       "2J\u00a5"
       "0;PWNED\u00a3Rex",
       kC1Name, "\\x9B2J\\x9D0;PWNED\\x9CRex"},
      {"box drawing", "\xc9\xcd", "\u2554\u2550", "\xc9\xcd", "\xc9\xcd"},
      {"an escape and a bell", "\x1b]0;x\x07", "\\x1B]0;x\\x07", "\\x1B]0;x\\x07",
       "\\x1B]0;x\\x07"},
  };
  // Byte 0x9B shows the three ways: UTF-8 gets the cent sign it stands for in CP437, a CP437
  // screen gets the byte itself, and a locale of unknown charset gets the text \x9B. Escape and
  // bell become hex codes in all three.
  for (const Case& c : cases) {
    EXPECT_EQ(shown_to_sysop(c.text, ScreenCharset::Utf8), c.utf8) << c.why;
    EXPECT_EQ(shown_to_sysop(c.text, ScreenCharset::Cp437), c.cp437) << c.why;
    EXPECT_EQ(shown_to_sysop(c.text, ScreenCharset::Locale), c.locale) << c.why;
  }
}

// Over every byte: a UTF-8 terminal decodes no control at all from what it is shown (0x9B's
// bytes C2 9B would be CSI there), and a terminal of one byte per character gets no C0, DEL
// or C1 byte.
TEST(ControlBytes, NoByteReachesTheSysopAsAControlInAnyCharset) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += byte(b);
  const auto decoded = test::utf8_code_points(shown_to_sysop(all, ScreenCharset::Utf8));
  // Must hold before the value is used, and also proves that the output is well-formed UTF-8.
  ASSERT_TRUE(decoded.has_value());
  EXPECT_FALSE(test::has_c1_code_point(*decoded));
  // Even line feed and tab count as failures here, since this function writes them as hex codes.
  for (std::uint32_t cp : *decoded) EXPECT_FALSE(cp < 0x20 || cp == 0x7f) << cp;
  for (char c : shown_to_sysop(all, ScreenCharset::Locale)) {
    EXPECT_FALSE(is_sysop_control_byte(c)) << static_cast<int>(static_cast<unsigned char>(c));
  }
}

TEST(ControlBytes, TheMirrorKeepsTheKitsControlsAndOneColumnPerCharacter) {
  // Holds an escape sequence, a line end, box drawing and a backspace, none of which the mirror
  // may change, as they place and colour what follows.
  const std::string kit_bytes = "\x1b[0;1;33m\r\n\xc9\xcd\xbb\x08";
  struct Case {
    const char* why;
    std::string text;
    ScreenCharset charset;
    std::string shown;
  } cases[] = {
      {"C1 in a locale of single bytes", kC1Name, ScreenCharset::Locale, "?2J?0;PWNED?Rex"},
      {"the kit's controls pass", kit_bytes, ScreenCharset::Locale, kit_bytes},
      {"UTF-8 shows the glyphs", kC1Name, ScreenCharset::Utf8,
       "\u00a2"
       "2J\u00a5"
       "0;PWNED\u00a3Rex"},
      {"UTF-8 keeps the controls", "\x1b[K\r\n", ScreenCharset::Utf8, "\x1b[K\r\n"},
      {"a CP437 console takes every byte", kC1Name, ScreenCharset::Cp437, kC1Name},
  };
  // In a single-byte locale a C1 byte becomes one '?', not the four characters of a hex code,
  // because the mirrored screen would otherwise shift by three columns for each.
  for (const Case& c : cases) EXPECT_EQ(mirrored_to_sysop(c.text, c.charset), c.shown) << c.why;

  std::string high;
  for (int b = 0x80; b < 256; ++b) high += byte(b);
  const std::string shown = mirrored_to_sysop(high, ScreenCharset::Locale);
  // The loop below compares position by position, so both strings must have the same length first.
  ASSERT_EQ(shown.size(), high.size());
  for (std::size_t i = 0; i < high.size(); ++i) {
    EXPECT_EQ(shown[i], is_c1(static_cast<unsigned char>(high[i])) ? '?' : high[i]) << i;
  }
}

}  // namespace
}  // namespace kram::doorkit
