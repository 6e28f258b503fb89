#include <windows.h>

#include <ctime>

#include "doorkit/system_clock.h"

namespace kram::doorkit {

std::int64_t system_seconds() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

int system_day_of_month() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_s(&local, &now) != 0) return 1;
  return local.tm_mday;
}

std::int64_t system_monotonic_ms() {
  return static_cast<std::int64_t>(GetTickCount64());
}

void system_sleep_ms(std::int64_t ms) {
  Sleep(ms <= 0 ? 0 : static_cast<DWORD>(ms));
}

}  // namespace kram::doorkit
