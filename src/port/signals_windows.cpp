#include <windows.h>

#include <csignal>

#include "port/signals.h"

namespace kram::port {
namespace {

// The system's time between a close event and ending the process is about five seconds; the
// main thread needs one supervision pass of it to end the visit through the kit.
constexpr DWORD kCloseGraceMs = 4000;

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
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

void install_fatal_restore() {
  SetUnhandledExceptionFilter(on_crash);
  std::signal(SIGABRT, on_abort);
}

}  // namespace kram::port
