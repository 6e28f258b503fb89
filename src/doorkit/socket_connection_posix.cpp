#include "doorkit/socket_connection.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "doorkit/fd_io.h"
#include "doorkit/signals.h"
#include "doorkit/telnet_decoder.h"

namespace kram::doorkit {
namespace {

// The flags belong to the open socket, which the BBS's own descriptor shares: whatever the
// kit changes must be put back before it exits, crash included.
volatile int g_socket_fd = -1;
volatile int g_saved_flags = 0;

void restore_socket_flags() {
  if (g_socket_fd >= 0) fcntl(g_socket_fd, F_SETFL, g_saved_flags);
}

class SocketConnection : public Connection {
 public:
  explicit SocketConnection(int fd) : fd_(fd) {
    const int flags = fcntl(fd, F_GETFL);
    g_saved_flags = flags < 0 ? 0 : flags;
    g_socket_fd = fd;
    set_emergency_restore(kRestoreSocket, restore_socket_flags);
    // Non-blocking, so that a caller who stops reading cannot hold the door for ever.
    if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  }
  ~SocketConnection() override { close_line(false); }

  bool send(std::string_view bytes) override {
    return !dead_ && write_all(fd_, telnet_escape(bytes));
  }

  ReadStatus receive(std::string& keys, int timeout_ms) override {
    if (dead_) return ReadStatus::HangUp;
    std::string raw;
    const ReadStatus status = read_some(fd_, raw, timeout_ms);
    if (status == ReadStatus::HangUp) dead_ = true;
    if (!raw.empty()) decoder_.feed(raw, keys);
    return status;
  }

  bool remote() const override { return true; }
  int input_fd() const override { return fd_; }

  void close_line(bool hang_up) override {
    if (fd_ < 0) return;
    restore_socket_flags();
    g_socket_fd = -1;
    // shutdown() ends the connection for the BBS's descriptor too, so only a hang-up that was
    // asked for uses it; a plain close releases the kit's copy and leaves the caller online.
    if (hang_up) shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    fd_ = -1;
    dead_ = true;
  }

 private:
  int fd_;
  bool dead_ = false;
  TelnetDecoder decoder_;
};

}  // namespace

bool is_stream_socket(int fd) {
  if (fd < 0 || fcntl(fd, F_GETFD) == -1) return false;
  int type = 0;
  socklen_t length = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0) return false;
  return type == SOCK_STREAM;
}

std::unique_ptr<Connection> open_socket_connection(int fd) {
  return std::make_unique<SocketConnection>(fd);
}

}  // namespace kram::doorkit
