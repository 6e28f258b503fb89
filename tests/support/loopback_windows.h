// Both ends of a loopback TCP connection, as a BBS has them for a telnet caller: the door's
// end (which the door is handed) and the caller's.
#pragma once

#include <winsock2.h>

#include <string>

namespace kram::test {

class LoopbackCall {
 public:
  LoopbackCall();  // WinSock started for the test's own use
  ~LoopbackCall();
  LoopbackCall(const LoopbackCall&) = delete;
  LoopbackCall& operator=(const LoopbackCall&) = delete;

  SOCKET door() const { return door_; }
  SOCKET caller() const { return caller_; }
  // The door's end is no longer the test's to close (the line or a child program has it).
  void give_up_door() { door_ = INVALID_SOCKET; }
  void close_door();
  void close_caller();
  // What has reached the caller within wait_ms (nothing more after a short quiet spell).
  std::string read_caller(int wait_ms = 300);

 private:
  SOCKET door_ = INVALID_SOCKET;
  SOCKET caller_ = INVALID_SOCKET;
};

}  // namespace kram::test
