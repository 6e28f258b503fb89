// Console events as the kit's signals: Ctrl-C and Ctrl-Break end the visit as SIGTERM does.
#include <windows.h>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kram::doorkit
