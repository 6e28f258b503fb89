// Signals the kit answers. The handlers only set flags and interrupt what the program waits
// on (they are not restarted); the program ends at the next look at the flags, so it is never
// cut off in the middle of a file write. A crash still puts
// the terminal and the socket's flags back before the process dies.
#pragma once

namespace kram::doorkit {

enum class SignalEnd { None, HangUp, Terminate };

// SIGHUP (hang-up) and SIGTERM/SIGINT/SIGQUIT (ended) set flags; SIGPIPE and SIGXFSZ are
// ignored. On Windows closing the console window is the hang-up, Ctrl-C and Ctrl-Break end.
void install_kit_signals();
// SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT run the emergency restorers, then end the
// process as the signal would have.
void install_fatal_restore();
// What a signal asked for since start, if anything.
SignalEnd pending_signal_end();
// Forgets signals that arrived (tests).
void clear_signal_flags();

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

}  // namespace kram::doorkit
