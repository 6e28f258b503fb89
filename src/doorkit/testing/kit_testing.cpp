/*
 * Fills in the shared KitState by hand so that the kit counts as started on the given line. The
 * exit hook lives in that same state.
 */
#include "doorkit/testing/kit_testing.h"

#include "doorkit/session/kit_state.h"

namespace kram::doorkit {

void start_for_test(std::unique_ptr<Connection> line, TerminalKind kind, std::string caller_name) {
  KitState& k = kit_state();
  k.started = true;
  k.line = std::move(line);
  // A new encoder starts at column 0 with its attribute unknown, whatever an earlier test sent.
  k.out.encoder = TerminalEncoder(kind);
  k.caller.ansi_marked = kind != TerminalKind::Plain;
  k.caller.name = std::move(caller_name);
  k.watch.inactivity_seconds = 0;
  begin_kit_clocks();
}

void reset_for_test() {
  reset_kit_state();
}

void set_exit_hook(std::function<void(int)> hook) {
  kit_state().exit_hook = std::move(hook);
}

}  // namespace kram::doorkit
