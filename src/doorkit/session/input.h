// The kit's input: what the caller's line and the sysop's keyboard deliver, turned into keys
// for kit_get_key, the sysop's own keys answered on the way.
#pragma once

#include <string>

#include "doorkit/line/key_queue.h"
#include "doorkit/line/key_sequences.h"

namespace kram::doorkit {

struct InputState {
  KeyQueue keys;
  // Each input keeps its own account, so that the sysop's keys cannot split the caller's
  // sequence or join one of their own to it.
  KeySequences line_sequences;
  KeySequences local_sequences;
  bool local_keyboard = false;  // a terminal on standard input apart from the caller's line
  bool input_ended = false;     // end of input or hang-up seen on the line
};

// Reads what input there is, waiting up to wait_ms (less when a held ESC's time runs out
// first); true when a key for the caller came in (telnet commands and the sysop's own keys
// do not count). The sysop's Ctrl-X ends the program here.
bool read_input(int wait_ms);
// Waits up to wait_ms for input and appends it to raw without touching the key queue (the
// terminal probes); a line that has gone is noted for the next pass.
void receive_raw(std::string& raw, int wait_ms);
// Drops the key queue, what either input holds of a sequence, and whatever the line holds
// that has not been read.
void discard_input();

}  // namespace kram::doorkit
