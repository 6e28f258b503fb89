#include "doorkit/session/start.h"

#include <string>
#include <string_view>

#include "doorkit/bbs_files/door_config.h"
#include "doorkit/bbs_files/drop_file.h"
#include "doorkit/line/console_connection.h"
#include "doorkit/line/socket_connection.h"
#include "doorkit/session/kit_state.h"
#include "doorkit/session/start_check.h"
#include "kram_version.h"
#include "port/console.h"
#include "port/paths.h"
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

// A keyword the door does not know is ignored, as ever; the sysop hears of the typo, which
// otherwise shows only as a default taken or a drop file not found.
void warn_unknown_keywords(KitState& k, const DoorConfig& config) {
  const std::string path = port::full_path(k.settings.door_config_path);
  for (const DoorConfigLine& line : config.lines) {
    if (!line.known.empty()) continue;
    const std::string where = "line " + std::to_string(line.number) + " of " + path;
    k.sysop.warning(where, where + ": " + unknown_keyword_problem(line));
  }
}

// A door configuration copied from another node names that node's drop-file folder: the
// visit would serve another node's caller without a word.
void warn_other_node(KitState& k, const DropFile& drop, const DoorConfig& config) {
  if (!drop.info.node_given || drop.info.node == k.settings.node) return;
  k.sysop.warning(drop.path, other_node_problem(drop, k.settings.node, config,
                                                port::full_path(k.settings.door_config_path)));
}

void start_node() {
  KitState& k = kit_state();
  DoorConfig config;
  if (k.settings.read_door_config) {
    port::Result<DoorConfig> read = read_door_config(k.settings.door_config_path);
    if (!read) fail_no_door_info(kExitNoDoorConfig, read.failure().problem);
    config = *read;
    if (config.log_file) k.sysop.log_to(*config.log_file);
    warn_unknown_keywords(k, config);
  }
  DropInfo drop;
  std::string drop_path = "none";
  if (k.settings.read_drop_file) {
    port::Result<DropFile> read = load_drop_file(drop_folder(config));
    if (!read) fail_no_door_info(kExitNoDoorInfo, read.failure().problem);
    warn_other_node(k, *read, config);
    drop = read->info;
    drop_path = read->path;
  }

  const LineChoice choice =
      choose_line(config, drop, drop.line == LineKind::Telnet && is_stream_socket(drop.handle));
  switch (choice) {
    case LineChoice::Stdio:
      k.line = open_stdio_connection();
      break;
    case LineChoice::Console:
      k.line = open_console_connection();
      break;
    case LineChoice::Socket:
      k.line = open_socket_connection(drop.handle);
      break;
  }
  const std::string_view connection = line_choice_name(choice);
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
  if (!k.settings.signals_watched) port::install_kit_signals();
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
