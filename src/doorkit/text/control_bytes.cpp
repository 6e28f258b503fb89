/*
 * Makes CP437 text fit for the place it is shown, either by dropping control bytes, by spelling
 * them out as \xNN, or by passing them on. The two sysop functions choose by charset, and the
 * wider test that includes 0x80 to 0x9F is applied only where those bytes would go out raw to a
 * Locale terminal or into sysop_safe text.
 */
#include "doorkit/text/control_bytes.h"

#include "doorkit/text/cp437.h"

namespace kram::doorkit {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void append_hex(std::string& out, char c) {
  // Without the unsigned cast a byte such as 0x9B could be negative and index outside the digits;
  // here it gives 9 and B.
  const auto b = static_cast<unsigned char>(c);
  out += "\\x";
  out += kHexDigits[b >> 4];
  out += kHexDigits[b & 0x0f];
}

}  // namespace

std::string without_control_bytes(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if (!is_control_byte(c)) kept.push_back(c);
  }
  return kept;
}

void append_sysop_safe(std::string& out, std::string_view text) {
  for (char c : text) {
    if (is_sysop_control_byte(c)) {
      append_hex(out, c);
    } else {
      out += c;
    }
  }
}

std::string sysop_safe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_sysop_safe(out, text);
  return out;
}

std::string shown_to_sysop(std::string_view cp437, port::ScreenCharset charset) {
  if (charset == port::ScreenCharset::Locale) return sysop_safe(cp437);
  std::string out;
  std::string run;
  for (char c : cp437) {
    if (!is_control_byte(c)) {
      run.push_back(c);
      continue;
    }
    // Text gathered so far goes out before the escape to keep the order. Controls are kept out of
    // the run because cp437_to_utf8 would pass some of them unchanged.
    out += charset == port::ScreenCharset::Utf8 ? cp437_to_utf8(run) : run;
    run.clear();
    append_hex(out, c);
  }
  out += charset == port::ScreenCharset::Utf8 ? cp437_to_utf8(run) : run;
  return out;
}

std::string mirrored_to_sysop(std::string_view cp437, port::ScreenCharset charset) {
  switch (charset) {
    case port::ScreenCharset::Utf8:
      return cp437_to_utf8(cp437);
    case port::ScreenCharset::Cp437:
      return std::string(cp437);
    case port::ScreenCharset::Locale:
      break;
  }
  std::string out(cp437);
  for (char& c : out) {
    // One byte replaces one byte, so columns still match the caller's screen; ESC and line ends
    // are left alone.
    if (is_sysop_control_byte(c) && !is_control_byte(c)) c = '?';
  }
  return out;
}

}  // namespace kram::doorkit
