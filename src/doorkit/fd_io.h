// Byte moving on the descriptors of a real line, shared by the console, standard
// input/output and the telnet socket.
#pragma once

#include <string>
#include <string_view>

#include "doorkit/connection.h"

namespace kram::doorkit {

// Writes every byte to fd: partial writes, EINTR and a full non-blocking buffer are handled.
// False when the line is gone (EPIPE, EIO, a caller who stops draining for a minute, or a
// hang-up signal while the write was held up).
bool write_all(int fd, std::string_view bytes);

// Waits up to timeout_ms for input on fd and appends what one read gives to bytes. HangUp on
// end of input or a read error that means the line is gone.
ReadStatus read_some(int fd, std::string& bytes, int timeout_ms);

}  // namespace kram::doorkit
