// Standard input and output as the caller's line: the local console (the sysop or a local
// tester at the keyboard), or a remote caller whom the BBS connects through standard
// input/output and for whom it does the telnet layer itself. A terminal on standard input is
// put in raw mode and restored on every exit, signals included.
#pragma once

#include <memory>

#include "doorkit/line/connection.h"
#include "port/console.h"

namespace kram::doorkit {

std::unique_ptr<Connection> open_console_connection();
std::unique_ptr<Connection> open_stdio_connection();

}  // namespace kram::doorkit
