/*
 * Signal handlers leave their request in flags that ordinary code polls later. A flag stays set
 * until clear_signal_flags, so repeated signals merge into one.
 */
#include "doorkit/signals.h"

#include <csignal>

namespace kram::doorkit {
namespace {

volatile std::sig_atomic_t g_hang_up = 0;
volatile std::sig_atomic_t g_terminate = 0;
EmergencyRestore g_restore[3] = {nullptr, nullptr, nullptr};

}  // namespace

void note_signal_end(SignalEnd end) {
  if (end == SignalEnd::HangUp) {
    g_hang_up = 1;
  } else if (end == SignalEnd::Terminate) {
    g_terminate = 1;
  }
}

void run_emergency_restores() {
  for (EmergencyRestore restore : g_restore) {
    if (restore) restore();
  }
}

SignalEnd pending_signal_end() {
  // Hang-up is tested first and wins when both flags are set.
  if (g_hang_up) return SignalEnd::HangUp;
  if (g_terminate) return SignalEnd::Terminate;
  return SignalEnd::None;
}

void clear_signal_flags() {
  g_hang_up = 0;
  g_terminate = 0;
}

void set_emergency_restore(int slot, EmergencyRestore restore) {
  // A slot outside 0 to 2 is ignored; passing nullptr empties a slot.
  if (slot >= 0 && slot < 3) g_restore[slot] = restore;
}

}  // namespace kram::doorkit
