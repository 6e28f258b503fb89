/*
 * Holds the reading side common to the systems: everything here gets its bytes through pump, which
 * fills output_ and errors_.
 */
#include "support/program_run.h"

#include "support/expect_text.h"

namespace kram::test {
using namespace std::chrono;

bool ProgramRun::expect(std::string_view text, milliseconds timeout) {
  return expect_text(output_, matched_, text, timeout,
                     [this](int left_ms) { return read_more(left_ms); });
}

bool ProgramRun::read_more(int timeout_ms) {
  // Only a closed standard output gives false; a wait that timed out still gives true.
  if (out_fd_ < 0) return false;
  pump(timeout_ms);
  return true;
}

const std::string& ProgramRun::output() {
  pump(0);
  return output_;
}

const std::string& ProgramRun::error_output() {
  pump(0);
  return errors_;
}

}  // namespace kram::test
