// Keys from a Windows console input handle. The console delivers events, not bytes: key
// releases, mouse, focus and window changes wake a wait as well and are dropped here, so that
// a wait for keys never turns into a read that blocks.
#pragma once

#include <windows.h>

#include <string>

namespace kram::port {

// Whether the console holds a key press with a character; other events before it are taken
// out of the way.
bool console_keys_ready(HANDLE console);
// Appends the characters of every key press waiting (code page 437), without blocking.
void read_console_keys(HANDLE console, std::string& keys);

}  // namespace kram::port
