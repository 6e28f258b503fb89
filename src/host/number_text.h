// Whole numbers in the texts the module reads: the host's player information file, KRAM.CFG
// and the node on the command line, each read as the 16-bit C runtime's atol read them.
#pragma once

#include <cstdint>
#include <string_view>

namespace kram {

// Leading white space, an optional sign, digits up to the first other character, 0 without
// digits; wraps in 32 bits instead of overflowing.
std::int32_t read_int32(std::string_view text);
// read_int32 cut to its low 16 bits, as the module's 16-bit counts and flags take a number.
std::int16_t read_int16(std::string_view text);

}  // namespace kram
