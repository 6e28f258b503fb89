// The signals the kit answers, raised for real.
#include "port/signals.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>

#include "doorkit/kit.h"
#include "doorkit/line/connection.h"
#include "doorkit/session/kit_state.h"
#include "doorkit/testing/kit_testing.h"
#include "port/stream.h"
#include "support/captured_kit.h"
#include "support/end_code.h"
#include "support/test_clock.h"

namespace kram {
namespace {
using test::end_code;
using test::TestClock;

void restore_default_handlers() {
  for (int s : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) signal(s, SIG_DFL);
}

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
  restore_default_handlers();
}

// The port's waits are long now (a key wait lasts until the watch has something to do), so a
// signal must end them however it comes: one that landed before the wait began interrupts no
// poll, and neither does one another thread took. The wake-up descriptor ends them all.
TEST(SignalWake, ASignalBeforeOrBesideALongWaitEndsItAtOnce) {
  using namespace std::chrono_literals;
  port::install_kit_signals();
  int idle[2];  // a line whose caller never types
  ASSERT_EQ(pipe(idle), 0);
  const struct {
    const char* what;
    std::function<void()> wait;
  } waits[] = {
      {"read_some",
       [&] {
         std::string bytes;
         EXPECT_EQ(port::read_some(idle[0], bytes, 20000), port::ReadStatus::Timeout);
         EXPECT_EQ(bytes, "");
       }},
      {"pause_unless_signalled", [] { port::pause_unless_signalled(20000); }},
  };
  for (const auto& w : waits) {
    for (const bool before : {true, false}) {
      port::clear_signal_flags();
      std::thread other;
      if (before) {
        std::raise(SIGTERM);
      } else {
        other = std::thread([] {
          std::this_thread::sleep_for(50ms);
          std::raise(SIGHUP);  // handled on this thread: the waiting one is not interrupted
        });
      }
      const auto start = std::chrono::steady_clock::now();
      w.wait();
      const auto spent = std::chrono::steady_clock::now() - start;
      if (other.joinable()) other.join();
      EXPECT_LT(spent, 5s) << w.what << (before ? ", signal before" : ", signal beside");
      EXPECT_EQ(port::pending_signal_end(),
                before ? port::SignalEnd::Terminate : port::SignalEnd::HangUp)
          << w.what;
    }
  }
  // Forgotten with the flags: a wait after that lasts its time again.
  port::clear_signal_flags();
  const auto start = std::chrono::steady_clock::now();
  port::pause_unless_signalled(100);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
  close(idle[0]);
  close(idle[1]);
  restore_default_handlers();
}

// A caller's line on a real pipe, waited on as the program waits on its standard input.
class PipeLine : public doorkit::Connection {
 public:
  explicit PipeLine(int fd) : fd_(fd) {}
  bool send(std::string_view) override { return true; }
  doorkit::ReadStatus receive(std::string& keys, int timeout_ms) override {
    return port::read_some(fd_, keys, timeout_ms);
  }
  bool remote() const override { return true; }

 private:
  int fd_;
};

// Through the kit: a caller who types nothing leaves the door in one wait until the inactivity
// time-out (here the default 200 seconds), and a signal that came in just before that wait
// began still ends the program at once, with its code.
TEST(SignalWake, ASignalJustBeforeTheKeyWaitEndsTheVisitAtOnce) {
  using namespace std::chrono_literals;
  port::install_kit_signals();
  int idle[2];
  ASSERT_EQ(pipe(idle), 0);
  for (const auto& [signal_number, code] : {std::pair{SIGTERM, doorkit::kExitEndedBySysop},
                                            std::pair{SIGHUP, doorkit::kExitCarrierLost},
                                            std::pair{SIGINT, doorkit::kExitEndedBySysop}}) {
    doorkit::reset_for_test();
    doorkit::set_exit_hook([](int ended) { throw test::KitEnded{ended}; });
    doorkit::start_for_test(std::make_unique<PipeLine>(idle[0]), doorkit::TerminalKind::Ansi);
    std::raise(signal_number);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(end_code([] { doorkit::kit_get_key(true); }), code) << signal_number;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << signal_number;
  }
  doorkit::reset_for_test();
  doorkit::set_exit_hook(nullptr);
  close(idle[0]);
  close(idle[1]);
  restore_default_handlers();
}

}  // namespace
}  // namespace kram
