/*
 * Formats the visit log's lines and owns the descriptor they are appended to. format_log_line puts
 * a local time stamp before format_log_entry's text, and VisitLog sends the finished line out in
 * one write, with -1 standing for a closed log.
 */
#include "doorkit/sysop/visit_log.h"

#include <ctime>
#include <utility>

#include "doorkit/text/control_bytes.h"
#include "port/append_open.h"
#include "port/files.h"
#include "port/time.h"

namespace kram::doorkit {

std::string format_log_line(std::int64_t when, int node, std::string_view caller,
                            std::string_view event) {
  std::tm local{};
  // These zeros stay as the stamp when the time cannot be converted, so the line is still logged.
  char stamp[32] = "0000-00-00 00:00:00";
  if (port::local_time(when, local)) {
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  }
  return std::string(stamp) + " " + format_log_entry(node, caller, event) + "\n";
}

std::string format_log_entry(int node, std::string_view caller, std::string_view event) {
  std::string entry = "node " + std::to_string(node) + " [";
  append_sysop_safe(entry, caller.empty() ? std::string_view("-") : caller);
  entry += "] ";
  append_sysop_safe(entry, event);
  return entry;
}

// The source is left at -1, so only one of the two objects closes the descriptor.
VisitLog::VisitLog(VisitLog&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

VisitLog& VisitLog::operator=(VisitLog&& other) noexcept {
  if (this != &other) {
    port::close_file(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

VisitLog::~VisitLog() {
  port::close_file(fd_);
}

port::Result<void> VisitLog::open(const std::string& path) {
  // The old file is closed first, so a failed open leaves the log closed.
  port::close_file(fd_);
  fd_ = -1;
  const port::Result<int> fd = port::open_append_only(path);
  if (!fd) return fd.failure();
  fd_ = *fd;
  return {};
}

bool VisitLog::append(std::string_view line) const {
  if (fd_ < 0 || line.empty()) return false;
  // The rest of a short write is not sent after it: with other nodes appending meanwhile it
  // would land inside their lines.
  return port::write_file(fd_, line.data(), line.size()) == static_cast<long>(line.size());
}

bool VisitLog::same_file_as(const VisitLog& other) const {
  return port::same_file(fd_, other.fd_);
}

}  // namespace kram::doorkit
