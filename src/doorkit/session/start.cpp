#include "doorkit/session/start.h"

#include <string>
#include <string_view>

#include "doorkit/bbs_files/door_config.h"
#include "doorkit/bbs_files/drop_file.h"
#include "doorkit/line/console_connection.h"
#include "doorkit/line/socket_connection.h"
#include "doorkit/session/kit_state.h"
#include "kram_version.h"
#include "port/console.h"
#include "port/signals.h"
#include "port/stream.h"

namespace kram::doorkit {
namespace {

constexpr std::string_view kNoDoorInfo = "Unable to read door information (drop) file.";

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

// The caller sees the one message the kit has always shown; the sysop learns which file it
// was and why, and the exit code tells the two files apart.
[[noreturn]] void fail_no_door_info(int code, std::string_view problem) {
  kit_state().sysop.error(problem);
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
                std::string(emulation) + ", charset " + (k.out.utf8 ? "UTF-8" : "CP437"));
}

// The local default for a caller without a name: ask at the console.
std::string ask_local_name() {
  KitState& k = kit_state();
  show_text("\r\nPlease enter your name: ");
  std::string name;
  for (;;) {
    flush_output();  // the question and each letter typed, before waiting for the next key
    if (k.out.line_dead) end_program(kExitCarrierLost);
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
  KitState& k = kit_state();
  k.line = open_console_connection();
  k.sysop.set_caller_fds(k.line->input_fd(), port::kStdout);
  k.out.encoder = TerminalEncoder(TerminalKind::Ansi);
  k.caller.ansi_marked = true;
  // Only here, with the sysop's own terminal on the line, is the locale a safe guide.
  k.out.utf8 = port::stdout_is_terminal() && port::locale_is_utf8();
  k.caller.name = k.settings.caller_name;
  if (k.caller.name.empty()) k.caller.name = ask_local_name();
  k.sysop.set_caller(k.caller.name);
  log_start(k, "none (local mode)", "console", "ANSI");
}

void start_node() {
  KitState& k = kit_state();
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
  k.out.encoder = TerminalEncoder(kind_for(drop.emulation));
  k.caller.ansi_marked = drop.emulation != Emulation::Ascii;
  k.caller.rip_marked = drop.emulation == Emulation::Rip;
  k.out.utf8 = config.charset_utf8;
  k.caller.name = drop.caller_name;
  k.watch.time_limit_ms = minutes_to_ms(drop.time_left_minutes);
  k.watch.inactivity_seconds = config.inactivity_seconds > 0 ? config.inactivity_seconds : 0;
  k.watch.status_style =
      k.settings.personalities ? status_style_named(config.personality) : StatusStyle::Standard;
  k.sysop.set_caller(k.caller.name);
  log_start(k, drop_path, connection, emulation_name(drop.emulation));

  if (k.line->remote() && !k.line->uses_stdout() && port::stdout_is_terminal()) {
    local_screen_open(k.watch.status_style, port::screen_charset());
    // A terminal on standard input is the sysop's keyboard; anything else (a BBS may leave an
    // endless stream of NULs there) is never read.
    k.in.local_keyboard = k.line->input_fd() != port::kStdin && port::enter_raw_stdin();
  }
}

}  // namespace

void start_kit() {
  KitState& k = kit_state();
  if (k.started) return;
  k.started = true;
  port::install_kit_signals();
  port::install_fatal_restore();
  begin_kit_clocks();
  if (k.settings.force_local) {
    start_local();
  } else {
    start_node();
  }
  // The mirror begins with the local screen, knowing no attribute yet.
  k.out.mirror_encoder = TerminalEncoder(TerminalKind::Ansi);
  begin_kit_clocks();
}

}  // namespace kram::doorkit
