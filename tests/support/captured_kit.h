// Runs the module's screens against a memory line: the caller types the given keys one at a
// time when asked, and every byte sent is kept. When the kit would end the program (keys
// used up, kit_finish) a KitEnded is thrown instead, so a test can go on. A remote line is a
// caller's (the terminal probes run on it); the default is the local console.
#pragma once

#include <string>

#include "doorkit/terminal/terminal_encoder.h"
#include "doorkit/testing/kit_testing.h"
#include "doorkit/testing/memory_connection.h"

namespace kram::test {

struct KitEnded {
  int code;
};

class CapturedKit {
 public:
  explicit CapturedKit(std::string keys = {},
                       doorkit::TerminalKind kind = doorkit::TerminalKind::Ansi,
                       std::string caller_name = "Tester", bool remote = false);
  ~CapturedKit();
  CapturedKit(const CapturedKit&) = delete;
  CapturedKit& operator=(const CapturedKit&) = delete;

  doorkit::MemoryConnection& line() { return *line_; }
  // Everything sent so far, the output the kit still holds back included.
  const std::string& output() const;
  std::string take_output();
  // Waits end in a timeout instead of a hang-up once the keys are used up.
  void stay_connected() { line_->stay_connected(); }

 private:
  doorkit::MemoryConnection* line_;
};

}  // namespace kram::test
