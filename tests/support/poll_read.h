// One wait for bytes on a POSIX descriptor the test reads the program through (a socket's far
// end, a pseudo-terminal's master side).
#pragma once

#include <poll.h>
#include <unistd.h>

#include <string>

namespace kram::test {

// Waits up to timeout_ms for bytes on fd and appends what one read gives to got; false once no
// more can come (end of input or a read error), true otherwise, timeout included.
inline bool poll_read(int fd, std::string& got, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return true;
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n <= 0) return false;
  got.append(buffer, static_cast<std::size_t>(n));
  return true;
}

}  // namespace kram::test
