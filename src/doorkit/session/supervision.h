// The kit's watch over the visit, run inside its operations: signals, the carrier, the time
// limit, the caller's silence, the door's own waits, the status line; and the one way the kit
// ends the program.
#pragma once

#include <cstdint>
#include <string>

#include "doorkit/kit_values.h"
#include "doorkit/sysop/local_screen.h"

namespace kram::doorkit {

inline constexpr int kSupervisionIntervalMs = 250;

struct WatchState {
  std::int64_t start_ms = 0;
  std::int64_t time_limit_ms = minutes_to_ms(60);  // from start_ms
  int inactivity_seconds = kDefaultInactivitySeconds;
  std::int64_t last_key_ms = 0;
  int own_waits = 0;  // the door's own waits under way: the caller's silence is not counted
  std::int64_t own_wait_start_ms = 0;
  std::int64_t last_pass_ms = 0;
  std::int64_t last_status_ms = 0;
  std::string status_text = "kram door kit";
  StatusStyle status_style = StatusStyle::Standard;
};

// One supervision pass: reads input (waiting up to wait_ms for it) into the key queue, then
// checks signals, the carrier, the time limit and inactivity, and redraws the status line.
// It may end the program.
void supervision_pass(int wait_ms);
// Runs a pass only when the 250 ms interval has passed since the last one.
void supervise_if_due();
// How long a wait for the caller's keys may last before a pass has something to do: the time
// limit's end, the inactivity time-out's and, with the local screen open, the status line's
// next refresh; 0 when one is due already.
int watch_wait_ms();

// The door's own waits (for a held file), which may nest: from the first begin to the last
// end the inactivity watch rests, and afterwards the time spent is not counted as silence.
void begin_own_wait();
void end_own_wait();

// Ends the program with the code of a signal that came in (SIGHUP 2, the others 6), if any;
// works before the kit has started too.
void end_if_signalled();

// Minutes the caller has left (rounded down; negative when over).
int minutes_left();
// Changes the time limit by delta minutes (the sysop's keys).
void adjust_time_limit(int delta_minutes);
// The time limit, inactivity and supervision clocks start now.
void begin_kit_clocks();

// Ends the program with code: restores the terminal, the socket's flags and the local screen,
// closes the line (ending the call only when hang_up) and exits.
[[noreturn]] void end_program(int code, bool hang_up = false);

}  // namespace kram::doorkit
