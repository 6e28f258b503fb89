// The kit's view of time: the calendar clock in whole seconds (the retry limit of a held file,
// the random seed), the day of the month (the play ledger), a monotonic millisecond clock
// (supervision, probes, pauses) and the one way to wait. Tests set their own clock so that a
// 20-second wait, a farewell pause or a new day is checked without waiting or touching the
// system date.
#pragma once

#include <cstdint>
#include <functional>

namespace kram::doorkit {

std::int64_t clock_seconds();
int clock_day_of_month();
std::int64_t clock_monotonic_ms();
// Waits ms milliseconds (0 or less: gives up the processor once). Every pause of the program
// goes through here, so a test clock makes it cost no real time.
void clock_sleep_ms(std::int64_t ms);
// The same, ended early by a signal that ends the program (one already in included), so that
// a long pause needs no slices to stay answerable. A test clock sleeps it whole.
void clock_pause_ms(std::int64_t ms);

struct ClockSource {
  std::function<std::int64_t()> seconds;
  std::function<int()> day_of_month;
  std::function<std::int64_t()> monotonic_ms;
  std::function<void(std::int64_t ms)> sleep_ms;
};

// Replaces the system clock until called again with nullptr. Any member left empty keeps the
// system's behaviour for that member.
void set_clock_for_test(const ClockSource* source);

}  // namespace kram::doorkit
