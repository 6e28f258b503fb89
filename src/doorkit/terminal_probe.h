// kit_detect_terminal: asks a remote caller's terminal whether it speaks ANSI and RIPscrip.
// A caller whose drop file says ASCII but whose terminal answers either question is given
// ANSI colour from then on: the answer proves the terminal reads escape sequences, which is
// what colour needs, while the drop file only repeats a setting the caller may never have
// changed. A drop file's AVATAR is kept, since AVATAR terminals answer the ANSI question too.
#pragma once

#include <string_view>

namespace kram::doorkit {

inline constexpr std::string_view kAnsiProbe = "\x1b[6n\r    \r";
inline constexpr std::string_view kRipProbe = "\r\x1b[!\r   \r";
inline constexpr int kProbeWaitMs = 660;

void detect_terminal();

}  // namespace kram::doorkit
