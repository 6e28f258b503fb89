/*
 * Holds the kit's single running state and carries it from start to end. Output goes through
 * send_bytes and input through supervision_pass, which fills the key queue and checks the line,
 * time limit and inactivity. Both leave through end_program, so the console is restored on each of
 * these ways out.
 */
#include "doorkit/kit_state.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "doorkit/clock.h"
#include "doorkit/console_connection.h"

namespace kram::doorkit {
namespace {
KitState g_kit;
}

KitState& kit_state() { return g_kit; }
KitSettings& kit_settings() { return g_kit.settings; }

void start_kit() {
  KitState& k = g_kit;
  if (k.started) return;
  k.started = true;
  // Node mode (drop file, door configuration, socket) is built by the door kit work; until
  // then every start is a local one.
  k.line = open_console_connection();
  k.encoder = TerminalEncoder(TerminalKind::Ansi);
  k.caller_name = k.settings.caller_name;
  k.start_ms = clock_monotonic_ms();
  k.last_key_ms = k.start_ms;
  k.last_pass_ms = k.start_ms;
}

void send_bytes(std::string_view bytes) {
  KitState& k = g_kit;
  if (!k.line) return;
  if (!k.line->send(bytes)) end_program(kExitCarrierLost);
}

void supervision_pass(int wait_ms) {
  KitState& k = g_kit;
  // Noted before the wait, so the 250 ms run from the start of a pass.
  k.last_pass_ms = clock_monotonic_ms();
  if (!k.line) return;
  const ReadStatus status = k.line->receive(k.keys, wait_ms);
  // Keys already queued keep the program running after a hang-up until they are used up.
  if (status == ReadStatus::HangUp && k.keys.empty()) end_program(kExitCarrierLost);
  const std::int64_t now = clock_monotonic_ms();
  if (status == ReadStatus::Data) k.last_key_ms = now;
  if (k.time_limit_ms > 0 && now - k.start_ms >= k.time_limit_ms) end_program(kExitTimeUp);
  if (k.inactivity_seconds > 0 && now - k.last_key_ms >= k.inactivity_seconds * 1000LL) {
    end_program(kExitInactivity);
  }
}

void supervise_if_due() {
  if (clock_monotonic_ms() - g_kit.last_pass_ms >= 250) supervision_pass(0);
}

void end_program(int code) {
  if (g_kit.exit_hook) g_kit.exit_hook(code);
  restore_console();
  // _Exit does not flush stdio buffers, so this must come first.
  std::fflush(stdout);
  std::_Exit(code);
}

void start_for_test(std::unique_ptr<Connection> line, TerminalKind kind,
                    std::string caller_name) {
  KitState& k = g_kit;
  k.started = true;
  k.line = std::move(line);
  k.encoder = TerminalEncoder(kind);
  k.caller_name = std::move(caller_name);
  k.start_ms = clock_monotonic_ms();
  k.last_key_ms = k.start_ms;
  k.last_pass_ms = k.start_ms;
  k.inactivity_seconds = 0;
}

void reset_for_test() {
  // The hook is carried over the reset, which clears everything else.
  auto hook = std::move(g_kit.exit_hook);
  g_kit = KitState{};
  g_kit.exit_hook = std::move(hook);
}

void set_exit_hook(std::function<void(int)> hook) { g_kit.exit_hook = std::move(hook); }

}  // namespace kram::doorkit
