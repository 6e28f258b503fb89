#include "term/text_util.h"

#include <cctype>

namespace kram {

void trim_line_end(std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n' || text[end - 1] == ' ')) {
    --end;
  }
  text.resize(end);
}

int RandomGenerator::draw() {
  state = state * 22695477u + 1u;
  return static_cast<int>((state >> 16) & 0x7fff);
}

std::int16_t random_pick(RandomGenerator& generator, std::int16_t count) {
  // 16-bit signed arithmetic; count stays within 1..32 so nothing overflows.
  const int r = generator.draw();
  const int m = count * 1000 - 2;
  const int v = (m > 0) ? (r % m) + 1 : 1;
  int result = v;
  for (int k = 0; k < count; ++k) {
    if (k * 1000 + 1 <= v && v < (k + 1) * 1000) {
      result = k + 1;
      break;
    }
  }
  if (result > count) result = count;
  if (result < 1) result = 1;
  return static_cast<std::int16_t>(result);
}

std::int32_t read_long(std::string_view text) {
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
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

std::int16_t read_int(std::string_view text) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(read_long(text)));
}

}  // namespace kram
