#include "doorkit/sysop/sysop_channel.h"

#include <string>

#include "doorkit/clock/clock.h"
#include "doorkit/text/control_bytes.h"
#include "port/files.h"
#include "port/paths.h"
#include "port/stream.h"

namespace kram::doorkit {
namespace {
// A handful of start-up lines at most come before the log moves.
constexpr std::size_t kLinesKeptForTheMove = 64;
}  // namespace

void SysopChannel::log_to(const std::string& path) {
  if (!log_chosen_) {
    log_chosen_ = true;
    log_path_ = path;
    return;
  }
  if (path == log_path_) return;
  const VisitLog old = std::move(log_);
  log_ = VisitLog();
  log_path_ = path;
  log_failed_ = false;
  if (log_moved_) return;
  log_moved_ = true;
  std::vector<std::string> before;
  before.swap(written_);
  // Told already where they went first (the log or the system log), so only a log that
  // opens takes them again, and not when it is the same file named another way.
  if (log_path_.empty() || !open_log() || log_.same_file_as(old)) return;
  for (const std::string& line : before) log_.append(line);
}

void SysopChannel::set_caller_fds(int in_fd, int out_fd) {
  caller_in_ = in_fd;
  caller_out_ = out_fd;
}

// Standard error is often the caller's own stream (a BBS that puts the caller on standard
// input and output, a terminal in local mode); a message there would land on the caller's
// screen, so then only the log hears it.
bool SysopChannel::stderr_reaches_sysop() const {
  return !port::same_file(port::kStderr, caller_in_) &&
         !port::same_file(port::kStderr, caller_out_);
}

void SysopChannel::to_stderr(std::string_view text) const {
  if (!stderr_reaches_sysop()) return;
  // The same rule as the log's: a path or a name from outside cannot break the line or drive
  // the sysop's terminal.
  std::string line = "kram: ";
  append_sysop_safe(line, text);
  line += '\n';
  port::write_all(port::kStderr, line);
}

void SysopChannel::to_system_log(port::LogSeverity severity, std::string_view text) const {
  if (system_log_) system_log_(severity, format_log_entry(node_, caller_, text));
}

bool SysopChannel::open_log() {
  if (log_.is_open()) return true;
  if (log_failed_) return false;
  const port::Result<void> opened = log_.open(log_path_);
  if (opened) return true;
  log_failed_ = true;
  // Not a warning of the log's own, which would go where it cannot: the sysop hears it on
  // standard error and in the system log, which take every line after it too.
  const std::string full = port::full_path(log_path_);
  const std::string problem =
      "warning: " +
      port::file_problem("open the visit log", full, port::reason_of(opened.error(), full));
  to_stderr(problem);
  to_system_log(port::LogSeverity::Warning, problem);
  return false;
}

SysopChannel::Logged SysopChannel::to_log(std::string_view text, port::LogSeverity severity) {
  if (log_path_.empty()) return Logged::NotMeant;
  const std::string line = format_log_line(clock_seconds(), node_, caller_, text);
  if (!log_moved_ && written_.size() < kLinesKeptForTheMove) written_.push_back(line);
  if (open_log() && log_.append(line)) return Logged::Written;
  to_system_log(severity, text);
  return Logged::ToSystemLog;
}

void SysopChannel::event(std::string_view text) {
  to_log(text, port::LogSeverity::Notice);
}

void SysopChannel::end_event(int code, std::string_view reason) {
  event("end: " + std::string(reason) + ", exit code " + std::to_string(code));
}

void SysopChannel::error(std::string_view text) {
  to_stderr(text);
  const std::string line = "error: " + std::string(text);
  // An error ends the visit: a board that sends standard error nowhere leaves the system log.
  if (to_log(line, port::LogSeverity::Error) != Logged::ToSystemLog) {
    to_system_log(port::LogSeverity::Error, line);
  }
}

void SysopChannel::warning(std::string_view about, std::string_view text) {
  if (!warned_.emplace(about).second) return;
  to_stderr("warning: " + std::string(text));
  to_log("warning: " + std::string(text), port::LogSeverity::Warning);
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

}  // namespace kram::doorkit
