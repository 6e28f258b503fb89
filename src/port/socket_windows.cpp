#include <windows.h>
#include <winsock2.h>

#include <algorithm>

#include "port/signals.h"
#include "port/socket.h"

namespace kram::port {
namespace {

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

// WinSock cannot tell a socket's mode, and the BBS hands down a blocking one: that is the mode
// put back.
volatile SOCKET g_socket = INVALID_SOCKET;

void restore_socket_mode() {
  if (g_socket == INVALID_SOCKET) return;
  u_long blocking = 0;
  ioctlsocket(g_socket, FIONBIO, &blocking);
}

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

void borrow_socket(int fd) {
  g_socket = static_cast<SOCKET>(fd);
  set_emergency_restore(kRestoreSocket, restore_socket_mode);
  u_long non_blocking = 1;
  ioctlsocket(static_cast<SOCKET>(fd), FIONBIO, &non_blocking);
}

bool send_on_socket(int fd, std::string_view bytes) {
  const auto s = static_cast<SOCKET>(fd);
  while (!bytes.empty()) {
    const int want = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 16));
    const int n = ::send(s, bytes.data(), want, 0);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) {
      // A program that is ending does not wait for a caller who has stopped reading.
      if (pending_signal_end() != SignalEnd::None) return false;
      if (wait_socket(s, true, drain_limit_ms()) <= 0) return false;
      continue;
    }
    return false;  // reset, aborted, or a send that takes nothing
  }
  return true;
}

ReadStatus receive_from_socket(int fd, std::string& bytes, int timeout_ms) {
  const auto s = static_cast<SOCKET>(fd);
  const int ready = wait_socket(s, false, timeout_ms < 0 ? 0 : timeout_ms);
  if (ready == 0) return ReadStatus::Timeout;
  char buffer[512];
  const int n = ready < 0 ? -1 : ::recv(s, buffer, sizeof buffer, 0);
  if (n > 0) {
    bytes.append(buffer, static_cast<std::size_t>(n));
    return ReadStatus::Data;
  }
  if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) return ReadStatus::Timeout;
  // Nothing read is the caller hanging up; an error is a dead line: never spin on either.
  return ReadStatus::HangUp;
}

void give_back_socket(int fd, bool hang_up) {
  const auto s = static_cast<SOCKET>(fd);
  restore_socket_mode();
  g_socket = INVALID_SOCKET;
  set_emergency_restore(kRestoreSocket, nullptr);
  if (hang_up) shutdown(s, SD_BOTH);
  closesocket(s);
}

}  // namespace kram::port
