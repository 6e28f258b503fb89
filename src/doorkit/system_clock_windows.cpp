/*
 * Supplies the kit's clock readings and sleep from the C library and the Windows API.
 */
#include <windows.h>

#include <ctime>

#include "doorkit/system_clock.h"

namespace kram::doorkit {

std::int64_t system_seconds() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

bool local_time(std::int64_t seconds, std::tm& out) {
  const auto when = static_cast<std::time_t>(seconds);
  // The Windows localtime_s takes the result first and returns zero on success.
  return localtime_s(&out, &when) == 0;
}

int system_day_of_month() {
  std::tm local{};
  // Falls back to 1, still a valid day of the month.
  if (!local_time(system_seconds(), local)) return 1;
  return local.tm_mday;
}

std::int64_t system_monotonic_ms() {
  return static_cast<std::int64_t>(GetTickCount64());
}

void system_sleep_ms(std::int64_t ms) {
  Sleep(ms <= 0 ? 0 : static_cast<DWORD>(ms));
}

}  // namespace kram::doorkit
