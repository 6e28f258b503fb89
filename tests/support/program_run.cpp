#include "support/program_run.h"

namespace kram::testing {
using namespace std::chrono;

bool ProgramRun::expect(std::string_view text, milliseconds timeout) {
  const auto deadline = steady_clock::now() + timeout;
  for (;;) {
    const std::size_t at = output_.find(text, matched_);
    if (at != std::string::npos) {
      matched_ = at + text.size();
      return true;
    }
    if (out_fd_ < 0) return false;
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    if (left <= 0) return false;
    pump(static_cast<int>(left));
  }
}

const std::string& ProgramRun::output() {
  pump(0);
  return output_;
}

const std::string& ProgramRun::error_output() {
  pump(0);
  return errors_;
}

}  // namespace kram::testing
