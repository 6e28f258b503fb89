/*
 * Passes each reading and wait to the test clock's own function if there is one, else to the port
 * layer. Only the pointer is stored, so a test must keep its ClockSource alive until it sets
 * another or nullptr.
 */
#include "doorkit/clock/clock.h"

#include "port/signals.h"
#include "port/time.h"

namespace kram::doorkit {
namespace {
const ClockSource* g_test_clock = nullptr;
}

void set_clock_for_test(const ClockSource* source) {
  g_test_clock = source;
}

std::int64_t clock_seconds() {
  if (g_test_clock && g_test_clock->seconds) return g_test_clock->seconds();
  return port::system_seconds();
}

int clock_day_of_month() {
  if (g_test_clock && g_test_clock->day_of_month) return g_test_clock->day_of_month();
  return port::system_day_of_month();
}

std::int64_t clock_monotonic_ms() {
  if (g_test_clock && g_test_clock->monotonic_ms) return g_test_clock->monotonic_ms();
  return port::system_monotonic_ms();
}

void clock_sleep_ms(std::int64_t ms) {
  if (g_test_clock && g_test_clock->sleep_ms) {
    g_test_clock->sleep_ms(ms);
    return;
  }
  port::system_sleep_ms(ms);
}

// Does not report whether a signal cut the wait short, which is why kit_sleep calls
// end_if_signalled right after it.
void clock_pause_ms(std::int64_t ms) {
  if (g_test_clock && g_test_clock->sleep_ms) {
    g_test_clock->sleep_ms(ms);
    return;
  }
  port::pause_unless_signalled(ms);
}

}  // namespace kram::doorkit
