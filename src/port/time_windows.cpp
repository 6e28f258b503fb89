/*
 * Wraps the Windows calls for local calendar time, a tick count in milliseconds, and a sleep that
 * treats negative waits as zero.
 */
#include <windows.h>

#include <ctime>

#include "port/time.h"

namespace kram::port {

bool local_time(std::int64_t seconds, std::tm& out) {
  const auto when = static_cast<std::time_t>(seconds);
  return localtime_s(&out, &when) == 0;
}

std::int64_t system_monotonic_ms() {
  return static_cast<std::int64_t>(GetTickCount64());
}

void system_sleep_ms(std::int64_t ms) {
  Sleep(ms <= 0 ? 0 : static_cast<DWORD>(ms));
}

}  // namespace kram::port
