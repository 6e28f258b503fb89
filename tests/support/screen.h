// The caller's terminal for tests: the bytes the program sends are played on libvterm, a real
// terminal emulator that follows ECMA-48 as the callers' terminals do (an unfinished control
// sequence swallows what follows it there as it does on them), and read back as cells of a
// CP437 character and a PC attribute, so a test can check columns and colours.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kram::test {

struct Cell {
  char ch = ' ';  // the CP437 byte shown; '?' for a glyph CP437 has not
  int attr = 7;   // PC attribute: foreground, background << 4, blinking 0x80
};

class Screen {
 public:
  // The terminal's kind: one that reads UTF-8 (fed by feed and feed_utf8), or one of a byte
  // per character that honours the 8-bit controls (0x9B CSI, 0x9D OSC, 0x9C ST) as xterm does
  // in such a locale, fed by feed_8bit: the sysop's console under LC_ALL=C at its most
  // trusting.
  enum class Reads { Utf8, EightBit };
  explicit Screen(int columns = 80, int rows = 25, Reads reads = Reads::Utf8);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Bytes as the program sends them: CP437 text and ANSI control.
  void feed(std::string_view bytes);
  // Bytes already in UTF-8 (the sysop's console under a UTF-8 locale).
  void feed_utf8(std::string_view bytes);
  // Bytes as they stand, to a screen that Reads::EightBit.
  void feed_8bit(std::string_view bytes);
  // The window title the bytes so far have set (OSC 0 or 2); empty when none has.
  std::string title() const;

  // Rows count from the first line ever written: lines scrolled off the top stay readable.
  // The rows are those up to the cursor's.
  int row_count() const;
  // The characters of a row, trailing blanks removed.
  std::string text(int row) const;
  Cell cell(int row, int column) const;  // column 0-based
  int cursor_row() const;
  int cursor_column() const;
  // The attribute text would be drawn in now.
  int attribute() const;
  // The first row at or after from whose text contains needle, or -1.
  int find_row(std::string_view needle, int from = 0) const;
  // Rows of the visible screen alone, 0 at its top (a full-screen view such as the sysop's).
  std::string visible_text(int row) const;
  Cell visible_cell(int row, int column) const;
  int rows() const { return rows_; }

  struct Terminal;

 private:
  std::unique_ptr<Terminal> term_;
  int columns_;
  int rows_;
};

// The bytes with every SGR sequence taken out and a {n} marker (the PC attribute, decimal)
// written wherever the effective attribute changes. The attribute is libvterm's pen after the
// bytes so far, so the meaning of each sequence is the emulator's, not the test's; other
// escape sequences stay in the trace as they are.
std::string attr_trace(std::string_view ansi_bytes, int start_attr = -1);

}  // namespace kram::test
