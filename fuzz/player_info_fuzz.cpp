// Feeds arbitrary player information content to the line picker and every conversion: the
// first byte picks the line, the rest is the file as a text stream delivers it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/player_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int line = static_cast<int>(static_cast<std::int8_t>(data[0]));
  const std::string_view content(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::optional<std::string> value = kram::info_value_in(content, line);
  if (value) {
    if (value->size() > 39) __builtin_trap();
    if (!value->empty() && (value->back() == ' ' || value->back() == '\n')) __builtin_trap();
    (void)kram::info_int_of(*value);
    (void)kram::info_long_of(*value);
    (void)kram::info_real_of(*value);
  }
  // The conversions also meet text of any length, not only a line's value.
  (void)kram::info_real_of(content);
  if (static_cast<std::int16_t>(kram::info_long_of(content)) != kram::info_int_of(content)) {
    __builtin_trap();
  }
  return 0;
}
