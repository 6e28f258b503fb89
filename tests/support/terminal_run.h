// The built program on a terminal: a pseudo-terminal is its standard input and output, as the
// sysop's console is in local mode or beside a remote caller's socket, or as a BBS that puts
// its caller on a terminal line leaves it. The test types at the terminal, reads what the
// program showed there, and looks at the terminal's settings while it runs and once it has
// gone.
#pragma once

#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "support/program_run.h"

namespace kram::test {

class TerminalRun {
 public:
  // options' program, arguments, working folder, line and environment (whose values take the
  // place of the test's own); standard error is the terminal too with stderr_on_stdout, else
  // /dev/null.
  explicit TerminalRun(const RunOptions& options, int rows = 25, int columns = 80);
  ~TerminalRun();  // kills the program if it still runs
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  // Keys typed at the terminal.
  void send(std::string_view keys);
  // Reads until text appears after the last match; true when it did within the timeout.
  bool expect(std::string_view text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Reads until done(everything shown so far) holds; false when it did not within the timeout.
  template <typename Done>
  bool read_until(Done done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done(got_)) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      read_more(50);
    }
    return true;
  }
  // Everything the program showed so far, and a wait of up to timeout_ms for more.
  const std::string& received() const { return got_; }
  bool read_more(int timeout_ms);

  // Waits for the end and reads what was left to show; the exit code, or nothing when the
  // program did not end in time or a signal ended it (end_signal then names it).
  std::optional<int> wait_exit(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  int end_signal() const { return end_signal_; }
  int pid() const { return pid_; }

  // The terminal's settings before the program started, and now.
  const termios& mode_at_start() const { return at_start_; }
  termios mode() const;

 private:
  int master_ = -1;
  int slave_ = -1;  // kept open, so the terminal outlives the program for the checks after it
  int pid_ = -1;
  bool exited_ = false;
  std::optional<int> exit_code_;
  int end_signal_ = 0;
  termios at_start_{};
  std::string got_;
  std::size_t matched_ = 0;
};

}  // namespace kram::test
