// Turns attribute changes, repeats and clear-to-end-of-line into the bytes each kind of
// terminal understands, keeping the terminal's current attribute and column so that only
// what changed is sent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kram::doorkit {

enum class TerminalKind { Plain, Ansi, Avatar };

class TerminalEncoder {
 public:
  TerminalEncoder() = default;
  explicit TerminalEncoder(TerminalKind kind) : kind_(kind) {}

  TerminalKind kind() const { return kind_; }
  void set_kind(TerminalKind kind);

  // Bytes that make attr (a PC attribute byte) current; empty when nothing changes or the
  // terminal has no colour.
  std::string set_attribute(int attr);
  // Bytes that show c count times.
  std::string repeat(char c, std::uint8_t count);
  // Bytes that clear from the cursor to the end of the line, the cursor staying put.
  std::string clear_line();
  // Text sent as it stands; the encoder follows the cursor column through it.
  void note_text(std::string_view text);
  // The terminal's attribute is no longer known (after output the encoder did not make).
  void forget_attribute() { current_attr_ = -1; }

  int current_attribute() const { return current_attr_; }
  int column() const { return column_; }

 private:
  TerminalKind kind_ = TerminalKind::Ansi;
  int current_attr_ = -1;  // -1: unknown
  int column_ = 0;         // 0-based
};

}  // namespace kram::doorkit
