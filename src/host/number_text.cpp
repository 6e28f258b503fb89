/*
 * Parses whole numbers without reporting errors: read_int32 does the scanning, and read_int16
 * narrows its result.
 */
#include "host/number_text.h"

#include <cctype>

namespace kram {

std::int32_t read_int32(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::uint32_t value = 0;  // unsigned, so that an overlong number wraps instead of overflowing
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    ++i;
  }
  // Negating while still unsigned lets "-2147483648" come out right, as its digits alone exceed
  // the signed range.
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

// "70000" gives 4464, which is 70000 - 65536.
std::int16_t read_int16(std::string_view text) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(read_int32(text)));
}

}  // namespace kram
