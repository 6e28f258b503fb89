#include "doorkit/session/input.h"

#include "doorkit/clock/clock.h"
#include "doorkit/session/kit_state.h"
#include "doorkit/sysop/local_screen.h"
#include "port/console.h"
#include "port/stream.h"

namespace kram::doorkit {
namespace {

// True when any of the keys is the caller's (not one of the sysop's own).
bool handle_local_keys(std::string_view typed) {
  KitState& k = kit_state();
  bool for_caller = false;
  for (char c : typed) {
    switch (sysop_key(c)) {
      case SysopKey::EndCall:
        end_program(kExitEndedBySysop);
      case SysopKey::GiveFive:
        adjust_time_limit(5);
        break;
      case SysopKey::TakeFive:
        adjust_time_limit(-5);
        break;
      case SysopKey::None:
        k.in.keys.push(std::string_view(&c, 1));
        for_caller = true;
        break;
    }
  }
  return for_caller;
}

// The wait for input is cut short when a held ESC's time runs out first, so that a lone ESC
// reaches the menu within the gap rather than at the end of a longer wait.
int input_wait(const InputState& in, int wait_ms, std::int64_t now) {
  int wait = wait_ms < 0 ? 0 : wait_ms;
  for (const KeySequences* s : {&in.line_sequences, &in.local_sequences}) {
    const int left = s->wait_left(now);
    if (left >= 0 && left < wait) wait = left;
  }
  return wait;
}

}  // namespace

bool read_input(int wait_ms) {
  KitState& k = kit_state();
  InputState& in = k.in;
  if (in.input_ended || k.out.line_dead) return false;
  wait_ms = input_wait(in, wait_ms, clock_monotonic_ms());
  ReadStatus status;
  std::string received;
  std::string typed;
  if (in.local_keyboard && k.line->input_fd() >= 0) {
    if (!port::wait_line_or_keyboard(k.line->input_fd(), wait_ms)) in.input_ended = true;
    status = k.line->receive(received, 0);
    if (port::read_some(port::kStdin, typed, 0) == ReadStatus::HangUp) {
      in.local_keyboard = false;
      port::restore_console();
    }
  } else {
    status = k.line->receive(received, wait_ms);
  }
  const std::int64_t now = clock_monotonic_ms();
  std::string keys;
  in.line_sequences.feed(received, now, keys);
  if (status == ReadStatus::HangUp) {
    in.input_ended = true;
    in.line_sequences.release(keys);  // nothing more can complete what is held
  } else {
    in.line_sequences.settle(now, keys);
  }
  in.keys.push(keys);
  std::string local;
  in.local_sequences.feed(typed, now, local);
  in.local_sequences.settle(now, local);
  const bool local_typed = handle_local_keys(local);
  return !received.empty() || local_typed;
}

void receive_raw(std::string& raw, int wait_ms) {
  KitState& k = kit_state();
  flush_output();
  if (!k.line || k.in.input_ended || k.out.line_dead) return;
  if (k.line->receive(raw, wait_ms) == ReadStatus::HangUp) k.in.input_ended = true;
}

void discard_input() {
  KitState& k = kit_state();
  k.in.keys.clear();
  k.in.line_sequences.clear();
  k.in.local_sequences.clear();
  std::string dropped;
  for (int i = 0; i < 64 && k.line && !k.in.input_ended && !k.out.line_dead; ++i) {
    const std::size_t before = dropped.size();
    receive_raw(dropped, 0);
    if (dropped.size() == before) break;
  }
}

}  // namespace kram::doorkit
