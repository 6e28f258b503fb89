#include <windows.h>

#include <csignal>

#include "port/signals.h"

namespace kram::port {
namespace {

// The system's time between a close event and ending the process is about five seconds; the
// main thread needs one supervision pass of it to end the visit through the kit.
constexpr DWORD kCloseGraceMs = 4000;

// Set with the flags, so that a pause waits on it instead of looking at them in steps; made
// before the handler is set, and never closed (the handler's thread may still use it).
HANDLE g_wake = nullptr;

BOOL WINAPI on_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      note_signal_end(SignalEnd::Terminate);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The window (or the session) goes away with the caller's view of it: a hang-up.
      note_signal_end(SignalEnd::HangUp);
      // Returning lets the system end the process at once, mid-write maybe; the main thread
      // ends it first at its next pass.
      Sleep(kCloseGraceMs);
      return TRUE;
    default:
      return FALSE;
  }
}

LONG WINAPI on_crash(EXCEPTION_POINTERS*) {
  run_emergency_restores();
  return EXCEPTION_CONTINUE_SEARCH;  // the system's own crash handling goes on
}

void on_abort(int signal_number) {
  run_emergency_restores();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

}  // namespace

void install_kit_signals() {
  if (!g_wake) g_wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

void install_fatal_restore() {
  SetUnhandledExceptionFilter(on_crash);
  std::signal(SIGABRT, on_abort);
}

int signal_wake_fd() {
  return -1;
}

void wake_signal_waits() {
  if (g_wake) SetEvent(g_wake);
}

void forget_signal_wake() {
  if (g_wake) ResetEvent(g_wake);
}

void pause_unless_signalled(std::int64_t ms) {
  if (ms <= 0) {
    Sleep(0);
    return;
  }
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms);
  while (pending_signal_end() == SignalEnd::None) {
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return;
    const ULONGLONG left = end - now;
    // Without the event, the flags are looked at as often as the line's waits look at them.
    if (g_wake) {
      WaitForSingleObject(g_wake, static_cast<DWORD>(left < 0x7fffffff ? left : 0x7fffffff));
    } else {
      Sleep(static_cast<DWORD>(left < 10 ? left : 10));
    }
  }
}

}  // namespace kram::port
