// What a caller is shown first: the terminal's questions, the title and the street; and how a
// visit ends when the caller has gone.
#pragma once

#include <string>

namespace kram::test {

// What a remote caller's terminal is asked and shown first, and how a lost caller ends.
inline const std::string kAnsiProbe = "\x1b[6n\r    \r";
inline const std::string kRipProbe = "\r\x1b[!\x18\r   \r";
inline const std::string kTitle = "Scruffy's VEDIDAD AZER v.1.01";
inline const std::string kStreet = "You decide that you want to check out the new VEDIDAD AZER.";
inline constexpr int kCarrierLost = 2;

}  // namespace kram::test
