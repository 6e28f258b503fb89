// The program's own console: the terminal (or the window) the sysop sees, apart from any
// caller's line.
#pragma once

#include <string_view>

namespace kram::port {

// Raw mode on a terminal standard input (no echo, no line editing, no signal keys, no
// mapping of CR or LF either way); false when standard input is not a terminal. Windows: the
// console's input modes, with code page 437 and cursor keys as terminal sequences.
bool enter_raw_stdin();
// Puts the terminal back as it was (safe to call more than once, and from a signal handler).
void restore_console();

// Whether the locale the program was started in speaks UTF-8, as its environment names it
// (the first of LC_ALL, LC_CTYPE and LANG that is set and not empty). Windows: never, since
// the console is switched to code page 437 while the program runs.
bool locale_is_utf8();
// Whether a locale name (language[_territory][.codeset][@modifier]) names the UTF-8 codeset,
// in any of the spellings the C library takes for it (UTF-8, utf8, ...).
bool locale_name_is_utf8(std::string_view name);

// What the sysop's terminal makes of the bytes of text from 0x80 up.
enum class ScreenCharset {
  Utf8,    // a UTF-8 locale, or a console window prepare_standard_streams set to UTF-8
  Cp437,   // a console window prepare_standard_streams set to code page 437: each byte a glyph
  Locale,  // a locale of one byte per character, where 0x80 to 0x9F may be the C1 controls
           // (an xterm that honours them takes 0x9B as CSI, 0x9D as OSC)
};
ScreenCharset screen_charset();

// Whether standard output is a terminal the sysop watches.
bool stdout_is_terminal();
// The size of that terminal; false when it cannot be told.
bool terminal_size(int& rows, int& columns);
// Waits up to wait_ms until the caller's socket line_fd or the local keyboard (standard input)
// has input, or a signal comes in; false when waiting itself failed. Windows cannot wait on a
// socket and a console at once: it looks at both in 10 ms steps.
bool wait_line_or_keyboard(int line_fd, int wait_ms);
// Standard input and output carry the bytes as they stand, with no line-end translation, so
// every build sends the same bytes; a console window is set to show text in the given
// character set, with terminal sequences on. On POSIX a standard stream the program was
// started without is /dev/null from here on. Called first thing in main.
enum class ConsoleText { Cp437, Utf8 };
void prepare_standard_streams(ConsoleText text = ConsoleText::Cp437);

}  // namespace kram::port
