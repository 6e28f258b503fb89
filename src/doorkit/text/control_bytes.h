// Text from another program's files (a caller's name above all) must not be able to drive a
// terminal it reaches. Which bytes could depends on where the text goes:
//   - the caller's line speaks CP437, where the controls are C0 (0x00 to 0x1F) and DEL; there
//     0x80 to 0x9F are letters and signs (0x9B is the cent sign) and stay as the host wrote
//     them;
//   - what reaches the sysop (the visit log, standard error, the local screen, kram-inspect)
//     may meet a terminal that also takes 0x80 to 0x9F as the C1 controls (0x9B CSI, 0x9D
//     OSC, 0x9C ST): an xterm in a locale of one byte per character does, and a UTF-8 terminal
//     reading the bytes C2 9B takes them for CSI. So the sysop gets none of the three raw.
#pragma once

#include <string>
#include <string_view>

#include "port/console.h"

namespace kram::doorkit {

// A control byte of the caller's line: 0x00 to 0x1F and 0x7F.
inline bool is_control_byte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x20 || b == 0x7f;
}
// text without its control bytes (ESC above all), for the caller's line.
std::string without_control_bytes(std::string_view text);

// A byte some terminal of the sysop's may take as a control: C0, DEL and C1 (0x80 to 0x9F).
inline bool is_sysop_control_byte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return is_control_byte(c) || (b >= 0x80 && b <= 0x9f);
}

// text with every byte of is_sysop_control_byte written as \xNN (upper-case hex) and the rest
// as it stands: what the visit log and standard error carry.
void append_sysop_safe(std::string& out, std::string_view text);
std::string sysop_safe(std::string_view text);

// CP437 text for a sysop's terminal showing charset, each control byte of the caller's line
// as \xNN: the bytes of a UTF-8 terminal are CP437's glyphs (no code point among them is a
// control), a code page 437 console takes the bytes as they stand, and any other terminal gets
// them as sysop_safe() writes them.
std::string shown_to_sysop(std::string_view cp437, port::ScreenCharset charset);

// What the sysop's local screen shows of the CP437 bytes the caller is sent, one column for
// each character as on the caller's screen: the kit's own controls (line ends, escape
// sequences) pass, and so does everything else except that in a locale of one byte per
// character each C1 byte becomes '?'.
std::string mirrored_to_sysop(std::string_view cp437, port::ScreenCharset charset);

}  // namespace kram::doorkit
