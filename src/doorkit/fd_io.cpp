#include "doorkit/fd_io.h"

#include <poll.h>
#include <unistd.h>
#include <cerrno>

#include "doorkit/signals.h"

namespace kram::doorkit {
namespace {
constexpr int kDrainTimeoutMs = 60 * 1000;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    // Once SIGHUP or SIGTERM is in, the program is ending: a caller who has stopped reading
    // must not hold it here for the drain time-out, past the BBS's patience.
    if (n < 0 && errno == EINTR) {
      if (pending_signal_end() != SignalEnd::None) return false;
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (pending_signal_end() != SignalEnd::None) return false;
      pollfd p{fd, POLLOUT, 0};
      const int r = ::poll(&p, 1, kDrainTimeoutMs);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
      continue;
    }
    return false;  // EPIPE, EIO, ECONNRESET, or a write that takes nothing
  }
  return true;
}

ReadStatus read_some(int fd, std::string& bytes, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  const int r = ::poll(&p, 1, timeout_ms < 0 ? 0 : timeout_ms);
  if (r < 0) return errno == EINTR ? ReadStatus::Timeout : ReadStatus::HangUp;
  if (r == 0) return ReadStatus::Timeout;
  if (p.revents & POLLNVAL) return ReadStatus::HangUp;
  char buffer[512];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n > 0) {
    bytes.append(buffer, static_cast<std::size_t>(n));
    return ReadStatus::Data;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
    return ReadStatus::Timeout;
  }
  // read() returning 0 on a pipe, socket or terminal is the caller hanging up: never spin.
  return ReadStatus::HangUp;
}

}  // namespace kram::doorkit
