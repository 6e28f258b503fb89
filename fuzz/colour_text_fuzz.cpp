// The colour-code walk over arbitrary text: it never shows a backtick, shows no more than it
// was given, and selects only the attributes of the code table.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "term/colour_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t shown = 0, codes = 0;
  kram::walk_colour_text(
      text,
      [&](char c) {
        if (c == '`') std::abort();
        ++shown;
      },
      [&](int attribute) {
        if (attribute < 1 || attribute > 15) std::abort();
        ++codes;
      });
  if (shown + 2 * codes > size) std::abort();
  return 0;
}
