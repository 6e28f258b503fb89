/*
 * Makes a connected pair of TCP sockets on the loopback address, one for the caller and one for
 * the door. A temporary listener joins them and is closed once the door end is accepted. Either
 * end can be closed early, since closing resets its handle and the destructor then skips it.
 */
#include "support/loopback_windows.h"

#include <stdexcept>

namespace kram::test {

LoopbackCall::LoopbackCall() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("WSAStartup failed");
  const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  // The port is left at zero, so bind picks a free one and getsockname writes it back into address
  // for the connect below.
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("loopback listener failed");
  }
  caller_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // One thread can connect before accepting because the listener's backlog completes the
  // connection.
  if (connect(caller_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("loopback connect failed");
  }
  door_ = accept(listener, nullptr, nullptr);
  closesocket(listener);
  if (door_ == INVALID_SOCKET) throw std::runtime_error("loopback accept failed");
}

LoopbackCall::~LoopbackCall() {
  close_door();
  close_caller();
  WSACleanup();
}

void LoopbackCall::close_door() {
  if (door_ != INVALID_SOCKET) closesocket(door_);
  door_ = INVALID_SOCKET;
}

void LoopbackCall::close_caller() {
  if (caller_ != INVALID_SOCKET) closesocket(caller_);
  caller_ = INVALID_SOCKET;
}

std::string LoopbackCall::read_caller(int wait_ms) {
  std::string got;
  for (;;) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(caller_, &readable);
    // For example, 1500 ms becomes 1 second and 500000 microseconds.
    timeval wait{wait_ms / 1000, (wait_ms % 1000) * 1000};
    if (select(0, &readable, nullptr, nullptr, &wait) <= 0) return got;
    char buffer[4096];
    const int n = recv(caller_, buffer, sizeof buffer, 0);
    if (n <= 0) return got;
    got.append(buffer, static_cast<std::size_t>(n));
    // After the first bytes, a 50 ms silence ends the read.
    wait_ms = 50;
  }
}

}  // namespace kram::test
