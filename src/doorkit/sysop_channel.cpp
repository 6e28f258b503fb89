/*
 * Sends the sysop's messages to standard error and the visit log, and builds the texts that
 * describe file problems and exit codes. Errors and warnings go to standard error first and then
 * through event, which writes to an open log or keeps lines until open_log is called. open_log
 * then puts the kept lines at the head of the log.
 */
#include "doorkit/sysop_channel.h"

#include "doorkit/path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "doorkit/clock.h"
#include "doorkit/fd_io.h"

namespace kram::doorkit {
namespace {

// Device and inode together identify a file, so duplicated descriptors match. A negative or
// unreadable descriptor matches nothing.
bool same_file(const struct stat& a, int fd) {
  struct stat b {};
  return fd >= 0 && ::fstat(fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

// Marks the log as named before anything can fail, so event keeps no more early lines. Those
// already kept are dropped when the path is empty or the open fails.
void SysopChannel::open_log(const std::string& path) {
  log_named_ = true;
  std::vector<std::string> early;
  early.swap(early_lines_);
  if (path.empty()) return;
  const int error = log_.open(path);
  if (error != 0) {
    warning(path, file_problem("open the visit log", full_path(path), system_reason(error)));
    return;
  }
  // These lines were stamped when their events happened, so they go in unchanged.
  for (const std::string& line : early) log_.append(line);
}

void SysopChannel::set_caller_fds(int in_fd, int out_fd) {
  caller_in_ = in_fd;
  caller_out_ = out_fd;
}

// Standard error is often the caller's own stream (a BBS that puts the caller on standard
// input and output, a terminal in local mode); a message there would land on the caller's
// screen, so then only the log hears it.
bool SysopChannel::stderr_reaches_sysop() const {
  struct stat err {};
  // A closed standard error counts as not reaching the sysop.
  if (::fstat(STDERR_FILENO, &err) != 0) return false;
  return !same_file(err, caller_in_) && !same_file(err, caller_out_);
}

void SysopChannel::to_stderr(std::string_view text) const {
  if (!stderr_reaches_sysop()) return;
  std::string line = "kram: ";
  // Line breaks become spaces so that one message stays one line.
  for (char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
  line += '\n';
  write_all(STDERR_FILENO, line);
}

void SysopChannel::event(std::string_view text) {
  // A handful of start-up lines at most come before the log is named.
  constexpr std::size_t kEarlyLinesKept = 64;
  if (log_.is_open()) {
    log_.append(format_log_line(clock_seconds(), node_, caller_, text));
  } else if (!log_named_ && early_lines_.size() < kEarlyLinesKept) {
    early_lines_.push_back(format_log_line(clock_seconds(), node_, caller_, text));
  }
}

void SysopChannel::end_event(int code, std::string_view reason) {
  event("end: " + std::string(reason) + ", exit code " + std::to_string(code));
}

void SysopChannel::error(std::string_view text) {
  to_stderr(text);
  event("error: " + std::string(text));
}

void SysopChannel::warning(std::string_view about, std::string_view text) {
  // The file is marked at its first warning; a later one is dropped even if its text differs.
  if (!warned_.emplace(about).second) return;
  to_stderr("warning: " + std::string(text));
  event("warning: " + std::string(text));
}

std::string_view exit_reason(int code) {
  switch (code) {
    case 0:
      return "the visit is over";
    case 1:
      return "the store configuration cannot be read";
    case 2:
      return "the caller's line was lost";
    case 3:
      return "the caller's time limit was used up";
    case 4:
      return "no key for the inactivity time-out";
    case 5:
      return "the drop file cannot be read";
    case 6:
      return "ended by the sysop or a signal";
    case 7:
      return "the door configuration cannot be read";
    default:
      return "ended";
  }
}

// Makes a path absolute for messages without resolving links or "..": in /bbs/door, "././kram.log"
// gives /bbs/door/kram.log, and "." gives /bbs/door/.
std::string full_path(std::string_view path) {
  if (is_absolute_path(path)) return std::string(path);
  char buffer[4096];
  // When the folder cannot be read or its name exceeds the buffer, the result stays relative,
  // starting with "./".
  std::string base = ::getcwd(buffer, sizeof buffer) ? buffer : ".";
  if (base.empty() || !is_path_separator(base.back())) base += path_separator();
  while (path.size() >= 2 && path[0] == '.' && is_path_separator(path[1])) path.remove_prefix(2);
  if (path == ".") path = {};
  return base + std::string(path);
}

std::string system_reason(int error) {
  // Zero means there is no system error to describe.
  return error == 0 ? std::string("refused") : std::string(std::strerror(error));
}

std::string file_problem(std::string_view what, std::string_view path, std::string_view reason) {
  return "cannot " + std::string(what) + " " + std::string(path) + ": " + std::string(reason);
}

}  // namespace kram::doorkit
