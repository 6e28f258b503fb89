// Console events as the kit's signals: Ctrl-C and Ctrl-Break end the visit as SIGTERM does.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "port/signals.h"

namespace kram::doorkit {
namespace {

TEST(ConsoleEvents, CtrlCAndCtrlBreakSetTheEndFlag) {
  port::install_kit_signals();
  for (const DWORD event : {DWORD{CTRL_C_EVENT}, DWORD{CTRL_BREAK_EVENT}}) {
    port::clear_signal_flags();
    if (!GenerateConsoleCtrlEvent(event, 0)) {
      GTEST_SKIP() << "no console to send events on (wine without one, error " << GetLastError()
                   << ")";
    }
    // The system calls the handler on a thread of its own.
    for (int i = 0; i < 200 && port::pending_signal_end() == port::SignalEnd::None; ++i) Sleep(10);
    EXPECT_EQ(port::pending_signal_end(), port::SignalEnd::Terminate) << event;
  }
  port::clear_signal_flags();
}

// The console handler runs on a thread of its own and sets the flags there: a pause of the
// main thread (the farewell's two seconds) is one wait, which that ends at once.
TEST(ConsoleEvents, AnEventDuringAPauseEndsItAtOnce) {
  using namespace std::chrono_literals;
  port::install_kit_signals();
  port::clear_signal_flags();
  std::thread handler([] {
    Sleep(50);
    port::note_signal_end(port::SignalEnd::HangUp);
  });
  const auto start = std::chrono::steady_clock::now();
  port::pause_unless_signalled(20000);
  const auto spent = std::chrono::steady_clock::now() - start;
  handler.join();
  EXPECT_LT(spent, 5s);
  EXPECT_EQ(port::pending_signal_end(), port::SignalEnd::HangUp);
  // Forgotten with the flags: the next pause lasts its time.
  port::clear_signal_flags();
  const auto again = std::chrono::steady_clock::now();
  port::pause_unless_signalled(200);
  EXPECT_GE(std::chrono::steady_clock::now() - again, 150ms);
}

}  // namespace
}  // namespace kram::doorkit
