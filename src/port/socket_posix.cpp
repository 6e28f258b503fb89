#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "port/signals.h"
#include "port/socket.h"

namespace kram::port {
namespace {

// The flags belong to the open socket, which the BBS's own descriptor shares: whatever the
// kit changes must be put back before it exits, crash included.
volatile int g_socket_fd = -1;
volatile int g_saved_flags = 0;

void restore_socket_flags() {
  if (g_socket_fd >= 0) fcntl(g_socket_fd, F_SETFL, g_saved_flags);
}

}  // namespace

bool is_stream_socket(int fd) {
  if (fd < 0 || fcntl(fd, F_GETFD) == -1) return false;
  int type = 0;
  socklen_t length = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0) return false;
  return type == SOCK_STREAM;
}

void borrow_socket(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  g_saved_flags = flags < 0 ? 0 : flags;
  g_socket_fd = fd;
  set_emergency_restore(kRestoreSocket, restore_socket_flags);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

bool send_on_socket(int fd, std::string_view bytes) {
  // Known a stream socket since it was borrowed, and sent to without waiting on every call.
  return write_all(OutputLine{fd, true, false}, bytes);
}

ReadStatus receive_from_socket(int fd, std::string& bytes, int timeout_ms) {
  return read_some(fd, bytes, timeout_ms);
}

void give_back_socket(int fd, bool hang_up) {
  restore_socket_flags();
  g_socket_fd = -1;
  set_emergency_restore(kRestoreSocket, nullptr);
  if (hang_up) shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

}  // namespace kram::port
