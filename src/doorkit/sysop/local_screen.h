// The sysop's screen while a remote caller is on the line: it mirrors what the caller sees
// and keeps a status line on its bottom row. Shown only when the kit's own standard output is
// a terminal that is not the caller's line.
#pragma once

#include <string>
#include <string_view>

#include "port/console.h"

namespace kram::doorkit {

enum class StatusStyle { Standard, Blue, Plain };

// The style a door configuration's Personality names (any case); unknown names give Standard.
StatusStyle status_style_named(std::string_view personality);

struct StatusInfo {
  std::string caller_name;
  int minutes_left = 0;
  std::string text;  // the module's status text
};

// The bytes that draw the status line on row `row` of a screen `columns` wide, the cursor and
// the mirrored output's attribute kept (saved and restored around the drawing).
std::string status_line_bytes(StatusStyle style, const StatusInfo& info, int row, int columns);

// Sysop keys at the local keyboard while a remote caller is on:
//   Ctrl-X  ends the call (the door ends with the sysop's exit code)
//   Ctrl-U  gives the caller five more minutes
//   Ctrl-D  takes five minutes away
// Every other key goes to the caller's key queue, as if the caller had typed it.
enum class SysopKey { None, EndCall, GiveFive, TakeFive };
SysopKey sysop_key(char key);

// The local screen's life: open (scroll region above the status row), mirror, status, close.
// The caller's CP437 reaches it as charset asks (mirrored_to_sysop): never a C1 byte where
// the sysop's terminal could take it for a control.
bool local_screen_open(StatusStyle style, port::ScreenCharset charset);
bool local_screen_active();
void local_screen_mirror(std::string_view bytes, bool cp437_text);
void local_screen_status(const StatusInfo& info);
void local_screen_close();

}  // namespace kram::doorkit
