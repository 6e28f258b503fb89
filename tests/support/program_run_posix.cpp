#include "support/program_run.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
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
namespace {

// In the child, before exec: a mount namespace of its own whose /dev/log is the given
// socket. The system may have no /dev/log to mount over, so a fresh /dev takes the place of
// the real one, holding the devices a program opens by name and the real /dev/pts, and the
// socket as its log. False when the system does not let the child do it.
bool enter_private_system_log(const std::string& socket) {
  if (unshare(CLONE_NEWNS) != 0) return false;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  const std::string real = socket + ".dev";
  mkdir(real.c_str(), 0755);
  if (mount("/dev", real.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) return false;
  if (mount("none", "/dev", "tmpfs", 0, "mode=755") != 0) return false;
  for (const char* name : {"null", "zero", "full", "random", "urandom", "tty", "ptmx"}) {
    const std::string from = real + "/" + name;
    const std::string to = std::string("/dev/") + name;
    struct stat st {};
    if (lstat(from.c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      char target[256] = {};
      if (readlink(from.c_str(), target, sizeof target - 1) > 0 &&
          symlink(target, to.c_str()) != 0) {
        return false;
      }
      continue;
    }
    close(open(to.c_str(), O_CREAT | O_WRONLY, 0666));
    if (mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
  }
  mkdir("/dev/pts", 0755);
  if (mount((real + "/pts").c_str(), "/dev/pts", nullptr, MS_BIND | MS_REC, nullptr) != 0) {
    return false;
  }
  if (symlink("/proc/self/fd", "/dev/fd") != 0) return false;
  close(open("/dev/log", O_CREAT | O_WRONLY, 0666));
  return mount(socket.c_str(), "/dev/log", nullptr, MS_BIND, nullptr) == 0;
}

}  // namespace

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

  // The terminal's far end stands where the pipes' ends would: what the program writes is
  // read from it, and keys are written to it.
  int terminal = -1;
  std::string terminal_name;
  if (options.on_terminal) {
    terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    terminal_name = ptsname(terminal);
  }

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    if (!options.system_log.empty() && !enter_private_system_log(options.system_log)) _exit(125);
    if (options.on_terminal) {
      // Opened with root's rights still held: the terminal is root's, as a board's is its own.
      setsid();
      const int tty = open(terminal_name.c_str(), O_RDWR);
      if (tty < 0) _exit(123);
      dup2(tty, 0);
      dup2(tty, 1);
      dup2(tty, 2);
    }
    if (options.user_id >= 0 &&
        (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(options.user_id)) != 0 ||
         setuid(static_cast<uid_t>(options.user_id)) != 0)) {
      _exit(124);
    }
    if (!options.on_terminal) {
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
      int out = out_pipe[1];
      int err = options.stderr_on_stdout ? out_pipe[1] : err_pipe[1];
      if (options.output_to_null) out = err = open("/dev/null", O_WRONLY);
      if (!options.stderr_file.empty()) {
        err = open(options.stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      }
      dup2(out, 1);
      dup2(err, 2);
    }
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
  if (options.on_terminal) {
    close(in_fd_);
    close(out_fd_);
    close(err_fd_);
    in_fd_ = dup(terminal);
    out_fd_ = terminal;
    err_fd_ = -1;
    return;
  }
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

bool ProgramRun::pump(int timeout_ms) {
  pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
  int n = poll(fds, 2, timeout_ms);
  if (n <= 0) return false;
  char buffer[4096];
  if (out_fd_ >= 0 && (fds[0].revents & (POLLIN | POLLHUP))) {
    ssize_t r = read(out_fd_, buffer, sizeof buffer);
    if (r > 0) {
      output_.append(buffer, static_cast<std::size_t>(r));
    } else if (r == 0 || errno != EINTR) {
      // A terminal whose program has gone says EIO, not the end of a pipe.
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
  return true;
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
      // What is still on its way: a pipe ends once every writer is gone, but a terminal whose
      // program never opened it has no end to tell, so a quiet while ends the reading too.
      while ((out_fd_ >= 0 || err_fd_ >= 0) && pump(100)) {
      }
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
