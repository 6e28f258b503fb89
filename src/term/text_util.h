// Small text utilities shared by every screen and every reader of files.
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

// atol as the module's files are read: leading white space, optional sign, digits up to the
// first other character, 0 without digits; wraps in 32 bits instead of overflowing.
std::int32_t read_long(std::string_view text);
// read_long cut to 16 bits, as the module's 16-bit counts and flags take a number.
std::int16_t read_int(std::string_view text);

}  // namespace kram
