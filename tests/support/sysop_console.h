// The sysop's console for the built program: a pseudo-terminal of 80 by 25 on its standard
// input and output (standard error goes to /dev/null), in the locale a test names, while the
// caller is on a socket. What the program writes there is gathered as it comes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "support/program_run.h"

namespace kram::test {

class SysopConsole {
 public:
  SysopConsole();
  ~SysopConsole();  // kills the program if it still runs
  SysopConsole(const SysopConsole&) = delete;
  SysopConsole& operator=(const SysopConsole&) = delete;

  // Starts the program of options (its arguments, environment, working folder and line) with
  // LC_ALL set to locale.
  void start(const RunOptions& options, const std::string& locale);
  void type(std::string_view keys);
  // Reads the console until done(all output so far) holds; false after the timeout.
  bool read_until(const std::function<bool(const std::string&)>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Waits up to five seconds for the end; the exit code, or nothing.
  std::optional<int> wait_exit();
  const std::string& output() const { return got_; }

 private:
  int master_ = -1;
  std::string slave_name_;
  pid_t pid_ = -1;
  bool exited_ = false;
  std::string got_;
};

}  // namespace kram::test
