#include "support/test_clock.h"

namespace kram::test {
namespace {
// Calendar seconds at the clock's start: a fixed time, so the seeds drawn from it repeat.
constexpr std::int64_t kStartSeconds = 1700000000;
constexpr std::int64_t kStartMs = 1000000;
}  // namespace

TestClock::TestClock() : now_ms_(kStartMs) {
  source_.seconds = [this] { return kStartSeconds + (now_ms_ - kStartMs) / 1000; };
  source_.monotonic_ms = [this] { return now_ms_; };
  source_.sleep_ms = [this](std::int64_t ms) {
    if (on_pause) on_pause(ms);
    ++pauses_;
    if (ms <= 0) return;
    paused_ms_ += ms;
    now_ms_ += ms;
  };
  doorkit::set_clock_for_test(&source_);
}

TestClock::~TestClock() {
  doorkit::set_clock_for_test(nullptr);
}

}  // namespace kram::test
