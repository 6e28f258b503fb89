// The signals the kit answers, raised for real.
#include "port/signals.h"

#include <gtest/gtest.h>

#include <csignal>

#include "doorkit/kit.h"
#include "doorkit/session/kit_state.h"
#include "support/captured_kit.h"
#include "support/end_code.h"
#include "support/test_clock.h"

namespace kram {
namespace {
using test::end_code;
using test::TestClock;

TEST(Supervision, SignalsEndAtTheNextPassOnly) {
  struct Case {
    int signal_number;
    int code;
  };
  port::install_kit_signals();
  for (const Case& c :
       {Case{SIGHUP, doorkit::kExitCarrierLost}, Case{SIGTERM, doorkit::kExitEndedBySysop}}) {
    TestClock clock;
    test::CapturedKit kit;
    kit.stay_connected();
    std::raise(c.signal_number);
    // Output inside the interval goes on: the signal is only a flag until the pass.
    EXPECT_EQ(end_code([] { doorkit::kit_show("still here"); }), -1) << c.signal_number;
    clock.advance_ms(250);
    EXPECT_EQ(end_code([] { doorkit::kit_show("!"); }), c.code) << c.signal_number;
    EXPECT_EQ(kit.output(), "still here");
  }
  signal(SIGHUP, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  signal(SIGINT, SIG_DFL);
  signal(SIGQUIT, SIG_DFL);
}

}  // namespace
}  // namespace kram
