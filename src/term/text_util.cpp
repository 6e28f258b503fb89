/*
 * Trims line ends in place and turns the generator's state into picks: random_pick takes a single
 * draw and maps it to 1 to count through bands a thousand wide.
 */
#include "term/text_util.h"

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
  // With count 3, v runs from 1 to 2998; v = 1000 lies in no band, so result is still 1000 here
  // and is cut to 3.
  if (result > count) result = count;
  if (result < 1) result = 1;
  return static_cast<std::int16_t>(result);
}

}  // namespace kram
