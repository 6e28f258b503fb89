#include "host/player_info.h"

// Placeholder until the player information readers land.
namespace kram {
std::string info_path() {
  return {};
}
std::optional<std::string> info_value_in(std::string_view, int) {
  return {};
}
std::optional<std::string> info_line(int) {
  return {};
}
std::string info_text(int) {
  return "0";
}
std::int16_t info_int(int) {
  return 0;
}
std::int32_t info_long(int) {
  return 0;
}
float info_real(int) {
  return 0.0f;
}
std::int16_t info_int_of(std::string_view) {
  return 0;
}
std::int32_t info_long_of(std::string_view) {
  return 0;
}
float info_real_of(std::string_view) {
  return 0.0f;
}
}  // namespace kram
