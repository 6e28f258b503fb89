// The caller's telnet connection on a socket the BBS hands down (DOOR32.SYS type 2). The BBS
// has negotiated the options already: the kit drops the commands it receives and never sends
// any, doubles 255 on output, and leaves the socket as it found it (no shutdown() unless the
// call is to be hung up, file-status flags put back).
#pragma once

#include <memory>

#include "doorkit/line/connection.h"

namespace kram::doorkit {

// Whether fd is an open stream socket.
bool is_stream_socket(int fd);
// The telnet line on fd, which must be an open stream socket.
std::unique_ptr<Connection> open_socket_connection(int fd);

}  // namespace kram::doorkit
