// kit_detect_terminal: asks a remote caller's terminal whether it speaks ANSI and RIPscrip.
// A caller whose drop file says ASCII but whose terminal answers either question is given
// ANSI colour from then on: the answer proves the terminal reads escape sequences, which is
// what colour needs, while the drop file only repeats a setting the caller may never have
// changed. A drop file's AVATAR is kept, since AVATAR terminals answer the ANSI question too.
#pragma once

#include <string_view>

namespace kram::doorkit {

inline constexpr std::string_view kAnsiProbe = "\x1b[6n\r    \r";
// "ESC [ !" opens a control sequence that nothing after it ends: a terminal that follows
// ECMA-48 would stay in it and drop every printable byte up to the next ESC, which on the
// title screen is the blanks in front of the box. CAN right after it cancels the sequence and
// draws nothing; a RIP terminal still reads the query, and the blanks still wipe an echo.
inline constexpr std::string_view kRipProbe = "\r\x1b[!\x18\r   \r";
inline constexpr int kProbeWaitMs = 660;

void detect_terminal();

}  // namespace kram::doorkit
