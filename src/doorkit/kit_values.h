// The kit's fixed values that the module and the kit's rooms share: its exit codes, the width
// of the caller's name and the watch on an idle caller.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kram::doorkit {

// The kit's own exit codes, fixed and listed in the README.
enum KitExit : int {
  kExitNormal = 0,
  kExitCarrierLost = 2,   // end of input, hang-up, dead socket, SIGHUP
  kExitTimeUp = 3,        // the caller's time limit used up
  kExitInactivity = 4,    // no key for the inactivity time-out
  kExitNoDoorInfo = 5,    // the drop file unreadable
  kExitEndedBySysop = 6,  // the sysop's key at the local screen, or SIGTERM
  kExitNoDoorConfig = 7,  // the door configuration (KNL<node>.CFG) unreadable
};

// The watch on an idle caller that a door configuration without the keyword gets.
inline constexpr int kDefaultInactivitySeconds = 200;
// The kit holds the caller's name in a field of this many characters.
inline constexpr std::size_t kCallerNameLength = 35;

inline constexpr std::int64_t minutes_to_ms(std::int64_t minutes) {
  return minutes * 60 * 1000;
}

}  // namespace kram::doorkit
