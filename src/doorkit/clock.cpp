/*
 * Answers each question about time from the test clock when one is set and has that function, and
 * from the system otherwise. The test clock is kept as a bare pointer, so it must stay alive until
 * set_clock_for_test is called again.
 */
#include "doorkit/clock.h"

#include <sched.h>
#include <cerrno>
#include <ctime>

namespace kram::doorkit {
namespace {
const ClockSource* g_test_clock = nullptr;
}

void set_clock_for_test(const ClockSource* source) {
  g_test_clock = source;
}

std::int64_t clock_seconds() {
  if (g_test_clock && g_test_clock->seconds) return g_test_clock->seconds();
  return static_cast<std::int64_t>(std::time(nullptr));
}

int clock_day_of_month() {
  if (g_test_clock && g_test_clock->day_of_month) return g_test_clock->day_of_month();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_mday;
}

std::int64_t clock_monotonic_ms() {
  if (g_test_clock && g_test_clock->monotonic_ms) return g_test_clock->monotonic_ms();
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void clock_sleep_ms(std::int64_t ms) {
  if (g_test_clock && g_test_clock->sleep_ms) {
    g_test_clock->sleep_ms(ms);
    return;
  }
  if (ms <= 0) {
    sched_yield();
    return;
  }
  // tv_nsec must stay below one second, hence the split: 1500 ms becomes 1 s and 500000000 ns.
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000L)};
  // nanosleep writes the time still to go back into ts, so a signal interrupts the wait without
  // shortening it.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace kram::doorkit
