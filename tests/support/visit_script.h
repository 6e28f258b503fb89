// A caller's keys for a whole visit, each sent once the program shows what it waits for: the
// title screen discards keys typed ahead.
#pragma once

namespace kram::testing {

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

}  // namespace kram::testing
