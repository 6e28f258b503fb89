// Signals the kit answers (console events on Windows). The handlers only set flags and
// interrupt what the program waits on (they are not restarted); the program ends at the next
// look at the flags, so it is never cut off in the middle of a file write. A crash still puts
// the terminal and the socket's mode back before the process dies.
#pragma once

#include <csignal>
#include <cstdint>

namespace kram::port {

enum class SignalEnd { None, HangUp, Terminate };

// The one state the handlers touch, kept apart from every other value of the program: what
// the signals that came in asked for.
struct SignalFlags {
  volatile std::sig_atomic_t hang_up = 0;
  volatile std::sig_atomic_t terminate = 0;
};

// SIGHUP (hang-up) and SIGTERM/SIGINT/SIGQUIT (ended) set the flags; SIGPIPE and SIGXFSZ are
// ignored. On Windows closing the console window is the hang-up, Ctrl-C and Ctrl-Break end.
// From the first call on, a signal that comes in also wakes every wait of the port layer,
// however long, even one that had not yet begun when the signal came.
void install_kit_signals();
// SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT run the emergency restorers, then end the
// process as the signal would have.
void install_fatal_restore();
// What a signal asked for since start, if anything.
SignalEnd pending_signal_end();
// Forgets signals that arrived (tests).
void clear_signal_flags();

// Waits ms milliseconds, or less when a signal that ends the program comes in, or had come in
// before the wait began: the pause needs no slices to stay answerable. 0 or less gives up the
// processor once.
void pause_unless_signalled(std::int64_t ms);
// The descriptor the handlers make readable, for the port's own polls to watch beside the
// line (POSIX); -1 before install_kit_signals, when it could not be had, and on Windows, whose
// waits look at the flags in steps of their own. Once readable it stays so: the program is
// ending, and every wait after it must return at once.
int signal_wake_fd();
// The platform's half of the flags: wakes the waits (safe inside a handler), and forgets the
// wake-up with the flags.
void wake_signal_waits();
void forget_signal_wake();

// For the system's handlers, and safe inside them: records what a signal (or on Windows a
// console event) asks for, and runs every emergency restorer.
void note_signal_end(SignalEnd end);
void run_emergency_restores();

// Restorers run from the fatal-signal handler: each must be async-signal-safe.
using EmergencyRestore = void (*)();
void set_emergency_restore(int slot, EmergencyRestore restore);
inline constexpr int kRestoreConsole = 0;
inline constexpr int kRestoreSocket = 1;
inline constexpr int kRestoreLocalScreen = 2;

}  // namespace kram::port
