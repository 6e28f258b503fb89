// Text from another program's files (a caller's name above all) must not be able to drive a
// terminal it reaches: these are the bytes that could.
#pragma once

#include <string>
#include <string_view>

namespace kram::doorkit {

// A control byte: 0x00 to 0x1F and 0x7F.
inline bool is_control_byte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x20 || b == 0x7f;
}
// text without its control bytes (ESC above all).
std::string without_control_bytes(std::string_view text);
// text with each control byte written as \xNN, for the sysop's log and terminal.
void append_control_bytes_shown(std::string& out, std::string_view text);

}  // namespace kram::doorkit
