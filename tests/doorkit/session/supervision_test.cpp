// The kit's supervision (time limit, inactivity, the door's own waits, a dead line, signals),
// on memory lines and a test clock.
#include "doorkit/session/supervision.h"
#include "doorkit/testing/kit_testing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <numeric>
#include <vector>

#include "doorkit/clock/clock.h"
#include "doorkit/kit.h"
#include "port/signals.h"
#include "support/captured_kit.h"
#include "support/end_code.h"
#include "support/test_clock.h"

namespace kram {
namespace {
using doorkit::MemoryConnection;
using doorkit::TerminalKind;
using test::end_code;
using test::KitEnded;
using test::TestClock;

// A line whose writes fail, as a socket whose caller has gone.
class DeadLine : public doorkit::Connection {
 public:
  bool send(std::string_view) override { return false; }
  doorkit::ReadStatus receive(std::string&, int) override { return doorkit::ReadStatus::Timeout; }
  bool remote() const override { return true; }
};

TEST(Supervision, TimeLimitEndsAtTheFirstPassAfterItRunsOut) {
  TestClock clock;
  test::CapturedKit kit;
  kit.stay_connected();
  doorkit::kit_set_time_limit_minutes(60);
  clock.advance_minutes(59);
  EXPECT_EQ(end_code([] { doorkit::kit_tick(); }), -1);
  // Within the 250 ms interval an output operation runs no pass, so nothing ends there.
  clock.advance_ms(60 * 1000 - 100);
  doorkit::kit_show("a");
  clock.advance_ms(99);
  EXPECT_EQ(end_code([] { doorkit::kit_show("b"); }), -1);
  clock.advance_ms(300);
  EXPECT_EQ(end_code([] { doorkit::kit_show("c"); }), doorkit::kExitTimeUp);
  EXPECT_EQ(kit.output(), "ab");
}

TEST(Supervision, SysopMinutesMoveTheLimit) {
  TestClock clock;
  test::CapturedKit kit;
  kit.stay_connected();
  doorkit::kit_set_time_limit_minutes(10);
  doorkit::adjust_time_limit(5);
  clock.advance_minutes(14);
  EXPECT_EQ(doorkit::minutes_left(), 1);
  EXPECT_EQ(end_code([] { doorkit::kit_tick(); }), -1);
  doorkit::adjust_time_limit(-5);
  EXPECT_EQ(end_code([] { doorkit::kit_tick(); }), doorkit::kExitTimeUp);
}

TEST(Supervision, InactivityCountsFromTheLastKey) {
  TestClock clock;
  test::CapturedKit kit;
  kit.stay_connected();
  doorkit::kit_set_inactivity_timeout(200);
  clock.advance_ms(150 * 1000);
  kit.line().type_ahead("x");
  EXPECT_EQ(doorkit::kit_get_key(false), 'x');
  clock.advance_ms(199 * 1000);
  EXPECT_EQ(end_code([] { doorkit::kit_tick(); }), -1);
  clock.advance_ms(1000);
  EXPECT_EQ(end_code([] { doorkit::kit_tick(); }), doorkit::kExitInactivity);
}

TEST(Supervision, TheDoorsOwnWaitsAreNotTheCallersSilence) {
  {
    TestClock clock;
    test::CapturedKit kit;
    kit.stay_connected();
    doorkit::kit_set_inactivity_timeout(200);
    clock.advance_ms(150 * 1000);  // the caller's own silence before the door waits
    {
      doorkit::KitOwnWait wait;
      doorkit::KitOwnWait nested;  // a wait within a wait counts once
      clock.advance_ms(100 * 1000);
      EXPECT_EQ(end_code([] { doorkit::kit_tick(); }), -1);  // 250 s since the key, within the wait
      clock.advance_ms(100 * 1000);
    }
    clock.advance_ms(49 * 1000);
    EXPECT_EQ(end_code([] { doorkit::kit_tick(); }), -1);
    clock.advance_ms(1000);
    EXPECT_EQ(end_code([] { doorkit::kit_tick(); }), doorkit::kExitInactivity);
  }
  {
    // A key typed during the wait: the silence starts again when the wait ends.
    TestClock clock;
    test::CapturedKit kit;
    kit.stay_connected();
    doorkit::kit_set_inactivity_timeout(200);
    {
      doorkit::KitOwnWait wait;
      clock.advance_ms(10 * 1000);
      kit.line().type_ahead("x");
      doorkit::kit_tick();
      clock.advance_ms(300 * 1000);
    }
    clock.advance_ms(199 * 1000);
    EXPECT_EQ(end_code([] { doorkit::kit_tick(); }), -1);
    clock.advance_ms(1000);
    EXPECT_EQ(end_code([] { doorkit::kit_tick(); }), doorkit::kExitInactivity);
  }
}

TEST(Supervision, InactivityZeroNeverEnds) {
  TestClock clock;
  test::CapturedKit kit;
  kit.stay_connected();
  doorkit::kit_set_inactivity_timeout(0);
  clock.advance_minutes(59);
  EXPECT_EQ(end_code([] { doorkit::kit_tick(); }), -1);
}

TEST(Supervision, DeadLineIsALostCarrier) {
  doorkit::reset_for_test();
  doorkit::set_exit_hook([](int code) { throw KitEnded{code}; });
  doorkit::start_for_test(std::make_unique<DeadLine>(), TerminalKind::Ansi);
  // Output is held back until the next wait, where the failed write ends the visit.
  EXPECT_EQ(end_code([] {
              doorkit::kit_show("hello");
              doorkit::kit_tick();
            }),
            doorkit::kExitCarrierLost);
  doorkit::reset_for_test();
  doorkit::set_exit_hook(nullptr);
}

TEST(Supervision, KeysTypedBeforeTheHangUpAreStillRead) {
  test::CapturedKit kit("ab");
  EXPECT_EQ(doorkit::kit_get_key(true), 'a');
  kit.line().type_ahead("cd");
  EXPECT_EQ(doorkit::kit_get_key(true), 'c');  // typed ahead arrives first, in one piece
  EXPECT_EQ(doorkit::kit_get_key(true), 'd');
  EXPECT_EQ(doorkit::kit_get_key(true), 'b');
  EXPECT_EQ(end_code([] { doorkit::kit_get_key(true); }), doorkit::kExitCarrierLost);
}

TEST(Supervision, GetKeyWithoutWaitReturnsZero) {
  test::CapturedKit kit("a");
  EXPECT_EQ(doorkit::kit_get_key(false), 0);  // the caller types only when the kit waits
  EXPECT_EQ(doorkit::kit_get_key(true), 'a');
}

TEST(Supervision, FlushInputDropsQueueAndPendingInput) {
  test::CapturedKit kit("z");
  kit.line().type_ahead("xy");
  doorkit::kit_tick();  // "xy" moves into the queue
  kit.line().type_ahead("w");
  doorkit::kit_flush_input();
  EXPECT_EQ(doorkit::kit_get_key(true), 'z');
}

TEST(Supervision, FinishEndsWithTheErrorlevel) {
  test::CapturedKit kit;
  EXPECT_EQ(end_code([] { doorkit::kit_finish(0, false); }), 0);
  EXPECT_EQ(end_code([] { doorkit::kit_finish(7, false); }), 7);
}

// The pauses of a visit (the title's two seconds, the farewell, a quiet line's waits) go
// through the clock: a run on a clock that sleeps by moving itself costs no real time.
TEST(Supervision, PausesAndQuietWaitsSleepOnTheClock) {
  std::int64_t now_ms = 1000;
  std::vector<std::int64_t> slept;
  doorkit::ClockSource source;
  source.monotonic_ms = [&] { return now_ms; };
  source.sleep_ms = [&](std::int64_t ms) {
    slept.push_back(ms);
    now_ms += ms;
  };
  doorkit::set_clock_for_test(&source);
  const auto real_start = std::chrono::steady_clock::now();
  {
    test::CapturedKit kit;
    kit.stay_connected();
    doorkit::kit_sleep(2000);
    doorkit::kit_sleep(0);  // a yield: the clock hears of it, and no time passes
    std::string keys;
    EXPECT_EQ(kit.line().receive(keys, 700), doorkit::ReadStatus::Timeout);
  }
  doorkit::set_clock_for_test(nullptr);
  // However the kit slices a pause, the slices add up on the clock, none of them in real time.
  EXPECT_EQ(std::accumulate(slept.begin(), slept.end(), std::int64_t{0}), 2700);
  EXPECT_EQ(slept.back(), 700);
  EXPECT_EQ(now_ms, 3700);
  EXPECT_LT(std::chrono::steady_clock::now() - real_start, std::chrono::milliseconds(500));
}

TEST(Supervision, PausesAndProbesAreNotTheCallersSilence) {
  TestClock clock;
  {
    test::CapturedKit kit;
    kit.stay_connected();
    doorkit::kit_set_inactivity_timeout(1);
    doorkit::kit_sleep(2000);
    EXPECT_EQ(end_code([] { doorkit::kit_flush_input(); }), -1);
    clock.advance_ms(1000);
    EXPECT_EQ(end_code([] { doorkit::kit_tick(); }), doorkit::kExitInactivity);
  }
  {
    test::CapturedKit kit("", TerminalKind::Plain);
    kit.line().set_remote(true);
    kit.stay_connected();
    doorkit::kit_set_inactivity_timeout(1);
    doorkit::kit_detect_terminal();  // nobody answers: both probes wait out their time
    EXPECT_EQ(end_code([] { doorkit::kit_tick(); }), -1);
  }
}

}  // namespace
}  // namespace kram
