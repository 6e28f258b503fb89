/*
 * Turns each request into bytes by comparing it with two remembered things, the terminal's current
 * attribute and the cursor column. set_attribute sends the difference and then records the new
 * attribute; repeat and note_text move the column, which clear_line reads on a Plain terminal.
 * Text sent without passing through note_text leaves that column behind, and the blanks of
 * clear_line then miscount.
 */
#include "doorkit/terminal_encoder.h"

#include <string>

namespace kram::doorkit {
namespace {
// PC colour order to ANSI order: bits 0 and 2 swapped.
int ansi_index(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

void add_code(std::string& codes, int code) {
  if (!codes.empty()) codes.push_back(';');
  codes += std::to_string(code);
}
}  // namespace

// The column is kept, but the attribute becomes unknown, so the next set_attribute on an ANSI or
// AVATAR terminal sends it in full.
void TerminalEncoder::set_kind(TerminalKind kind) {
  kind_ = kind;
  current_attr_ = -1;
}

std::string TerminalEncoder::set_attribute(int attr) {
  if (attr < 0) return {};
  attr &= 0xff;
  if (kind_ == TerminalKind::Plain) return {};
  if (attr == current_attr_) return {};
  std::string out;
  if (kind_ == TerminalKind::Avatar) {
    out = {'\x16', '\x01', static_cast<char>(attr)};
    current_attr_ = attr;
    return out;
  }
  const int fg = attr & 7, bright = attr & 8, bg = (attr >> 4) & 7, blink = attr & 0x80;
  std::string codes;
  const int cur = current_attr_;
  // Bright and blink are switched off only by code 0, which also resets the colours, so whatever
  // differs from light grey on black is named again. From unknown, 0x1E gives 0;1;33;44; going on
  // to 0x1F then takes the other branch and gives just 37.
  if (cur < 0 || ((cur & 8) && !bright) || ((cur & 0x80) && !blink)) {
    add_code(codes, 0);
    if (bright) add_code(codes, 1);
    if (blink) add_code(codes, 5);
    if (fg != 7) add_code(codes, 30 + ansi_index(fg));
    if (bg != 0) add_code(codes, 40 + ansi_index(bg));
  } else {
    if (bright && !(cur & 8)) add_code(codes, 1);
    if (blink && !(cur & 0x80)) add_code(codes, 5);
    if (fg != (cur & 7)) add_code(codes, 30 + ansi_index(fg));
    if (bg != ((cur >> 4) & 7)) add_code(codes, 40 + ansi_index(bg));
  }
  current_attr_ = attr;
  if (codes.empty()) return {};
  return "\x1b[" + codes + "m";
}

std::string TerminalEncoder::repeat(char c, std::uint8_t count) {
  if (count == 0) return {};
  if (kind_ == TerminalKind::Avatar) {
    column_ += count;
    return {'\x19', c, static_cast<char>(count)};
  }
  std::string out(count, c);
  note_text(out);
  return out;
}

std::string TerminalEncoder::clear_line() {
  switch (kind_) {
    case TerminalKind::Ansi: return "\x1b[K";
    case TerminalKind::Avatar: return {'\x16', '\x07'};
    case TerminalKind::Plain: {
      // At column 70 this makes ten blanks and ten backspaces.
      const int n = column_ < 80 ? 80 - column_ : 0;
      return std::string(n, ' ') + std::string(n, '\b');
    }
  }
  return {};
}

void TerminalEncoder::note_text(std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\r': column_ = 0; break;
      case '\n': break;
      case '\b': if (column_ > 0) --column_; break;
      case '\t': column_ = (column_ / 8 + 1) * 8; break;
      default:
        if (static_cast<unsigned char>(c) >= 32 || c == 0) ++column_;
        break;
    }
    // A character shown in column 79 moves on to 80, which wraps to 0.
    if (column_ >= 80) column_ = column_ % 80;
  }
}

}  // namespace kram::doorkit
