// Standard input and output as the caller's line: the local console (the sysop or a local
// tester at the keyboard), or a remote caller whom the BBS connects through standard
// input/output and for whom it does the telnet layer itself. A terminal on standard input is
// put in raw mode and restored on every exit, signals included.
#pragma once

#include <memory>

#include "doorkit/connection.h"

namespace kram::doorkit {

std::unique_ptr<Connection> open_console_connection();
std::unique_ptr<Connection> open_stdio_connection();

// Raw mode on a terminal standard input (no echo, no line editing, no signal keys, no
// mapping of CR or LF either way); false when standard input is not a terminal.
bool enter_raw_stdin();
// Puts the terminal back as it was (safe to call more than once, and from a signal handler).
void restore_console();

}  // namespace kram::doorkit
