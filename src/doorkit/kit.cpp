#include "doorkit/kit.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "doorkit/clock/clock.h"
#include "doorkit/session/kit_state.h"
#include "doorkit/session/start.h"
#include "doorkit/session/terminal_probe.h"
#include "doorkit/terminal/kit_format.h"
#include "port/signals.h"
#include "port/system_log.h"

namespace kram::doorkit {

namespace {
void ensure_started() {
  if (!kit_state().started) start_kit();
}

// Every output operation: the kit started, a supervision pass when one is due.
void before_output() {
  ensure_started();
  supervise_if_due();
}
}  // namespace

void kit_set_program_name(std::string_view name) {
  kit_settings().program_name = std::string(name);
}
void kit_use_door_config(std::string_view path) {
  kit_settings().door_config_path = std::string(path);
  kit_settings().read_door_config = true;
}
void kit_enable_personalities() {
  kit_settings().personalities = true;
}
void kit_force_local() {
  kit_settings().force_local = true;
}
void kit_skip_drop_file() {
  kit_settings().read_drop_file = false;
}
void kit_set_caller_name(std::string_view name) {
  kit_settings().caller_name = std::string(name);
}

void kit_set_time_limit_minutes(int minutes) {
  // From now on: the module sets it right after kit_start.
  auto& k = kit_state();
  k.watch.time_limit_ms = clock_monotonic_ms() - k.watch.start_ms + minutes_to_ms(minutes);
}
void kit_set_inactivity_timeout(int seconds) {
  kit_state().watch.inactivity_seconds = seconds;
}
void kit_set_colour_delimiter(char delimiter) {
  kit_state().out.colour_delimiter = delimiter;
}
void kit_set_status_text(std::string_view text) {
  kit_state().watch.status_text = std::string(text.substr(0, 79));
}

const std::string& kit_program_name() {
  return kit_settings().program_name;
}
const std::string& kit_caller_name() {
  return kit_state().caller.name;
}

bool kit_started() {
  return kit_state().started;
}

void kit_log_to(std::string_view path) {
  kit_sysop().log_to(std::string(path));
}
void kit_use_system_log() {
  kit_sysop().use_system_log(port::system_log);
}
void kit_set_node(int node) {
  kit_settings().node = node;
  kit_sysop().set_node(node);
}
void kit_log_event(std::string_view text) {
  kit_sysop().event(text);
}
void kit_log_end(int code, std::string_view reason) {
  kit_sysop().end_event(code, reason.empty() ? exit_reason(code) : reason);
}
void kit_sysop_error(std::string_view text) {
  kit_sysop().error(text);
}
void kit_sysop_warning(std::string_view about, std::string_view text) {
  kit_sysop().warning(about, text);
}

void kit_watch_signals() {
  port::install_kit_signals();
  kit_settings().signals_watched = true;
}

void kit_end_if_signalled() {
  end_if_signalled();
}

KitOwnWait::KitOwnWait() {
  begin_own_wait();
}

KitOwnWait::~KitOwnWait() {
  end_own_wait();
}

void kit_start() {
  ensure_started();
}

void kit_detect_terminal() {
  ensure_started();
  detect_terminal();
}

void kit_show(std::string_view text) {
  before_output();
  show_text(text);
}

void kit_printf(const char* format, ...) {
  before_output();
  va_list args;
  va_start(args, format);
  std::vector<FormatPiece> pieces = format_pieces(format, args, kit_state().out.colour_delimiter);
  va_end(args);
  for (const FormatPiece& piece : pieces) {
    if (piece.is_colour) {
      show_attribute(piece.attribute);
    } else {
      show_text(piece.text);
    }
  }
}

void kit_put_char(char c) {
  before_output();
  show_text(std::string_view(&c, 1));
}

void kit_repeat(char c, std::uint8_t count) {
  before_output();
  show_repeat(c, count);
}

void kit_set_colour(int foreground, int background) {
  kit_set_attribute(foreground + 16 * background);
}

void kit_set_attribute(int attribute) {
  before_output();
  if (attribute < 0) return;
  show_attribute(attribute);
}

char kit_get_key(bool wait) {
  ensure_started();
  auto& k = kit_state();
  // The call's first pass is the one that waits when no key is queued. Each wait lasts until
  // the watch has something to do, so an idle caller wakes the door only for that: keys, a
  // hang-up and signals end it sooner.
  supervision_pass(wait && k.in.keys.empty() ? watch_wait_ms() : 0);
  while (k.in.keys.empty() && wait) supervision_pass(watch_wait_ms());
  if (k.in.keys.empty()) return 0;
  return k.in.keys.pop();
}

void kit_flush_input() {
  ensure_started();
  discard_input();
  supervision_pass(0);
}

void kit_clear_line() {
  before_output();
  show_clear_line();
}

void kit_tick() {
  ensure_started();
  supervision_pass(kTickWaitMs);
}

void kit_sleep(std::int32_t milliseconds) {
  flush_output();  // what the caller is to read during the pause
  if (milliseconds <= 0) {
    clock_sleep_ms(milliseconds);
    return;
  }
  // The pause is the door's, not the caller's silence: a short inactivity time-out must not
  // end the visit on the farewell screen.
  KitOwnWait waiting;
  // One wait, which a signal ends at once: each wake-up costs the processor more than the
  // whole pause's work, and slices would only add them.
  clock_pause_ms(milliseconds);
  end_if_signalled();
}

void kit_finish(int errorlevel, bool hang_up) {
  ensure_started();
  end_program(errorlevel, hang_up);
}

}  // namespace kram::doorkit
