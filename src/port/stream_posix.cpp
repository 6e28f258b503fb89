#include "port/stream.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>

#include "port/signals.h"

namespace kram::port {
namespace {
// A wait for room is this short, so the drain limit is counted; and a wait for input is no
// longer when there is no wake-up descriptor to end it on a signal.
constexpr int kWaitSliceMs = 250;

bool is_socket(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

// One write that never blocks where the line allows it: a socket is asked not to wait on this
// call alone. A line that blocks gets no more than a pipe takes whole once poll has said it
// has room, and a signal (never restarted) cuts a write that still waits.
ssize_t write_some(int fd, std::string_view bytes, bool socket, bool blocking) {
  if (socket) return ::send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  const std::size_t most = blocking ? PIPE_BUF : bytes.size();
  return ::write(fd, bytes.data(), bytes.size() < most ? bytes.size() : most);
}

// Waits until the line has room, a slice at a time: a line that blocks must not be written
// before then, or the write would wait there past the drain limit. False once the line has
// gone, a signal that ends the program has come in, or the line has not drained for the whole
// drain limit.
bool wait_for_room(int fd, int& stalled_ms) {
  for (;;) {
    // The wake-up descriptor beside the line: a signal that came in just before the poll ends
    // it too.
    pollfd p[2] = {{fd, POLLOUT, 0}, {signal_wake_fd(), POLLIN, 0}};
    const int r = ::poll(p, 2, kWaitSliceMs);
    if (r > 0 && p[0].revents) return !(p[0].revents & (POLLERR | POLLHUP | POLLNVAL));
    if (r < 0 && errno != EINTR) return false;
    if (r == 0) stalled_ms += kWaitSliceMs;
    if (pending_signal_end() != SignalEnd::None || stalled_ms >= drain_limit_ms()) return false;
  }
}
}  // namespace

int open_private_output(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) return -1;
  // A description of its own, so the non-blocking flag never reaches the program that shares
  // the line's (a parent shell reading the same terminal); O_NOCTTY keeps the process's
  // controlling terminal as it is.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const int own = ::open(self.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (own < 0) return -1;
  struct stat again {};
  if (::fstat(own, &again) != 0 || again.st_ino != st.st_ino || again.st_dev != st.st_dev ||
      again.st_rdev != st.st_rdev) {
    ::close(own);
    return -1;
  }
  return own;
}

OutputLine settle_output_line(int fd) {
  OutputLine line{fd, is_socket(fd), true};
  const int flags = line.socket ? 0 : ::fcntl(fd, F_GETFL);
  line.blocking = !line.socket && (flags < 0 || !(flags & O_NONBLOCK));
  return line;
}

bool write_all(int fd, std::string_view bytes) {
  return write_all(settle_output_line(fd), bytes);
}

bool write_all(const OutputLine& line, std::string_view bytes) {
  const int fd = line.fd;
  const bool blocking = line.blocking;
  int stalled_ms = 0;
  while (!bytes.empty()) {
    // Once SIGHUP or SIGTERM is in, the program is ending: a caller who has stopped reading
    // must not hold it here for the drain time-out, past the BBS's patience.
    if (pending_signal_end() != SignalEnd::None) return false;
    // A line that never refuses a write is asked for room first; any other is written at once,
    // since poll may call a pipe full whose last page still has room.
    if (blocking && !wait_for_room(fd, stalled_ms)) return false;
    const ssize_t n = write_some(fd, bytes, line.socket, blocking);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      stalled_ms = 0;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait_for_room(fd, stalled_ms)) return false;
      continue;
    }
    return false;  // EPIPE, EIO, ECONNRESET, or a write that takes nothing
  }
  return true;
}

void close_stream(int fd) {
  if (fd >= 0) ::close(fd);
}

void write_from_signal_handler(int fd, const char* bytes, std::size_t size) {
  const ssize_t ignored = ::write(fd, bytes, size);
  (void)ignored;
}

ReadStatus read_some(int fd, std::string& bytes, int timeout_ms) {
  // However long the wait, a signal ends it: the wake-up descriptor is watched beside the
  // line. Without one, the wait is cut into slices for the caller to look at the flags.
  const int wake = timeout_ms > 0 ? signal_wake_fd() : -1;
  if (wake < 0 && timeout_ms > kWaitSliceMs) timeout_ms = kWaitSliceMs;
  pollfd p[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
  const int r = ::poll(p, 2, timeout_ms < 0 ? 0 : timeout_ms);
  if (r < 0) return errno == EINTR ? ReadStatus::Timeout : ReadStatus::HangUp;
  if (r == 0 || p[0].revents == 0) return ReadStatus::Timeout;
  if (p[0].revents & POLLNVAL) return ReadStatus::HangUp;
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

}  // namespace kram::port
