/*
 * Takes calendar values from std::time, leaving the conversion to local time to local_time.
 */
#include "port/time.h"

namespace kram::port {

std::int64_t system_seconds() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

int system_day_of_month() {
  std::tm local{};
  if (!local_time(system_seconds(), local)) return 1;
  return local.tm_mday;
}

}  // namespace kram::port
