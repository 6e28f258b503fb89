/*
 * Starts a program on a pseudo-terminal, types to it, waits for text and reports how it ended.
 * What the program shows is added to got_ by read_more, which expect and wait_exit both use;
 * matched_ carries the search position from one expect to the next. The parent holds both sides of
 * the terminal, so its settings can be read through slave_ at any time.
 */
#include "support/terminal_run.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "support/expect_text.h"
#include "support/poll_read.h"

namespace kram::test {
using namespace std::chrono;

TerminalRun::TerminalRun(const RunOptions& options, int rows, int columns) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  const std::string slave_name = ptsname(master_);
  // O_NOCTTY keeps the terminal from becoming the test's own controlling terminal, and O_CLOEXEC
  // keeps this extra descriptor out of the program.
  slave_ = open(slave_name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) throw std::runtime_error("cannot open " + slave_name);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
  // Taken before the fork, so nothing the program changes can be in it.
  tcgetattr(slave_, &at_start_);

  std::vector<std::string> args{options.program};
  args.insert(args.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // A session of its own, with the terminal as its controlling terminal, as a login has it.
    setsid();
    const int tty = open(slave_name.c_str(), O_RDWR);
    dup2(tty, 0);
    dup2(tty, 1);
    dup2(options.stderr_on_stdout ? tty : open("/dev/null", O_WRONLY), 2);
    if (options.line_fd >= 0) fcntl(options.line_fd, F_SETFD, 0);
    for (const std::string& e : options.environment) {
      // Splits at the first equals sign, so "A=b=c" sets A to "b=c".
      const std::size_t equals = e.find('=');
      setenv(e.substr(0, equals).c_str(), e.substr(equals + 1).c_str(), 1);
    }
    // An ignored signal stays ignored across execv, so the default is put back for the program.
    signal(SIGPIPE, SIG_DFL);
    if (!options.working_dir.empty() && chdir(options.working_dir.c_str()) != 0) _exit(126);
    execv(options.program.c_str(), argv.data());
    // _exit leaves without running the exit handlers or flushing the buffers copied from the test
    // process.
    _exit(127);
  }
}

TerminalRun::~TerminalRun() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(slave_);
  close(master_);
}

void TerminalRun::send(std::string_view keys) {
  while (!keys.empty()) {
    // A write may take only part of the keys; the loop sends the rest, and an error ends it
    // quietly.
    const ssize_t n = write(master_, keys.data(), keys.size());
    if (n <= 0) return;
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool TerminalRun::expect(std::string_view text, milliseconds timeout) {
  return expect_text(got_, matched_, text, timeout,
                     [this](int left_ms) { return read_more(left_ms); });
}

bool TerminalRun::read_more(int timeout_ms) {
  return poll_read(master_, got_, timeout_ms);
}

std::optional<int> TerminalRun::wait_exit(milliseconds timeout) {
  const auto deadline = steady_clock::now() + timeout;
  // Once the end has been seen, later calls skip the loop and return the stored result, as a
  // reaped child cannot be waited for twice.
  while (!exited_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      if (WIFEXITED(status)) exit_code_ = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) end_signal_ = WTERMSIG(status);
      // What it wrote last is still in the terminal.
      for (std::size_t before = 0; before != got_.size();) {
        before = got_.size();
        read_more(100);
      }
      break;
    }
    if (steady_clock::now() >= deadline) return std::nullopt;
    // Reading while waiting keeps the program from blocking on a full terminal before it can end.
    read_more(20);
  }
  return exit_code_;
}

termios TerminalRun::mode() const {
  termios now{};
  tcgetattr(slave_, &now);
  return now;
}

}  // namespace kram::test
