#include <windows.h>
#include <winsock2.h>

#include <algorithm>

#include "doorkit/signals.h"
#include "doorkit/socket_connection.h"
#include "doorkit/telnet_decoder.h"

namespace kram::doorkit {
namespace {

constexpr int kDrainTimeoutMs = 60 * 1000;
// Waits are cut into steps this long, so that a console event asking to end is seen soon.
constexpr int kStepMs = 50;

// Once per process, and never undone: the socket belongs to the BBS, and WinSock stays
// started for it until the program ends.
bool winsock_started() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

// Ready to read (or to write) within timeout_ms: 1, 0 on time-out, -1 on an error.
int wait_socket(SOCKET s, bool for_write, int timeout_ms) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    const ULONGLONG spent = GetTickCount64() - start;
    const int left =
        timeout_ms > static_cast<int>(spent) ? timeout_ms - static_cast<int>(spent) : 0;
    // No exception set: there urgent data shows up, which a telnet client's interrupt sends;
    // a broken connection makes the socket readable (or writable) and the call then fails.
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval step{0, std::min(left, kStepMs) * 1000};
    const int r = select(0, for_write ? nullptr : &set, for_write ? &set : nullptr, nullptr, &step);
    if (r < 0) return -1;
    if (r > 0) return 1;
    if (left == 0 || pending_signal_end() != SignalEnd::None) return 0;
  }
}

// Non-blocking while the kit has it, so that a caller who stops reading cannot hold the door
// for ever. WinSock cannot tell a socket's mode, and the BBS hands down a blocking one: that is
// the mode put back.
volatile SOCKET g_socket = INVALID_SOCKET;

void restore_socket_mode() {
  if (g_socket == INVALID_SOCKET) return;
  u_long blocking = 0;
  ioctlsocket(g_socket, FIONBIO, &blocking);
}

class SocketConnection : public Connection {
 public:
  explicit SocketConnection(SOCKET s) : socket_(s) {
    g_socket = s;
    set_emergency_restore(kRestoreSocket, restore_socket_mode);
    u_long non_blocking = 1;
    ioctlsocket(s, FIONBIO, &non_blocking);
  }
  ~SocketConnection() override { close_line(false); }

  bool send(std::string_view bytes) override {
    if (dead_) return false;
    const std::string escaped = telnet_escape(bytes);
    std::string_view left = escaped;
    while (!left.empty()) {
      const int want = static_cast<int>(std::min<std::size_t>(left.size(), 1 << 16));
      const int n = ::send(socket_, left.data(), want, 0);
      if (n > 0) {
        left.remove_prefix(static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) {
        // A program that is ending does not wait for a caller who has stopped reading.
        if (pending_signal_end() != SignalEnd::None) return false;
        if (wait_socket(socket_, true, kDrainTimeoutMs) <= 0) return false;
        continue;
      }
      return false;  // reset, aborted, or a send that takes nothing
    }
    return true;
  }

  ReadStatus receive(std::string& keys, int timeout_ms) override {
    if (dead_) return ReadStatus::HangUp;
    const int ready = wait_socket(socket_, false, timeout_ms < 0 ? 0 : timeout_ms);
    if (ready == 0) return ReadStatus::Timeout;
    char buffer[512];
    const int n = ready < 0 ? -1 : ::recv(socket_, buffer, sizeof buffer, 0);
    if (n > 0) {
      decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), keys);
      return ReadStatus::Data;
    }
    if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) return ReadStatus::Timeout;
    // Nothing read is the caller hanging up; an error is a dead line: never spin on either.
    dead_ = true;
    return ReadStatus::HangUp;
  }

  bool remote() const override { return true; }
  int input_fd() const override { return static_cast<int>(socket_); }

  void close_line(bool hang_up) override {
    if (socket_ == INVALID_SOCKET) return;
    restore_socket_mode();
    g_socket = INVALID_SOCKET;
    // shutdown() ends the connection for the BBS's handle too, so only a hang-up that was asked
    // for uses it; closing the kit's inherited handle leaves the caller online.
    if (hang_up) shutdown(socket_, SD_BOTH);
    closesocket(socket_);
    socket_ = INVALID_SOCKET;
    dead_ = true;
  }

 private:
  SOCKET socket_;
  bool dead_ = false;
  TelnetDecoder decoder_;
};

}  // namespace

bool is_stream_socket(int fd) {
  if (fd < 0 || !winsock_started()) return false;
  int type = 0;
  int length = sizeof type;
  if (getsockopt(static_cast<SOCKET>(fd), SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type),
                 &length) != 0) {
    return false;
  }
  return type == SOCK_STREAM;
}

std::unique_ptr<Connection> open_socket_connection(int fd) {
  return std::make_unique<SocketConnection>(static_cast<SOCKET>(fd));
}

}  // namespace kram::doorkit
