/*
 * Holds the process's one KitState, which the accessors hand out by reference.
 */
#include "doorkit/session/kit_state.h"

#include "port/signals.h"

namespace kram::doorkit {
namespace {
KitState g_kit;
}  // namespace

KitState& kit_state() {
  return g_kit;
}

KitSettings& kit_settings() {
  return g_kit.settings;
}

SysopChannel& kit_sysop() {
  return g_kit.sysop;
}

void reset_kit_state() {
  auto hook = std::move(g_kit.exit_hook);
  // Assigned in place, so references already handed out stay valid, though the old line is
  // destroyed.
  g_kit = KitState{};
  g_kit.exit_hook = std::move(hook);
  port::clear_signal_flags();
}

}  // namespace kram::doorkit
