// Small text utilities shared by every screen and every reader of files, and the screens' random
// generator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kram {

// Removes trailing CR, LF and blanks in any mix; tabs and leading blanks stay.
void trim_line_end(std::string& text);

// A linear congruential generator of its own, the same on every platform: state * 22695477
// + 1, bits 16 to 30 of the new state. A plain value: whoever draws holds it.
struct RandomGenerator {
  std::uint32_t state = 1;
  int draw();  // 0 to 32767
};
// A pseudo-random whole number from 1 to count (1 to 32); multiples of 1000 fall to count, a
// slight bias that is part of the pick.
std::int16_t random_pick(RandomGenerator& generator, std::int16_t count);

}  // namespace kram
