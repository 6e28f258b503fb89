// Hooks that let tests and benchmarks run the kit without a real line or a real exit. The
// program never includes this header.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "doorkit/line/connection.h"
// flush_output: writes out what the kit holds back, so a test reads the line complete.
#include "doorkit/session/output.h"
#include "doorkit/terminal/terminal_encoder.h"
#include "doorkit/testing/memory_connection.h"

namespace kram::doorkit {

// Starts the kit on the given line without drop files or configuration; the kit then behaves
// as after kit_start.
void start_for_test(std::unique_ptr<Connection> line, TerminalKind kind,
                    std::string caller_name = "Tester");
// Forgets every setting and the line, as at program start.
void reset_for_test();
// Called with the exit code in place of ending the process (tests throw from it). The hook
// must not return; when it does the process ends after all.
void set_exit_hook(std::function<void(int code)> hook);

}  // namespace kram::doorkit
