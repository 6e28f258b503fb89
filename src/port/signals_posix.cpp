#include <csignal>
#include <initializer_list>

#include "port/signals.h"

namespace kram::port {
namespace {

void on_flag_signal(int signal_number) {
  note_signal_end(signal_number == SIGHUP ? SignalEnd::HangUp : SignalEnd::Terminate);
}

void on_fatal_signal(int signal_number) {
  run_emergency_restores();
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

}  // namespace kram::port
