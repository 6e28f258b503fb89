// The kit's view of time: the calendar clock in whole seconds (the retry limit of a held file,
// the random seed), the day of the month (the play ledger) and a monotonic millisecond clock
// (supervision, probes, pauses). Tests set their own clock so that a 20-second wait or a new
// day is checked without waiting or touching the system date.
#pragma once

#include <cstdint>
#include <functional>

namespace kram::doorkit {

std::int64_t clock_seconds();
int clock_day_of_month();
std::int64_t clock_monotonic_ms();

struct ClockSource {
  std::function<std::int64_t()> seconds;
  std::function<int()> day_of_month;
  std::function<std::int64_t()> monotonic_ms;
};

// Replaces the system clock until called again with nullptr. Any member left empty keeps the
// system's reading for that member.
void set_clock_for_test(const ClockSource* source);

}  // namespace kram::doorkit
