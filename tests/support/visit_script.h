// What a caller sees first, and a caller's keys for a whole visit, each sent once the program
// shows what it waits for: the title screen discards keys typed ahead.
#pragma once

#include <string>

namespace kram::test {

// What a remote caller's terminal is asked and shown first, and how a lost caller ends.
inline const std::string kAnsiProbe = "\x1b[6n\r    \r";
inline const std::string kRipProbe = "\r\x1b[!\x18\r   \r";
inline const std::string kTitle = "Scruffy's VEDIDAD AZER v.1.01";
inline const std::string kStreet = "You decide that you want to check out the new VEDIDAD AZER.";
inline constexpr int kCarrierLost = 2;

struct ScriptStep {
  const char* wait_for;
  const char* key;
};

// Into the shop, buy an agility point from the sale list, sell one from the wanted list, and
// leave the shop, which ends the visit.
inline constexpr ScriptStep kTradeVisit[] = {
    {"PAW A KEY!", " "}, {"eturn to Streets", "T"}, {"ell item", "B"},
    {"for sale", "A"},   {"PAW A KEY!", " "},       {"ell item", "S"},
    {"wanted", "A"},     {"PAW A KEY!", " "},       {"ell item", "Q"},
};

}  // namespace kram::test
