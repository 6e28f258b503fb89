// The door kit's public face: the operations the module uses. Each first starts the kit when
// kit_start has not run yet; output operations run a supervision pass at most every 250 ms, and any
// operation may end the program (lost carrier, time used up, inactivity, sysop, SIGHUP/SIGTERM).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kram::doorkit {

// The kit's own exit codes, fixed and listed in the README.
enum KitExit : int {
  kExitNormal = 0,
  kExitCarrierLost = 2,   // end of input, hang-up, dead socket, SIGHUP
  kExitTimeUp = 3,        // the caller's time limit used up
  kExitInactivity = 4,    // no key for the inactivity time-out
  kExitNoDoorInfo = 5,    // the drop file unreadable
  kExitEndedBySysop = 6,  // the sysop's key at the local screen, or SIGTERM
  kExitNoDoorConfig = 7,  // the door configuration (KNL<node>.CFG) unreadable
};

// The watch on an idle caller that a door configuration without the keyword gets.
inline constexpr int kDefaultInactivitySeconds = 200;
// The kit holds the caller's name in a field of this many characters.
inline constexpr std::size_t kCallerNameLength = 35;

inline constexpr std::int64_t minutes_to_ms(std::int64_t minutes) {
  return minutes * 60 * 1000;
}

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
// it is not the caller's line) and in the visit log, events (start, trades, end) in the log
// alone. A warning is given once per visit for each file it is about. All of these work
// before kit_start as well: the kit's start and end add their own lines.
void kit_open_log(std::string_view path);  // empty: no log
void kit_set_log_node(int node);
void kit_log_event(std::string_view text);
// The end line of a visit that ends before the kit does; empty reason: the exit code's own.
void kit_log_end(int code, std::string_view reason = {});
void kit_sysop_error(std::string_view text);
void kit_sysop_warning(std::string_view about, std::string_view text);

// The operations.
void kit_start();
void kit_detect_terminal(std::int16_t ignored);
void kit_show(std::string_view text);
// Checked as the C standard's printf, which the kit formats by, on every system: mingw's
// compiler would check against the Windows runtime's own printf unless told gnu_printf, a
// name clang does not know.
#if defined(__MINGW32__) && !defined(__clang__)
#define KRAM_PRINTF_CHECK __attribute__((format(gnu_printf, 1, 2)))
#else
#define KRAM_PRINTF_CHECK __attribute__((format(printf, 1, 2)))
#endif
void kit_printf(const char* format, ...) KRAM_PRINTF_CHECK;
void kit_put_char(char c);
void kit_repeat(char c, std::uint8_t count);
void kit_set_colour(int foreground, int background);
void kit_set_attribute(int attribute);  // -1: no change
char kit_get_key(bool wait);
void kit_flush_input();
void kit_clear_line();
void kit_tick();
// A pause; a signal that comes in during it ends the program within the supervision interval.
void kit_sleep(std::int32_t milliseconds);
[[noreturn]] void kit_finish(int errorlevel, bool hang_up);

}  // namespace kram::doorkit
