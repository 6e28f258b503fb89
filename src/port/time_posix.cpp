/*
 * Reads local time and the monotonic clock, and sleeps, through POSIX calls.
 */
#include <sched.h>

#include <cerrno>
#include <ctime>

#include "port/time.h"

namespace kram::port {

bool local_time(std::int64_t seconds, std::tm& out) {
  const auto when = static_cast<std::time_t>(seconds);
  return localtime_r(&when, &out) != nullptr;
}

std::int64_t system_monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void system_sleep_ms(std::int64_t ms) {
  if (ms <= 0) {
    sched_yield();
    return;
  }
  // 1500 ms gives 1 s and 500000000 ns; nanosleep rejects a full second in tv_nsec.
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000L)};
  // An interrupted nanosleep leaves the remainder in ts, so the retry sleeps only that.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace kram::port
