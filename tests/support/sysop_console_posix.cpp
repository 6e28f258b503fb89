/*
 * Runs a program on a pseudo-terminal and plays the person at its keyboard. The constructor
 * prepares the master side, start forks a child that takes the slave side as its standard input
 * and output, and type and read_until then write and read the master. Output gathers in got_ and
 * is never dropped, so a condition given to read_until also sees what came before the call.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/sysop_console.h"

namespace kram::test {
using namespace std::chrono_literals;

SysopConsole::SysopConsole() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  EXPECT_GE(master_, 0);
  EXPECT_EQ(grantpt(master_), 0);
  EXPECT_EQ(unlockpt(master_), 0);
  slave_name_ = ptsname(master_);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ioctl(master_, TIOCSWINSZ, &size);
}

SysopConsole::~SysopConsole() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(master_);
}

void SysopConsole::start(const RunOptions& options, const std::string& locale) {
  std::vector<std::string> args{options.program};
  args.insert(args.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = options.environment;
  pid_ = fork();
  ASSERT_GE(pid_, 0);
  if (pid_ == 0) {
    // A new session has no controlling terminal, so on Linux the open below, made without
    // O_NOCTTY, gives it this one.
    setsid();
    const int tty = open(slave_name_.c_str(), O_RDWR);
    dup2(tty, 0);
    dup2(tty, 1);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 2);
    // Clears close-on-exec, so the line stays open across execv under the same number.
    if (options.line_fd >= 0) fcntl(options.line_fd, F_SETFD, 0);
    // putenv keeps the pointer it is given, so these strings must live until execv. LC_ALL is set
    // afterwards and so wins over one in the options.
    for (std::string& e : environment) putenv(e.data());
    setenv("LC_ALL", locale.c_str(), 1);
    if (!options.working_dir.empty() && chdir(options.working_dir.c_str()) != 0) _exit(126);
    execv(options.program.c_str(), argv.data());
    _exit(127);
  }
}

void SysopConsole::type(std::string_view keys) {
  EXPECT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

bool SysopConsole::read_until(const std::function<bool(const std::string&)>& done,
                              std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done(got_)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd p{master_, POLLIN, 0};
    // Waits in slices of 50 ms, so the deadline is looked at even when the program stays silent.
    if (poll(&p, 1, 50) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    // On Linux the read fails once no process holds the slave side open; this returns at once
    // instead of using up the timeout.
    if (n <= 0) return done(got_);
    got_.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

std::optional<int> SysopConsole::wait_exit() {
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < deadline) {
    // Once the program has gone the console reads as ended at once: pause between looks.
    if (!read_until([](const std::string&) { return false; }, 50ms)) {
      std::this_thread::sleep_for(10ms);
    }
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // After waitpid has reaped the child its number may be used again, so the destructor must
      // not signal it.
      exited_ = true;
      read_until([](const std::string&) { return false; }, 100ms);
      return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace kram::test
