#include "doorkit/signals.h"

#include <csignal>
#include <initializer_list>

namespace kram::doorkit {
namespace {

volatile std::sig_atomic_t g_hang_up = 0;
volatile std::sig_atomic_t g_terminate = 0;
EmergencyRestore g_restore[3] = {nullptr, nullptr, nullptr};

void on_flag_signal(int signal_number) {
  if (signal_number == SIGHUP) {
    g_hang_up = 1;
  } else {
    g_terminate = 1;
  }
}

void on_fatal_signal(int signal_number) {
  for (EmergencyRestore restore : g_restore) {
    if (restore) restore();
  }
  // SA_RESETHAND has put the default action back: raising again ends the process as the
  // signal would have, core dump included.
  std::raise(signal_number);
}

void install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void install_kit_signals() {
  // Not restarted: a write or read held up on a line must come back, so the flag is seen.
  for (int s : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) install(s, on_flag_signal, 0);
  // A write to a caller who has gone must come back as EPIPE, not kill the door.
  install(SIGPIPE, SIG_IGN, 0);
  // A write past the sysop's file-size limit must come back short, so the note writer can take
  // back half a record instead of the door being killed with it in the file.
  install(SIGXFSZ, SIG_IGN, 0);
}

void install_fatal_restore() {
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    install(s, on_fatal_signal, SA_RESETHAND | SA_NODEFER);
  }
}

SignalEnd pending_signal_end() {
  if (g_hang_up) return SignalEnd::HangUp;
  if (g_terminate) return SignalEnd::Terminate;
  return SignalEnd::None;
}

void clear_signal_flags() {
  g_hang_up = 0;
  g_terminate = 0;
}

void set_emergency_restore(int slot, EmergencyRestore restore) {
  if (slot >= 0 && slot < 3) g_restore[slot] = restore;
}

}  // namespace kram::doorkit
