// The caller's line as the kit sees it: bytes out, keys in. The local console (raw terminal or
// pipe), an inherited telnet socket and plain standard input/output are the real lines; tests
// and benchmarks use the memory line of doorkit/testing/memory_connection.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "port/stream.h"

namespace kram::doorkit {

using port::ReadStatus;

class Connection {
 public:
  virtual ~Connection() = default;
  // Sends every byte (partial writes and EINTR handled); false when the line is gone.
  virtual bool send(std::string_view bytes) = 0;
  // Waits up to timeout_ms (0: only looks) for input and appends the caller's keys to keys.
  virtual ReadStatus receive(std::string& keys, int timeout_ms) = 0;
  // A caller other than the person at the local console is on this line.
  virtual bool remote() const = 0;
  // The descriptor input arrives on, so that one wait can watch the local keyboard too; -1
  // when there is none.
  virtual int input_fd() const { return -1; }
  // The line writes to the kit's own standard output (there is no separate local screen).
  virtual bool uses_stdout() const { return false; }
  // Puts the line back as it was found (terminal mode, descriptor flags). hang_up ends the
  // call as well; otherwise the caller stays connected for the program that started the door.
  virtual void close_line(bool hang_up) { (void)hang_up; }
};

}  // namespace kram::doorkit
