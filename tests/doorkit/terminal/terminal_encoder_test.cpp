/*
 * Checks the bytes TerminalEncoder produces for colour changes, repeated characters and clearing a
 * line on ANSI, Avatar and plain terminals. An encoder remembers the last attribute and the cursor
 * column, so what a call returns depends on the calls before it. The tests therefore use a fresh
 * encoder wherever a case needs a known starting point.
 */
#include "doorkit/terminal/terminal_encoder.h"

#include <gtest/gtest.h>

#include "support/pc_colour.h"

namespace kram::doorkit {
namespace {
namespace pc = test::pc;

constexpr int kUnknown = -1;

// Returns only the bytes of the second change; those of the first are dropped, as it merely puts
// the encoder into its starting state. With kUnknown the encoder has no earlier attribute to build
// on, so its answer must begin with a reset.
std::string ansi_change(int from, int to) {
  TerminalEncoder enc(TerminalKind::Ansi);
  if (from != kUnknown) enc.set_attribute(from);
  return enc.set_attribute(to);
}

TEST(TerminalEncoderAnsi, SendsTheFewestBytesForEachChange) {
  struct Case {
    int from, to;
    std::string sent;
    std::size_t bytes;
  } cases[] = {
      // The from-to table of the terminal notes, as it stands.
      {kUnknown, 0x07, "\x1b[0m", 4},
      {kUnknown, 0x1F, "\x1b[0;1;44m", 9},
      {0x07, 0x0E, "\x1b[1;33m", 7},
      {0x0E, 0x0C, "\x1b[31m", 5},
      {0x0F, 0x07, "\x1b[0m", 4},
      {0x0C, 0x04, "\x1b[0;31m", 7},
      {0x1F, 0x1E, "\x1b[33m", 5},
      {0x07, 0x87, "\x1b[5m", 4},
      {0x4E, 0x1E, "\x1b[44m", 5},
      // Further cases from the same rules.
      {kUnknown, 0x8E, "\x1b[0;1;5;33m", 11},  // blinking yellow on black
      {0x8E, 0x0E, "\x1b[0;1;33m", 9},         // blink off only by reset
      {0x0B, 0x0F, "\x1b[37m", 5},
      {0x03, 0x0B, "\x1b[1m", 4},
      {0x0A, 0x00, "\x1b[0;30m", 7},
      {0x1F, 0x17, "\x1b[0;44m", 7},
      // A reset that is shorter than the change alone.
      {0x13, 0x07, "\x1b[0m", 4},
      {0x17, 0x07, "\x1b[0m", 4},
  };
  // Going from 0x1F to 0x17 switches brightness off, which takes a reset; that also loses the blue
  // background, so 44 is sent again: "\x1b[0;44m". From 0x13 to 0x07 the change alone would be
  // "\x1b[37;40m", 8 bytes, where a reset takes 4.
  for (const auto& c : cases) {
    const std::string sent = ansi_change(c.from, c.to);
    EXPECT_EQ(sent, c.sent) << c.from << " -> " << c.to;
    EXPECT_EQ(sent.size(), c.bytes) << c.from << " -> " << c.to;
  }
}

TEST(TerminalEncoderAnsi, SendsNothingWithoutAChangeAndForgetsOnRequest) {
  TerminalEncoder enc(TerminalKind::Ansi);
  EXPECT_EQ(enc.set_attribute(0x0E), "\x1b[0;1;33m");
  EXPECT_EQ(enc.set_attribute(0x0E), "");
  EXPECT_EQ(enc.set_attribute(-1), "") << "-1 means no change";
  EXPECT_EQ(enc.current_attribute(), pc::Yellow);
  enc.forget_attribute();
  EXPECT_EQ(enc.set_attribute(0x0E), "\x1b[0;1;33m");
  enc.set_kind(TerminalKind::Ansi);
  EXPECT_EQ(enc.set_attribute(0x0E), "\x1b[0;1;33m") << "a new kind starts unknown";
  EXPECT_EQ(enc.clear_line(), "\x1b[K");
  EXPECT_EQ(enc.repeat('\xcd', 3), "\xcd\xcd\xcd");
  EXPECT_EQ(enc.repeat(' ', 0), "");
}

TEST(TerminalEncoderAvatar, SendsAttributeRepeatAndClearCodes) {
  TerminalEncoder enc(TerminalKind::Avatar);
  EXPECT_EQ(enc.set_attribute(0x0E), std::string("\x16\x01\x0e", 3));
  EXPECT_EQ(enc.set_attribute(0x0E), "");
  // The attribute travels as one whole byte, blink bit 0x80 included, so no reset is needed to
  // switch blinking off again.
  EXPECT_EQ(enc.set_attribute(0x8C), std::string("\x16\x01\x8c", 3));
  EXPECT_EQ(enc.set_attribute(0x07), std::string("\x16\x01\x07", 3));
  // The code is followed by the character and a count in one byte: 63 is 0x3f, and 255 is the most
  // that fits.
  EXPECT_EQ(enc.repeat('\xcd', 63), std::string("\x19\xcd\x3f", 3));
  EXPECT_EQ(enc.repeat(' ', 255), std::string("\x19 \xff", 3));
  EXPECT_EQ(enc.repeat(' ', 0), "");
  EXPECT_EQ(enc.clear_line(), std::string("\x16\x07", 2));
  TerminalEncoder column(TerminalKind::Avatar);
  column.repeat('x', 10);
  EXPECT_EQ(column.column(), 10) << "a repeat moves the cursor";
}

TEST(TerminalEncoderPlain, SendsNoColourAndClearsWithSpacesAndBackspaces) {
  TerminalEncoder enc(TerminalKind::Plain);
  EXPECT_EQ(enc.set_attribute(0x0E), "");
  EXPECT_EQ(enc.current_attribute(), -1) << "nothing changes, not even the kit's record";
  EXPECT_EQ(enc.repeat('-', 3), "---");

  // The column follows the cursor: a tab goes from 2 to 8, a line feed keeps the column, 85
  // characters wrap to 85 - 80 = 5, a tab in column 79 stays there and a backspace stops at 0.
  struct Case {
    std::string before;  // text shown on a fresh line first
    int column;
  } cases[] = {
      {"", 0},
      {"(PAW A KEY!)", 12},
      {"abc\r", 0},
      {"abc\b\b", 1},
      {"\b", 0},
      {"ab\tc", 9},
      {"a\n", 1},
      {"\x07", 0},
      {std::string(85, 'x'), 5},
      {std::string(79, 'x') + "\t", 79},
  };
  for (const auto& c : cases) {
    TerminalEncoder line(TerminalKind::Plain);
    line.note_text(c.before);
    ASSERT_EQ(line.column(), c.column) << c.before;
    // After 12 characters, 68 spaces blank the rest of the line and 68 backspaces lead back.
    const int n = 80 - c.column;
    EXPECT_EQ(line.clear_line(), std::string(n, ' ') + std::string(n, '\b')) << c.before;
    EXPECT_EQ(line.column(), c.column) << "the cursor stays where it was";
  }
  // Characters sent by repeat() count towards the column as noted text does: 80 - 30 = 50.
  TerminalEncoder repeated(TerminalKind::Plain);
  repeated.repeat(' ', 30);
  EXPECT_EQ(repeated.clear_line(), std::string(50, ' ') + std::string(50, '\b'));
}

}  // namespace
}  // namespace kram::doorkit
