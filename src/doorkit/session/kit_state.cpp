#include "doorkit/session/kit_state.h"

#include <cstdio>
#include <cstdlib>

#include "doorkit/bbs_files/door_config.h"
#include "doorkit/bbs_files/drop_file.h"
#include "doorkit/clock/clock.h"
#include "doorkit/line/console_connection.h"
#include "doorkit/line/socket_connection.h"
#include "doorkit/text/cp437.h"
#include "kram_version.h"
#include "port/signals.h"
#include "port/stream.h"

namespace kram::doorkit {
namespace {

KitState g_kit;
// The local screen speaks ANSI whatever the caller's terminal does, so the mirror keeps its
// own account of the attribute.
TerminalEncoder g_mirror_encoder(TerminalKind::Ansi);

constexpr std::string_view kNoDoorInfo = "Unable to read door information (drop) file.";
constexpr int kStatusRefreshMs = 1000;

TerminalKind kind_for(Emulation emulation) {
  switch (emulation) {
    case Emulation::Ascii:
      return TerminalKind::Plain;
    case Emulation::Avatar:
      return TerminalKind::Avatar;
    case Emulation::Ansi:
    case Emulation::Rip:
      return TerminalKind::Ansi;
  }
  return TerminalKind::Ansi;
}

void begin_clocks(KitState& k) {
  k.start_ms = clock_monotonic_ms();
  k.last_key_ms = k.start_ms;
  k.last_pass_ms = k.start_ms;
  k.last_status_ms = k.start_ms;
}

// The caller sees the one message the kit has always shown; the sysop learns which file it
// was and why, and the exit code tells the two files apart.
[[noreturn]] void fail_no_door_info(int code, std::string_view problem) {
  g_kit.sysop.error(problem);
  port::write_all(port::kStdout, std::string(kNoDoorInfo) + "\r\n");
  end_program(code);
}

std::string_view emulation_name(Emulation emulation) {
  switch (emulation) {
    case Emulation::Ascii:
      return "ASCII";
    case Emulation::Ansi:
      return "ANSI";
    case Emulation::Avatar:
      return "AVATAR";
    case Emulation::Rip:
      return "RIP";
  }
  return "ANSI";
}

void log_start(KitState& k, std::string_view drop, std::string_view connection,
               std::string_view emulation) {
  k.sysop.event("start: kram " + std::string(kVersion) + ", drop file " + std::string(drop) +
                ", connection " + std::string(connection) + ", emulation " +
                std::string(emulation) + ", charset " + (k.utf8_out ? "UTF-8" : "CP437"));
}

// The local default for a caller without a name: ask at the console.
std::string ask_local_name() {
  KitState& k = g_kit;
  show_text("\r\nPlease enter your name: ");
  std::string name;
  for (;;) {
    flush_output();  // the question and each letter typed, before waiting for the next key
    if (k.line_dead) end_program(kExitCarrierLost);
    std::string got;
    const ReadStatus status = k.line->receive(got, 100);
    if (status == ReadStatus::HangUp && got.empty()) end_program(kExitCarrierLost);
    if (port::pending_signal_end() != port::SignalEnd::None) supervision_pass(0);
    for (char c : got) {
      if ((c == '\r' || c == '\n') && !name.empty()) {
        show_text("\r\n");
        return name;
      }
      if ((c == '\b' || c == 127) && !name.empty()) {
        name.pop_back();
        show_text("\b \b");
      } else if (static_cast<unsigned char>(c) >= 32 && c != 127 &&
                 name.size() < kCallerNameLength) {
        name.push_back(c);
        show_text(std::string_view(&c, 1));
      }
    }
  }
}

void start_local() {
  KitState& k = g_kit;
  k.line = open_console_connection();
  k.sysop.set_caller_fds(k.line->input_fd(), port::kStdout);
  k.encoder = TerminalEncoder(TerminalKind::Ansi);
  k.ansi_marked = true;
  // Only here, with the sysop's own terminal on the line, is the locale a safe guide.
  k.utf8_out = port::stdout_is_terminal() && port::locale_is_utf8();
  k.caller_name = k.settings.caller_name;
  if (k.caller_name.empty()) k.caller_name = ask_local_name();
  k.sysop.set_caller(k.caller_name);
  log_start(k, "none (local mode)", "console", "ANSI");
}

void start_node() {
  KitState& k = g_kit;
  DoorConfig config;
  if (k.settings.read_door_config) {
    port::Result<DoorConfig> read = read_door_config(k.settings.door_config_path);
    if (!read) fail_no_door_info(kExitNoDoorConfig, read.failure().problem);
    config = *read;
    k.sysop.open_log(config.log_file);
  }
  DropInfo drop;
  std::string drop_path = "none";
  if (k.settings.read_drop_file) {
    port::Result<DropFile> read = load_drop_file(config.bbs_dir.empty() ? "." : config.bbs_dir);
    if (!read) fail_no_door_info(kExitNoDoorInfo, read.failure().problem);
    drop = read->info;
    drop_path = read->path;
  }

  std::string_view connection = "standard input and output";
  if (config.connection_stdio) {
    k.line = open_stdio_connection();
  } else if (drop.line == LineKind::Local) {
    k.line = open_console_connection();
    connection = "console";
  } else if (drop.line == LineKind::Telnet && is_stream_socket(drop.handle)) {
    k.line = open_socket_connection(drop.handle);
    connection = "telnet socket";
  } else {
    // No usable socket (some BBSes write -1 for doors they connect through standard input
    // and output), or a serial line, which reaches a Linux door only that way.
    k.line = open_stdio_connection();
  }
  k.sysop.set_caller_fds(k.line->input_fd(),
                         k.line->uses_stdout() ? port::kStdout : k.line->input_fd());
  k.encoder = TerminalEncoder(kind_for(drop.emulation));
  k.ansi_marked = drop.emulation != Emulation::Ascii;
  k.rip_marked = drop.emulation == Emulation::Rip;
  k.utf8_out = config.charset_utf8;
  k.caller_name = drop.caller_name;
  k.time_limit_ms = minutes_to_ms(drop.time_left_minutes);
  k.inactivity_seconds = config.inactivity_seconds > 0 ? config.inactivity_seconds : 0;
  k.status_style =
      k.settings.personalities ? status_style_named(config.personality) : StatusStyle::Standard;
  k.sysop.set_caller(k.caller_name);
  log_start(k, drop_path, connection, emulation_name(drop.emulation));

  if (k.line->remote() && !k.line->uses_stdout() && port::stdout_is_terminal()) {
    local_screen_open(k.status_style, port::locale_is_utf8());
    // A terminal on standard input is the sysop's keyboard; anything else (a BBS may leave an
    // endless stream of NULs there) is never read.
    k.local_keyboard = k.line->input_fd() != port::kStdin && port::enter_raw_stdin();
  }
}

constexpr std::size_t kOutputChunk = 8192;

void send_on_line(std::string_view bytes) {
  KitState& k = g_kit;
  if (bytes.empty() || !k.line || k.line_dead) return;
  k.pending_out.append(bytes);
  if (k.pending_out.size() >= kOutputChunk) {
    flush_output();
    if (k.line_dead) supervision_pass(0);
  }
}

// True when any of the keys is the caller's (not one of the sysop's own).
bool handle_local_keys(std::string_view typed) {
  KitState& k = g_kit;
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
        k.keys.push(std::string_view(&c, 1));
        for_caller = true;
        break;
    }
  }
  return for_caller;
}

// The wait for input is cut short when a held ESC's time runs out first, so that a lone ESC
// reaches the menu within the gap rather than at the end of a longer wait.
int input_wait(const KitState& k, int wait_ms, std::int64_t now) {
  int wait = wait_ms < 0 ? 0 : wait_ms;
  for (const KeySequences* s : {&k.line_sequences, &k.local_sequences}) {
    const int left = s->wait_left(now);
    if (left >= 0 && left < wait) wait = left;
  }
  return wait;
}

// Reads what input there is, waiting up to wait_ms; true when a key for the caller came in
// (telnet commands and the sysop's own keys do not count).
bool read_input(int wait_ms) {
  KitState& k = g_kit;
  if (k.input_ended || k.line_dead) return false;
  wait_ms = input_wait(k, wait_ms, clock_monotonic_ms());
  ReadStatus status;
  std::string received;
  std::string typed;
  if (k.local_keyboard && k.line->input_fd() >= 0) {
    if (!port::wait_line_or_keyboard(k.line->input_fd(), wait_ms)) k.input_ended = true;
    status = k.line->receive(received, 0);
    if (port::read_some(port::kStdin, typed, 0) == ReadStatus::HangUp) {
      k.local_keyboard = false;
      port::restore_console();
    }
  } else {
    status = k.line->receive(received, wait_ms);
  }
  const std::int64_t now = clock_monotonic_ms();
  std::string keys;
  k.line_sequences.feed(received, now, keys);
  if (status == ReadStatus::HangUp) {
    k.input_ended = true;
    k.line_sequences.release(keys);  // nothing more can complete what is held
  } else {
    k.line_sequences.settle(now, keys);
  }
  k.keys.push(keys);
  std::string local;
  k.local_sequences.feed(typed, now, local);
  k.local_sequences.settle(now, local);
  const bool local_typed = handle_local_keys(local);
  return !received.empty() || local_typed;
}

}  // namespace

KitState& kit_state() {
  return g_kit;
}
SysopChannel& kit_sysop() {
  return g_kit.sysop;
}
KitSettings& kit_settings() {
  return g_kit.settings;
}

void start_kit() {
  KitState& k = g_kit;
  if (k.started) return;
  k.started = true;
  port::install_kit_signals();
  port::install_fatal_restore();
  begin_clocks(k);
  if (k.settings.force_local) {
    start_local();
  } else {
    start_node();
  }
  g_mirror_encoder = TerminalEncoder(TerminalKind::Ansi);
  begin_clocks(k);
}

void show_text(std::string_view text) {
  KitState& k = g_kit;
  k.encoder.note_text(text);
  local_screen_mirror(text, true);
  send_on_line(k.utf8_out ? cp437_to_utf8(text) : std::string(text));
}

void show_attribute(int attribute) {
  KitState& k = g_kit;
  if (k.encoder.kind() == TerminalKind::Plain) return;
  local_screen_mirror(g_mirror_encoder.set_attribute(attribute), false);
  send_on_line(k.encoder.set_attribute(attribute));
}

void show_repeat(char c, std::uint8_t count) {
  KitState& k = g_kit;
  if (count == 0) return;
  // The repeat code carries the character as a raw byte, which a UTF-8 caller cannot take.
  if (k.encoder.kind() != TerminalKind::Avatar || k.utf8_out) {
    show_text(std::string(count, c));
    return;
  }
  const std::string copies(count, c);
  g_mirror_encoder.note_text(copies);
  local_screen_mirror(copies, true);
  send_on_line(k.encoder.repeat(c, count));
}

void show_clear_line() {
  KitState& k = g_kit;
  local_screen_mirror("\x1b[K", false);
  // Plain terminals get spaces and as many backspaces, which leave the column where it was.
  send_on_line(k.encoder.clear_line());
}

void send_raw(std::string_view bytes) {
  send_on_line(bytes);
}

void flush_output() {
  KitState& k = g_kit;
  if (k.pending_out.empty()) return;
  std::string bytes;
  bytes.swap(k.pending_out);
  if (k.line && !k.line_dead && !k.line->send(bytes)) k.line_dead = true;
}

void receive_raw(std::string& raw, int wait_ms) {
  KitState& k = g_kit;
  flush_output();
  if (!k.line || k.input_ended || k.line_dead) return;
  if (k.line->receive(raw, wait_ms) == ReadStatus::HangUp) k.input_ended = true;
}

void discard_input() {
  KitState& k = g_kit;
  k.keys.clear();
  k.line_sequences.clear();
  k.local_sequences.clear();
  std::string dropped;
  for (int i = 0; i < 64 && k.line && !k.input_ended && !k.line_dead; ++i) {
    const std::size_t before = dropped.size();
    receive_raw(dropped, 0);
    if (dropped.size() == before) break;
  }
}

void supervision_pass(int wait_ms) {
  KitState& k = g_kit;
  if (!k.line) return;
  flush_output();
  const bool typed = read_input(wait_ms);
  const std::int64_t now = clock_monotonic_ms();
  k.last_pass_ms = now;
  if (typed) k.last_key_ms = now;

  end_if_signalled();
  // Keys the caller typed before hanging up are still read; a dead line ends at once.
  if (k.line_dead || (k.input_ended && k.keys.empty())) end_program(kExitCarrierLost);
  if (now - k.start_ms >= k.time_limit_ms) end_program(kExitTimeUp);
  if (k.inactivity_seconds > 0 && k.own_waits == 0 &&
      now - k.last_key_ms >= k.inactivity_seconds * 1000LL) {
    end_program(kExitInactivity);
  }
  if (local_screen_active() && now - k.last_status_ms >= kStatusRefreshMs) {
    k.last_status_ms = now;
    local_screen_status({k.caller_name, minutes_left(), k.status_text});
  }
}

void supervise_if_due() {
  if (clock_monotonic_ms() - g_kit.last_pass_ms >= kSupervisionIntervalMs) supervision_pass(0);
}

void begin_own_wait() {
  KitState& k = g_kit;
  if (k.own_waits++ == 0) k.own_wait_start_ms = clock_monotonic_ms();
}

void end_own_wait() {
  KitState& k = g_kit;
  if (k.own_waits == 0 || --k.own_waits > 0) return;
  // Only the silence before the wait counts: a key typed during it starts afresh at its end.
  const std::int64_t now = clock_monotonic_ms();
  const std::int64_t from =
      k.last_key_ms > k.own_wait_start_ms ? k.last_key_ms : k.own_wait_start_ms;
  if (now > from) k.last_key_ms += now - from;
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
  const KitState& k = g_kit;
  const std::int64_t left = k.start_ms + k.time_limit_ms - clock_monotonic_ms();
  return static_cast<int>(left >= 0 ? left / 60000 : -((-left + 59999) / 60000));
}

void adjust_time_limit(int delta_minutes) {
  g_kit.time_limit_ms += minutes_to_ms(delta_minutes);
  g_kit.last_status_ms = 0;  // show the new time at the next pass
}

void end_program(int code, bool hang_up) {
  flush_output();
  g_kit.sysop.end_event(code, exit_reason(code));
  if (g_kit.exit_hook) g_kit.exit_hook(code);
  local_screen_close();
  if (g_kit.line) g_kit.line->close_line(hang_up);
  port::restore_console();
  std::_Exit(code);
}

void reset_kit_state() {
  auto hook = std::move(g_kit.exit_hook);
  g_kit = KitState{};
  g_kit.exit_hook = std::move(hook);
  g_mirror_encoder = TerminalEncoder(TerminalKind::Ansi);
  port::clear_signal_flags();
}

void begin_kit_clocks() {
  begin_clocks(g_kit);
}

}  // namespace kram::doorkit
