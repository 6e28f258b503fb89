/*
 * Holds what signals asked for and the restorers to run in a crash. note_signal_end sets a flag,
 * which pending_signal_end reports until clear_signal_flags.
 */
#include "port/signals.h"

namespace kram::port {
namespace {

SignalFlags g_flags;
EmergencyRestore g_restore[3] = {nullptr, nullptr, nullptr};

}  // namespace

void note_signal_end(SignalEnd end) {
  if (end == SignalEnd::HangUp) {
    g_flags.hang_up = 1;
  } else if (end == SignalEnd::Terminate) {
    g_flags.terminate = 1;
  } else {
    return;
  }
  // Woken only after the flag is set, so a wait that ends finds it.
  wake_signal_waits();
}

void run_emergency_restores() {
  for (EmergencyRestore restore : g_restore) {
    if (restore) restore();
  }
}

SignalEnd pending_signal_end() {
  // A hang-up wins when both flags are set.
  if (g_flags.hang_up) return SignalEnd::HangUp;
  if (g_flags.terminate) return SignalEnd::Terminate;
  return SignalEnd::None;
}

void clear_signal_flags() {
  g_flags.hang_up = 0;
  g_flags.terminate = 0;
  forget_signal_wake();
}

void set_emergency_restore(int slot, EmergencyRestore restore) {
  // A slot outside 0 to 2 is ignored; nullptr empties one.
  if (slot >= 0 && slot < 3) g_restore[slot] = restore;
}

}  // namespace kram::port
