/*
 * Mirrors the caller's output on the local terminal above a status line on the bottom row. One
 * global screen holds the state: opening it settles size and output, prepares the reset bytes,
 * registers the emergency restore and sets the scroll region, and until then mirroring and status
 * drawing do nothing. Status text passes through status_line_bytes and the charset conversion
 * before it is written. Closing sends the same reset bytes that the signal handler would.
 */
#include "doorkit/sysop/local_screen.h"

#include "doorkit/text/control_bytes.h"
#include "doorkit/text/letter_case.h"
#include "port/console.h"
#include "port/signals.h"
#include "port/stream.h"

namespace kram::doorkit {
namespace {

struct Screen {
  bool active = false;
  port::ScreenCharset charset = port::ScreenCharset::Locale;
  StatusStyle style = StatusStyle::Standard;
  int rows = 25;
  int columns = 80;
  std::string last_status;
  port::OutputLine out;  // standard output, settled when the screen opens
};
Screen g_screen;

// Written from the fatal-signal handler too, so it is built once, ahead of need.
char g_reset_bytes[32] = "\x1b[r\x1b[0m\r\n";
std::size_t g_reset_length = 0;

void emergency_reset() {
  if (g_reset_length) {
    port::write_from_signal_handler(port::kStdout, g_reset_bytes, g_reset_length);
  }
}

}  // namespace

StatusStyle status_style_named(std::string_view personality) {
  const std::string name = fold_case(personality);
  if (name == "blue") return StatusStyle::Blue;
  if (name == "plain") return StatusStyle::Plain;
  return StatusStyle::Standard;
}

std::string status_line_bytes(StatusStyle style, const StatusInfo& info, int row, int columns) {
  std::string content;
  if (style == StatusStyle::Plain) {
    content =
        "[" + info.caller_name + "] [" + std::to_string(info.minutes_left) + " min] " + info.text;
  } else {
    content = " " + info.caller_name + "  Time left: " + std::to_string(info.minutes_left) +
              " min   " + info.text;
  }
  // The last column stays empty: writing there would make some terminals scroll.
  const std::size_t width = columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
  // Cut while the text is still CP437, one byte to a column; local_screen_status converts it only
  // afterwards. With 80 columns the text ends at column 79.
  if (content.size() > width) content.resize(width);
  if (style != StatusStyle::Plain) content.resize(width, ' ');
  // The literal is split after \x1b because a hex escape takes every hex digit that follows, so a
  // joined 7 would become part of it.
  std::string out =
      "\x1b"
      "7\x1b[" +
      std::to_string(row) + ";1H";
  switch (style) {
    case StatusStyle::Standard:
      out += "\x1b[0;30;47m";
      break;
    case StatusStyle::Blue:
      out += "\x1b[0;1;37;44m";
      break;
    case StatusStyle::Plain:
      out += "\x1b[0m";
      break;
  }
  out += content;
  out +=
      "\x1b[K\x1b"
      "8";
  return out;
}

SysopKey sysop_key(char key) {
  switch (key) {
    // Ctrl with a letter sends the letter's place in the alphabet: X is the 24th, hence 0x18.
    case 0x18:
      return SysopKey::EndCall;
    case 0x15:
      return SysopKey::GiveFive;
    case 0x04:
      return SysopKey::TakeFive;
    default:
      return SysopKey::None;
  }
}

bool local_screen_open(StatusStyle style, port::ScreenCharset charset) {
  // A second open keeps the style and charset of the first.
  if (g_screen.active) return true;
  if (!port::stdout_is_terminal()) return false;
  int rows = 0;
  int columns = 0;
  // An unknown or smaller size leaves the stored one, at first 25 rows by 80 columns.
  if (port::terminal_size(rows, columns) && rows >= 3 && columns >= 20) {
    g_screen.rows = rows;
    g_screen.columns = columns;
  }
  g_screen.active = true;
  g_screen.charset = charset;
  g_screen.style = style;
  // Forgotten because the screen is cleared below, so an unchanged status line must still be drawn
  // again.
  g_screen.last_status.clear();
  g_screen.out = port::settle_output_line(port::kStdout);
  // Frees the scroll region, then clears the status row; for 25 rows this makes 19 bytes.
  const std::string reset = "\x1b[r\x1b[" + std::to_string(g_screen.rows) + ";1H\x1b[0m\x1b[K\r\n";
  if (reset.size() < sizeof g_reset_bytes) {
    reset.copy(g_reset_bytes, reset.size());
    g_reset_length = reset.size();
  }
  port::set_emergency_restore(port::kRestoreLocalScreen, emergency_reset);
  // The caller's output scrolls in the rows above the status line.
  port::write_all(g_screen.out, "\x1b[2J\x1b[1;" + std::to_string(g_screen.rows - 1) + "r\x1b[H");
  return true;
}

bool local_screen_active() {
  return g_screen.active;
}

void local_screen_mirror(std::string_view bytes, bool cp437_text) {
  if (!g_screen.active || bytes.empty()) return;
  if (cp437_text) {
    port::write_all(g_screen.out, mirrored_to_sysop(bytes, g_screen.charset));
  } else {
    port::write_all(g_screen.out, bytes);
  }
}

void local_screen_status(const StatusInfo& info) {
  if (!g_screen.active) return;
  std::string bytes = status_line_bytes(g_screen.style, info, g_screen.rows, g_screen.columns);
  bytes = mirrored_to_sysop(bytes, g_screen.charset);  // names and the text are CP437
  // Compared after conversion, so an unchanged line costs no output.
  if (bytes == g_screen.last_status) return;
  port::write_all(g_screen.out, bytes);
  g_screen.last_status = std::move(bytes);
}

void local_screen_close() {
  if (!g_screen.active) return;
  port::write_all(g_screen.out, std::string_view(g_reset_bytes, g_reset_length));
  g_screen.active = false;
  // A zero length makes emergency_reset write nothing once the screen is closed.
  g_reset_length = 0;
  port::set_emergency_restore(port::kRestoreLocalScreen, nullptr);
}

}  // namespace kram::doorkit
