// The program's own console: the terminal (or the window) the sysop sees, apart from any
// caller's line. One implementation per system.
#pragma once

namespace kram::doorkit {

// Raw mode on a terminal standard input (no echo, no line editing, no signal keys, no
// mapping of CR or LF either way); false when standard input is not a terminal.
bool enter_raw_stdin();
// Puts the terminal back as it was (safe to call more than once, and from a signal handler).
void restore_console();

// Whether the locale the program was started in speaks UTF-8.
bool locale_is_utf8();

}  // namespace kram::doorkit
