// Byte moving on the descriptors of a real line, shared by the console, standard
// input/output and the telnet socket.
#pragma once

#include <string>
#include <string_view>

#include "doorkit/connection.h"

namespace kram::doorkit {

// Writes every byte to fd, each write after a poll for room that wakes on the signal flags:
// partial writes, EINTR and a full buffer are handled on every kind of line. False when the
// line is gone (EPIPE, EIO, a caller who stops draining for a minute) or a signal that ends
// the program came in while the write was held up.
bool write_all(int fd, std::string_view bytes);

// A non-blocking descriptor of the same pipe or terminal as fd, opened apart so that fd's
// own flags stay as its other users set them; -1 when fd is neither or it cannot be had.
int open_private_output(int fd);

// Waits up to timeout_ms for input on fd and appends what one read gives to bytes. HangUp on
// end of input or a read error that means the line is gone.
ReadStatus read_some(int fd, std::string& bytes, int timeout_ms);

}  // namespace kram::doorkit
