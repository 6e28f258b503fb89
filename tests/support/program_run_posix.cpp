#include "support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace kram::test {
using namespace std::chrono;

ProgramRun::ProgramRun(const RunOptions& options) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe2(in_pipe, O_CLOEXEC) || pipe2(out_pipe, O_CLOEXEC) || pipe2(err_pipe, O_CLOEXEC)) {
    throw std::runtime_error("pipe failed");
  }
  std::vector<std::string> args{options.program};
  args.insert(args.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_store;
  for (char** e = environ; *e; ++e) env_store.emplace_back(*e);
  for (const auto& e : options.environment) env_store.push_back(e);
  std::vector<char*> envp;
  for (auto& e : env_store) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    if (options.stdin_closed) {
      close(0);
    } else if (options.stdin_fd >= 0) {
      dup2(options.stdin_fd, 0);
    } else if (!options.stdin_file.empty()) {
      int file_fd = open(options.stdin_file.c_str(), O_RDONLY);
      dup2(file_fd, 0);
    } else if (options.stdin_pipe) {
      dup2(in_pipe[0], 0);
    } else {
      int null_fd = open("/dev/null", O_RDONLY);
      dup2(null_fd, 0);
    }
    dup2(out_pipe[1], 1);
    dup2(options.stderr_on_stdout ? out_pipe[1] : err_pipe[1], 2);
    if (options.line_fd >= 0) {
      int flags = fcntl(options.line_fd, F_GETFD);
      fcntl(options.line_fd, F_SETFD, flags & ~FD_CLOEXEC);
    }
    signal(SIGPIPE, SIG_DFL);
    if (!options.working_dir.empty() && chdir(options.working_dir.c_str()) != 0) _exit(126);
    execve(options.program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  in_fd_ = in_pipe[1];
  out_fd_ = out_pipe[0];
  err_fd_ = err_pipe[0];
  if (!options.stdin_pipe || !options.stdin_file.empty() || options.stdin_closed ||
      options.stdin_fd >= 0) {
    close_input();
  }
}

ProgramRun::~ProgramRun() {
  if (!exited_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (in_fd_ >= 0) close(in_fd_);
  if (out_fd_ >= 0) close(out_fd_);
  if (err_fd_ >= 0) close(err_fd_);
}

void ProgramRun::send(std::string_view keys) {
  if (in_fd_ < 0) return;
  signal(SIGPIPE, SIG_IGN);
  while (!keys.empty()) {
    ssize_t n = write(in_fd_, keys.data(), keys.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

void ProgramRun::close_input() {
  if (in_fd_ >= 0) close(in_fd_);
  in_fd_ = -1;
}

void ProgramRun::pump(int timeout_ms) {
  pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
  int n = poll(fds, 2, timeout_ms);
  if (n <= 0) return;
  char buffer[4096];
  if (out_fd_ >= 0 && (fds[0].revents & (POLLIN | POLLHUP))) {
    ssize_t r = read(out_fd_, buffer, sizeof buffer);
    if (r > 0) {
      output_.append(buffer, static_cast<std::size_t>(r));
    } else if (r == 0) {
      close(out_fd_);
      out_fd_ = -1;
    }
  }
  if (err_fd_ >= 0 && (fds[1].revents & (POLLIN | POLLHUP))) {
    ssize_t r = read(err_fd_, buffer, sizeof buffer);
    if (r > 0) {
      errors_.append(buffer, static_cast<std::size_t>(r));
    } else if (r == 0) {
      close(err_fd_);
      err_fd_ = -1;
    }
  }
}

std::optional<int> ProgramRun::wait_exit(milliseconds timeout) {
  if (exited_) return exit_code_;
  const auto deadline = steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      exited_ = true;
      if (WIFEXITED(status)) exit_code_ = WEXITSTATUS(status);
      while (out_fd_ >= 0 || err_fd_ >= 0) pump(100);
      return exit_code_;
    }
    if (steady_clock::now() >= deadline) return std::nullopt;
    if (out_fd_ >= 0 || err_fd_ >= 0) {
      pump(20);
    } else {
      usleep(10000);
    }
  }
}

}  // namespace kram::test
