// The local console as the caller's line: standard input and output. A terminal on standard
// input is put in raw mode and restored on every exit, signals included.
#pragma once

#include <memory>

#include "doorkit/connection.h"

namespace kram::doorkit {

std::unique_ptr<Connection> open_console_connection();
// Puts the terminal back as it was (safe to call more than once, and from a signal handler).
void restore_console();

}  // namespace kram::doorkit
