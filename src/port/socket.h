// The caller's telnet socket the BBS hands down (a descriptor on POSIX, a SOCKET value on
// Windows). The socket is the BBS's: the kit borrows it non-blocking, so a caller who stops
// reading cannot hold the door, and gives it back as it found it, crash included.
#pragma once

#include <string>
#include <string_view>

#include "port/stream.h"

namespace kram::port {

// Whether fd is an open stream socket.
bool is_stream_socket(int fd);
// Makes the socket non-blocking for the kit, remembering the mode to give back. Windows
// cannot tell a socket's mode: the mode given back is blocking, as BBSes hand it down.
void borrow_socket(int fd);
// Every byte, waiting for room while the caller drains (the drain limit applies) and giving
// up at once when a signal that ends the program has come in; false when the line is gone.
bool send_on_socket(int fd, std::string_view bytes);
// Waits up to timeout_ms for bytes and appends what one receive gives; HangUp when the caller
// has gone (a receive of nothing or an error).
ReadStatus receive_from_socket(int fd, std::string& bytes, int timeout_ms);
// Puts the mode back and closes the kit's handle. Only hang_up ends the connection itself
// (shutdown reaches the BBS's handle too); otherwise the caller stays online for the program
// that started the door.
void give_back_socket(int fd, bool hang_up);

}  // namespace kram::port
