/*
 * Each pass flushes output, reads keys, then tests the reasons to end in a fixed order, so when
 * several hold at once the first gives the exit code. Timing rests on the shared WatchState, whose
 * stamps all come from the monotonic clock, and begin_kit_clocks must set them before limits mean
 * anything. Endings found here go through end_program, which does not return.
 */
#include "doorkit/session/supervision.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "doorkit/clock/clock.h"
#include "doorkit/session/kit_state.h"
#include "port/console.h"
#include "port/signals.h"

namespace kram::doorkit {
namespace {
constexpr int kStatusRefreshMs = 1000;
}  // namespace

void supervision_pass(int wait_ms) {
  KitState& k = kit_state();
  if (!k.line) return;
  flush_output();
  const bool typed = read_input(wait_ms);
  WatchState& watch = k.watch;
  // Taken after the read, which may have lasted wait_ms, so that the limits are judged by the
  // present time.
  const std::int64_t now = clock_monotonic_ms();
  watch.last_pass_ms = now;
  if (typed) watch.last_key_ms = now;

  end_if_signalled();
  // Keys the caller typed before hanging up are still read; a dead line ends at once.
  if (k.out.line_dead || (k.in.input_ended && k.in.keys.empty())) end_program(kExitCarrierLost);
  if (now - watch.start_ms >= watch.time_limit_ms) end_program(kExitTimeUp);
  if (watch.inactivity_seconds > 0 && watch.own_waits == 0 &&
      now - watch.last_key_ms >= watch.inactivity_seconds * 1000LL) {
    end_program(kExitInactivity);
  }
  if (local_screen_active() && now - watch.last_status_ms >= kStatusRefreshMs) {
    watch.last_status_ms = now;
    local_screen_status({k.caller.name, minutes_left(), watch.status_text});
  }
}

void supervise_if_due() {
  if (clock_monotonic_ms() - kit_state().watch.last_pass_ms >= kSupervisionIntervalMs) {
    supervision_pass(0);
  }
}

int watch_wait_ms() {
  const WatchState& watch = kit_state().watch;
  // These deadlines mirror the tests in supervision_pass; one that the pass did not act on would
  // stay overdue and make every later wait 0.
  std::int64_t due = watch.start_ms + watch.time_limit_ms;
  if (watch.inactivity_seconds > 0 && watch.own_waits == 0) {
    due = std::min<std::int64_t>(due, watch.last_key_ms + watch.inactivity_seconds * 1000LL);
  }
  if (local_screen_active()) {
    due = std::min<std::int64_t>(due, watch.last_status_ms + kStatusRefreshMs);
  }
  const std::int64_t left = due - clock_monotonic_ms();
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, std::numeric_limits<int>::max()));
}

void begin_own_wait() {
  WatchState& watch = kit_state().watch;
  if (watch.own_waits++ == 0) watch.own_wait_start_ms = clock_monotonic_ms();
}

void end_own_wait() {
  WatchState& watch = kit_state().watch;
  if (watch.own_waits == 0 || --watch.own_waits > 0) return;
  // Only the silence before the wait counts: a key typed during it starts afresh at its end.
  const std::int64_t now = clock_monotonic_ms();
  // With the last key at 1000 and a wait from 5000 to 65000, last_key_ms becomes 61000, keeping
  // the 4000 ms of earlier silence. A key at 20000 during the wait moves it to 65000, so silence
  // starts from zero.
  const std::int64_t from =
      watch.last_key_ms > watch.own_wait_start_ms ? watch.last_key_ms : watch.own_wait_start_ms;
  if (now > from) watch.last_key_ms += now - from;
}

void end_if_signalled() {
  switch (port::pending_signal_end()) {
    case port::SignalEnd::HangUp:
      end_program(kExitCarrierLost);
    case port::SignalEnd::Terminate:
      end_program(kExitEndedBySysop);
    case port::SignalEnd::None:
      break;
  }
}

int minutes_left() {
  const WatchState& watch = kit_state().watch;
  const std::int64_t left = watch.start_ms + watch.time_limit_ms - clock_monotonic_ms();
  // Division truncates toward zero, so the negative side is rounded by hand: 90000 ms gives 1, and
  // -1 ms gives -1 rather than 0.
  return static_cast<int>(left >= 0 ? left / 60000 : -((-left + 59999) / 60000));
}

void adjust_time_limit(int delta_minutes) {
  WatchState& watch = kit_state().watch;
  watch.time_limit_ms += minutes_to_ms(delta_minutes);
  watch.last_status_ms = 0;  // show the new time at the next pass
}

void begin_kit_clocks() {
  WatchState& watch = kit_state().watch;
  watch.start_ms = clock_monotonic_ms();
  watch.last_key_ms = watch.start_ms;
  watch.last_pass_ms = watch.start_ms;
  watch.last_status_ms = watch.start_ms;
}

void end_program(int code, bool hang_up) {
  KitState& k = kit_state();
  flush_output();
  k.sysop.end_event(code, exit_reason(code));
  if (k.exit_hook) k.exit_hook(code);
  local_screen_close();
  if (k.line) k.line->close_line(hang_up);
  port::restore_console();
  // Runs no destructors or atexit handlers, so the line and console must be put back explicitly
  // above.
  std::_Exit(code);
}

}  // namespace kram::doorkit
