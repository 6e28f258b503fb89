// The kit's running state, behind the kit_* operations of doorkit/kit.h. Internal to the kit:
// only sources in doorkit/ include this header (the build checks it).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "doorkit/kit.h"
#include "doorkit/line/connection.h"
#include "doorkit/line/key_queue.h"
#include "doorkit/line/key_sequences.h"
#include "doorkit/sysop/local_screen.h"
#include "doorkit/sysop/sysop_channel.h"
#include "doorkit/terminal/terminal_encoder.h"

namespace kram::doorkit {

inline constexpr int kSupervisionIntervalMs = 250;

// Settings the module hands over before kit_start.
struct KitSettings {
  std::string program_name;
  std::string door_config_path;  // read during kit_start when read_door_config is on
  bool read_door_config = false;
  bool personalities = false;
  bool force_local = false;
  bool read_drop_file = true;
  std::string caller_name;  // local mode; empty: ask on the local screen
};

KitSettings& kit_settings();

struct KitState {
  KitSettings settings;
  bool started = false;
  std::unique_ptr<Connection> line;
  TerminalEncoder encoder;
  KeyQueue keys;
  // Each input keeps its own account, so that the sysop's keys cannot split the caller's
  // sequence or join one of their own to it.
  KeySequences line_sequences;
  KeySequences local_sequences;
  char colour_delimiter = '`';
  std::string status_text = "kram door kit";
  std::string caller_name;
  StatusStyle status_style = StatusStyle::Standard;
  bool utf8_out = false;        // the caller's line gets UTF-8 in place of CP437
  bool local_keyboard = false;  // a terminal on standard input apart from the caller's line
  bool ansi_marked = false;
  bool rip_marked = false;
  bool input_ended = false;  // end of input or hang-up seen on the line
  bool line_dead = false;    // a write failed: nothing more reaches the caller
  std::string pending_out;   // bytes for the line not yet written
  std::int64_t start_ms = 0;
  std::int64_t time_limit_ms = minutes_to_ms(60);  // from start_ms
  int inactivity_seconds = kDefaultInactivitySeconds;
  std::int64_t last_key_ms = 0;
  int own_waits = 0;  // the door's own waits under way: the caller's silence is not counted
  std::int64_t own_wait_start_ms = 0;
  std::int64_t last_pass_ms = 0;
  std::int64_t last_status_ms = 0;
  std::function<void(int)> exit_hook;
  SysopChannel sysop;
};

KitState& kit_state();
// The sysop's channel of this run, kept with the kit's state: the kit's end writes the last
// line. The module reaches it through the kit_* operations of doorkit/kit.h.
SysopChannel& kit_sysop();

// Starts the kit from its settings: drop file, door configuration, the line.
void start_kit();

// Text in CP437: tracked by the encoder, sent (as UTF-8 where the caller wants it) and shown
// on the local screen.
void show_text(std::string_view text);
// Attribute, repeat and clear-to-end-of-line in the caller's terminal's own codes; the local
// screen gets the same in ANSI. An attribute on a plain terminal changes nothing anywhere.
void show_attribute(int attribute);
void show_repeat(char c, std::uint8_t count);
void show_clear_line();
// Bytes for the caller's terminal alone, as they stand (the probes).
void send_raw(std::string_view bytes);
// Writes what the kit holds back for the line. Output is gathered between waits, so a
// screen reaches the caller in a few writes instead of one system call per colour change;
// every wait (a pass, a probe, a sleep) and the end write it out first.
void flush_output();

// One supervision pass: reads input (waiting up to wait_ms for it) into the key queue, then
// checks signals, the carrier, the time limit and inactivity, and redraws the status line.
// It may end the program.
void supervision_pass(int wait_ms);
// Runs a pass only when the 250 ms interval has passed since the last one.
void supervise_if_due();
// Waits up to wait_ms for input and appends it to raw without touching the key queue (the
// terminal probes); a line that has gone is noted for the next pass.
void receive_raw(std::string& raw, int wait_ms);
// Drops the key queue and whatever the line holds that has not been read.
void discard_input();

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

// Ends the program with code: restores the terminal, the socket's flags and the local screen,
// closes the line (ending the call only when hang_up) and exits.
[[noreturn]] void end_program(int code, bool hang_up = false);

// Back to the program-start state, the exit hook kept (the test hooks build on it).
void reset_kit_state();
// The time limit, inactivity and supervision clocks start now.
void begin_kit_clocks();

}  // namespace kram::doorkit
