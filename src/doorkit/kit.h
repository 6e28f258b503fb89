// The door kit's public face: the operations the module uses. Each first starts the kit when
// kit_start has not run yet; output operations run a supervision pass at most every 250 ms, and any
// operation may end the program (lost carrier, time used up, inactivity, sysop, SIGHUP/SIGTERM).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doorkit/kit_values.h"
#include "port/printf_check.h"

namespace kram::doorkit {

// Settings, handed over before kit_start.
void kit_set_program_name(std::string_view name);
void kit_use_door_config(std::string_view path);  // switches the reader of door configs on
void kit_enable_personalities();
void kit_force_local();
void kit_skip_drop_file();
void kit_set_caller_name(std::string_view name);

// Settings made after kit_start (starting gives them the kit's defaults).
void kit_set_time_limit_minutes(int minutes);
void kit_set_inactivity_timeout(int seconds);  // 0: off
void kit_set_colour_delimiter(char delimiter);
void kit_set_status_text(std::string_view text);  // at most 79 characters kept

// Whether kit_start has run: before it only the local console hears the program, and a wait
// for a held file must not start the kit with its settings still unset.
bool kit_started();

// Signals end the program with their exit codes from the moment this is called, before the
// kit starts too: SIGHUP 2, SIGTERM, SIGINT and SIGQUIT 6.
void kit_watch_signals();
// Ends the program at once when such a signal has come in; starts nothing.
void kit_end_if_signalled();

// The door's own wait for something it needs (a file another node holds): for as long as one
// lasts the caller's silence is not counted toward the inactivity time-out.
class KitOwnWait {
 public:
  KitOwnWait();
  ~KitOwnWait();
  KitOwnWait(const KitOwnWait&) = delete;
  KitOwnWait& operator=(const KitOwnWait&) = delete;
};

// What the module reads back.
const std::string& kit_program_name();
const std::string& kit_caller_name();

// What the sysop is told apart from the caller: errors and warnings on standard error (when
// it is not the caller's line) and in the log, events (start, trades, waits, end) in the log
// alone; errors, and whatever the log cannot take, in the system log as well once
// kit_use_system_log has been called. A warning is given once per visit for each file it is
// about. All of these work before kit_start as well: the kit's start and end add their own
// lines, and LogFile in the door configuration moves the log as the kit reads it.
void kit_log_to(std::string_view path);  // empty: no log
void kit_use_system_log();
// The node of the command line: the log's lines name it, and a drop file that names another
// is warned of.
void kit_set_node(int node);
void kit_log_event(std::string_view text);
// The end line of a visit that ends before the kit does; empty reason: the exit code's own.
void kit_log_end(int code, std::string_view reason = {});
void kit_sysop_error(std::string_view text);
void kit_sysop_warning(std::string_view about, std::string_view text);

// One line of a set-up check (kram --check): what was looked at, and either that it is fine
// (with what the door takes from it) or what is wrong and how to mend it.
struct CheckLine {
  std::string subject;  // a file and its full path, or a line, keyword or value of it
  bool ok = true;
  std::string text;  // ok: what the door takes from it (may be empty); else the fault and fix
};

// The kit's part of a set-up check: the door configuration at door_config_path and the drop
// file it leads to, read as kit_start reads them on that node, with nothing started, no line
// opened and no file changed.
struct KitStartCheck {
  std::vector<CheckLine> lines;
  bool door_config_read = false;
  std::optional<std::string> log_file;  // LogFile, when the door configuration names one
  std::string caller_name;              // the drop file's; empty when none was read
};
KitStartCheck kit_check_start(std::string_view door_config_path, int node);
// The keyword lines of a door configuration's bytes (the file called name, of that node),
// each judged as kit_start takes it.
std::vector<CheckLine> kit_check_door_config(std::string_view bytes, std::string_view name,
                                             int node);

// The operations.
void kit_start();
void kit_detect_terminal();
void kit_show(std::string_view text);
// Checked as the C standard's printf, which the kit formats by.
void kit_printf(const char* format, ...) KRAM_PRINTF_CHECK(1, 2);
void kit_put_char(char c);
void kit_repeat(char c, std::uint8_t count);
void kit_set_colour(int foreground, int background);
void kit_set_attribute(int attribute);  // -1: no change
char kit_get_key(bool wait);
void kit_flush_input();
void kit_clear_line();
// One supervision pass that waits up to kTickWaitMs for the caller's input first: what the
// wait for a held file runs between its attempts. A key, a hang-up or a signal ends the
// wait at once, so the line is watched as promptly as by a shorter one, with fewer wake-ups.
inline constexpr int kTickWaitMs = 45;
void kit_tick();
// A pause; a signal that comes in during it ends the program within the supervision interval.
void kit_sleep(std::int32_t milliseconds);
[[noreturn]] void kit_finish(int errorlevel, bool hang_up);

}  // namespace kram::doorkit
