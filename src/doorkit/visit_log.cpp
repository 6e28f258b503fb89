/*
 * Formats one line per event and appends it to a log file whose descriptor the VisitLog owns. open
 * must succeed before append can write; until then fd_ is -1 and append returns false.
 * format_log_line is separate and touches no file, so its result has to be handed to append.
 */
#include "doorkit/visit_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <utility>

#include "doorkit/append_open.h"
#include "doorkit/system_clock.h"
#include "doorkit/text_lines.h"

namespace kram::doorkit {
namespace {

void append_visible(std::string& out, std::string_view text) {
  for (char c : text) {
    if (is_control_byte(c)) {
      // Four characters and the terminator: ESC becomes \x1B.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
}

}  // namespace

std::string format_log_line(std::int64_t when, int node, std::string_view caller,
                            std::string_view event) {
  std::tm local{};
  // This stamp stays when the time cannot be converted, so the event is still logged.
  char stamp[32] = "0000-00-00 00:00:00";
  if (local_time(when, local)) {
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  }
  std::string line = stamp;
  line += " node " + std::to_string(node) + " [";
  append_visible(line, caller.empty() ? std::string_view("-") : caller);
  line += "] ";
  append_visible(line, event);
  // Added after the escaping, so it is the only raw LF: one inside the caller's name or the event
  // shows as \x0A and cannot start a false line.
  line += '\n';
  return line;
}

// The source is left at -1, so only one object closes the descriptor.
VisitLog::VisitLog(VisitLog&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

VisitLog& VisitLog::operator=(VisitLog&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

VisitLog::~VisitLog() {
  if (fd_ >= 0) ::close(fd_);
}

// Returns 0 or an errno value. The old log is closed first, so a failed open leaves no log open at
// all.
int VisitLog::open(const std::string& path) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  const int fd = open_append_only(path);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return error;
  }
  fd_ = fd;
  return 0;
}

// True only when the whole line went out in one write; an interrupted call that wrote nothing is
// tried again.
bool VisitLog::append(std::string_view line) const {
  if (fd_ < 0 || line.empty()) return false;
  ssize_t n;
  do {
    n = ::write(fd_, line.data(), line.size());
  } while (n < 0 && errno == EINTR);
  // The rest of a short write is not sent after it: with other nodes appending meanwhile it
  // would land inside their lines.
  return n == static_cast<ssize_t>(line.size());
}

}  // namespace kram::doorkit
