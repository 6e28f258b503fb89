/*
 * Checks the conversion of CP437 text to UTF-8. Control bytes that steer a terminal must pass
 * unchanged so that escape sequences still work, while other low bytes are drawn as their glyphs.
 * The high half is checked for distinct characters and against a separate chart.
 */
#include "doorkit/text/cp437.h"

#include <gtest/gtest.h>

#include <set>

#include "support/cp437_glyphs.h"

namespace kram::doorkit {
namespace {

std::string byte(int b) {
  return std::string(1, static_cast<char>(b));
}

TEST(Cp437ToUtf8, DrawsBoxesLettersAndSymbols) {
  struct Case {
    int byte;
    const char* utf8;
  } cases[] = {
      {201, "\u2554"}, {205, "\u2550"}, {187, "\u2557"}, {186, "\u2551"}, {200, "\u255a"},
      {188, "\u255d"}, {196, "\u2500"}, {179, "\u2502"}, {176, "\u2591"}, {219, "\u2588"},
      {128, "\u00c7"}, {150, "\u00fb"}, {158, "\u20a7"}, {225, "\u00df"}, {230, "\u00b5"},
      {254, "\u25a0"}, {255, "\u00a0"}, {'A', "A"},      {'~', "~"},      {' ', " "},
  };
  for (const auto& c : cases) EXPECT_EQ(cp437_to_utf8(byte(c.byte)), c.utf8) << c.byte;
}

TEST(Cp437ToUtf8, PassesTheSteeringControlsAndDrawsTheOthers) {
  // The length is given because the string starts with a zero byte, at which a plain literal would
  // end.
  const std::string steering("\x00\x07\x08\x09\x0a\x0c\x0d\x1b\x7f", 9);
  EXPECT_EQ(cp437_to_utf8(steering), steering);
  struct Case {
    int byte;
    const char* utf8;
  } drawn[] = {{0x01, "\u263a"}, {0x02, "\u263b"}, {0x03, "\u2665"}, {0x0b, "\u2642"},
               {0x0e, "\u266b"}, {0x10, "\u25ba"}, {0x16, "\u25ac"}, {0x19, "\u2193"},
               {0x1a, "\u2192"}, {0x1f, "\u25bc"}};
  for (const auto& c : drawn) EXPECT_EQ(cp437_to_utf8(byte(c.byte)), c.utf8) << c.byte;
}

TEST(Cp437ToUtf8, KeepsEscapeSequencesAndTextAroundThemIntact) {
  EXPECT_EQ(cp437_to_utf8("\x1b[0;1;33m\xc9\xcd\xbb\n\r\x1b[K\x1b[6n"),
            "\x1b[0;1;33m\u2554\u2550\u2557\n\r\x1b[K\x1b[6n");
}

TEST(Cp437ToUtf8, GivesEveryHighByteItsOwnCharacter) {
  std::set<std::string> seen;
  for (int b = 0x80; b <= 0xff; ++b) {
    const std::string utf8 = cp437_to_utf8(byte(b));
    // A character outside ASCII takes at least two bytes in UTF-8, so a high byte passed through
    // as it is would fail here.
    ASSERT_GE(utf8.size(), 2u) << b;
    seen.insert(utf8);
  }
  // A set keeps one copy of equal strings, so 128 entries mean that no two high bytes share a
  // character.
  EXPECT_EQ(seen.size(), 128u);
}

// Against the code page's chart, written out apart from the program's table: a code point
// mistyped there shows as the wrong character on every UTF-8 console.
TEST(Cp437ToUtf8, EveryHighByteIsItsGlyphInTheChart) {
  std::string all_bytes;
  std::string all_glyphs;
  for (int b = 0x80; b <= 0xff; ++b) {
    EXPECT_EQ(cp437_to_utf8(byte(b)), test::cp437_high_glyph(static_cast<unsigned char>(b)))
        << std::hex << b;
    all_bytes += byte(b);
    all_glyphs += test::cp437_high_glyph(static_cast<unsigned char>(b));
  }
  // Converts the whole range in one call too, since a byte's result must not depend on its
  // neighbours.
  EXPECT_EQ(cp437_to_utf8(all_bytes), all_glyphs);
}

}  // namespace
}  // namespace kram::doorkit
