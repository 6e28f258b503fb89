// The kit's running state, behind the kit_* operations of term/kit.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "doorkit/connection.h"
#include "doorkit/kit_runtime.h"
#include "doorkit/terminal_encoder.h"

namespace kram::doorkit {

struct KitState {
  KitSettings settings;
  bool started = false;
  std::unique_ptr<Connection> line;
  TerminalEncoder encoder;
  std::string keys;  // the key queue
  char colour_delimiter = '`';
  std::string status_text;
  std::string caller_name;
  bool utf8_out = false;  // send CP437 as UTF-8
  std::int64_t start_ms = 0;
  std::int64_t time_limit_ms = 60LL * 60 * 1000;
  int inactivity_seconds = 200;
  std::int64_t last_key_ms = 0;
  std::int64_t last_pass_ms = 0;
  std::function<void(int)> exit_hook;
};

KitState& kit_state();

// Starts the kit from its settings: drop file, door configuration, the line.
void start_kit();
// Sends bytes on the line (and the local screen); a dead line ends the program.
void send_bytes(std::string_view bytes);
// One supervision pass: carrier, time limit, inactivity, signals; moves input to the queue.
void supervision_pass(int wait_ms);
// Runs a pass only when the 250 ms interval has passed since the last one.
void supervise_if_due();
// Ends the program (restoring the terminal) with code.
[[noreturn]] void end_program(int code);

}  // namespace kram::doorkit
