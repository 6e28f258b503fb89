// A clock the test owns, installed for as long as it lives. Its milliseconds move only when
// the test moves them or when the program pauses: a pause costs no real time and moves the
// clock by its length, so a 20-second wait or a farewell pause is measured exactly and at
// once. The calendar seconds follow the milliseconds; the day of the month stays the
// system's unless a test replaces it through source().
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "doorkit/clock/clock.h"

namespace kram::test {

class TestClock {
 public:
  TestClock();
  ~TestClock();
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;

  void advance_ms(std::int64_t ms) { now_ms_ += ms; }
  void advance_minutes(int minutes) { advance_ms(minutes * 60000LL); }
  std::int64_t now_ms() const { return now_ms_; }
  // The pauses the program made and their length added up.
  std::size_t pauses() const { return pauses_; }
  std::int64_t paused_ms() const { return paused_ms_; }
  // Called at each pause with its length, before the clock moves.
  std::function<void(std::int64_t ms)> on_pause;
  // The readers in force; a test may replace one (the clock stays installed).
  doorkit::ClockSource& source() { return source_; }

 private:
  doorkit::ClockSource source_;
  std::int64_t now_ms_;
  std::size_t pauses_ = 0;
  std::int64_t paused_ms_ = 0;
};

}  // namespace kram::test
