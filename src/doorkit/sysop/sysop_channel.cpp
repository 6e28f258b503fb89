#include "doorkit/sysop/sysop_channel.h"

#include <string>

#include "doorkit/clock/clock.h"
#include "doorkit/text/control_bytes.h"
#include "port/files.h"
#include "port/paths.h"
#include "port/stream.h"

namespace kram::doorkit {

void SysopChannel::open_log(const std::string& path) {
  log_named_ = true;
  std::vector<std::string> early;
  early.swap(early_lines_);
  if (path.empty()) return;
  const port::Result<void> opened = log_.open(path);
  if (!opened) {
    warning(path, port::file_problem("open the visit log", port::full_path(path),
                                     port::reason_of(opened.error())));
    return;
  }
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

}  // namespace kram::doorkit
