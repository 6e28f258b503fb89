#include "doorkit/terminal/terminal_encoder.h"

#include <algorithm>
#include <string>

namespace kram::doorkit {
namespace {
constexpr int kLineWidth = 80;

// PC colour order to ANSI order: bits 0 and 2 swapped.
int ansi_index(int pc) {
  return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2);
}

// The parameters of one select-graphic-rendition sequence, built in place: every colour
// change of every screen passes here, and none needs more than "0;1;5;37;47".
class Codes {
 public:
  void add(int code) {
    if (size_ > 0) text_[size_++] = ';';
    if (code >= 10) text_[size_++] = static_cast<char>('0' + code / 10);
    text_[size_++] = static_cast<char>('0' + code % 10);
  }
  std::size_t size() const { return size_; }
  std::string sequence() const {
    std::string out = "\x1b[";
    out.append(text_, size_);
    out.push_back('m');
    return out;
  }

 private:
  char text_[16] = {};
  std::size_t size_ = 0;
};

// From a reset (light grey on black, not bright, not blinking) to attr.
Codes codes_after_reset(int attr) {
  const int fg = attr & 7, bg = (attr >> 4) & 7;
  Codes codes;
  codes.add(0);
  if (attr & 8) codes.add(1);
  if (attr & 0x80) codes.add(5);
  if (fg != 7) codes.add(30 + ansi_index(fg));
  if (bg != 0) codes.add(40 + ansi_index(bg));
  return codes;
}

// Only what differs from cur; usable when attr keeps cur's bright and blink or adds them,
// since ANSI-BBS terminals switch those off only with a reset.
Codes codes_for_change(int cur, int attr) {
  Codes codes;
  if ((attr & 8) && !(cur & 8)) codes.add(1);
  if ((attr & 0x80) && !(cur & 0x80)) codes.add(5);
  if ((attr & 7) != (cur & 7)) codes.add(30 + ansi_index(attr & 7));
  if ((attr & 0x70) != (cur & 0x70)) codes.add(40 + ansi_index((attr >> 4) & 7));
  return codes;
}
}  // namespace

void TerminalEncoder::set_kind(TerminalKind kind) {
  kind_ = kind;
  current_attr_ = -1;
}

std::string TerminalEncoder::set_attribute(int attr) {
  if (attr < 0 || kind_ == TerminalKind::Plain) return {};
  attr &= 0xff;
  if (attr == current_attr_) return {};
  const int cur = current_attr_;
  current_attr_ = attr;
  if (kind_ == TerminalKind::Avatar) return {'\x16', '\x01', static_cast<char>(attr)};
  const Codes reset = codes_after_reset(attr);
  const bool needs_reset =
      cur < 0 || ((cur & 8) && !(attr & 8)) || ((cur & 0x80) && !(attr & 0x80));
  if (!needs_reset) {
    // A reset may still be the shorter way, e.g. from cyan on blue back to light grey.
    const Codes change = codes_for_change(cur, attr);
    if (change.size() <= reset.size()) return change.sequence();
  }
  return reset.sequence();
}

std::string TerminalEncoder::repeat(char c, std::uint8_t count) {
  if (count == 0) return {};
  const std::string copies(count, c);
  note_text(copies);
  if (kind_ == TerminalKind::Avatar) return {'\x19', c, static_cast<char>(count)};
  return copies;
}

std::string TerminalEncoder::clear_line() {
  switch (kind_) {
    case TerminalKind::Ansi:
      return "\x1b[K";
    case TerminalKind::Avatar:
      return {'\x16', '\x07'};
    case TerminalKind::Plain: {
      // Blanks over the rest of the line, then back to where the cursor was.
      const int n = kLineWidth - column_;
      return std::string(n, ' ') + std::string(n, '\b');
    }
  }
  return {};
}

void TerminalEncoder::note_text(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    // A run of characters that each take a column moves the cursor by its length at once.
    std::size_t run = i;
    while (run < text.size() && static_cast<unsigned char>(text[run]) >= 0x20) ++run;
    if (run > i) {
      column_ = static_cast<int>((column_ + (run - i)) % kLineWidth);
      i = run;
      continue;
    }
    const char c = text[i++];
    if (c == '\r') {
      column_ = 0;
    } else if (c == '\b') {
      if (column_ > 0) --column_;
    } else if (c == '\t') {
      // A tab stops at the last column rather than wrapping.
      column_ = std::min((column_ / 8 + 1) * 8, kLineWidth - 1);
    }
    // Other controls (LF, BEL, ESC, NUL) leave the column where it was. A character in the
    // last column moves the cursor to the next line, as on the PC: the runs above wrap.
  }
}

}  // namespace kram::doorkit
