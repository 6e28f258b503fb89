// Byte streams on descriptors (pipes, terminals, sockets): the caller's line and the sysop's
// console. Descriptors are the C runtime's on every system; on Windows a socket travels as its
// SOCKET value.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kram::port {

enum class ReadStatus { Data, Timeout, HangUp };

// Standard input, output and error, by the numbers every C runtime gives them.
inline constexpr int kStdin = 0;
inline constexpr int kStdout = 1;
inline constexpr int kStderr = 2;

// Writes every byte to fd, each write after a wait for room that wakes on the signal flags:
// partial writes, EINTR and a full buffer are handled on every kind of line. False when the
// line is gone (EPIPE, EIO), a signal that ends the program came in while the write was held
// up, or a caller stopped draining for drain_limit_ms (the stall counted afresh after every
// write that moves bytes). On Windows an anonymous pipe has no non-blocking write: a reader
// who stops draining holds the write there, and no drain limit applies.
bool write_all(int fd, std::string_view bytes);
// A line whose kind (socket, pipe or terminal; blocking or not) was looked at once, when it
// opened, so that its writes make no look of their own. The kind is the line's while the door
// runs: the kit's own descriptors (the private output, the borrowed socket) are set by the kit
// alone. On Windows there is nothing to settle.
struct OutputLine {
  int fd = -1;
  bool socket = false;
  bool blocking = true;
};
OutputLine settle_output_line(int fd);
// As write_all(fd, bytes), on the line as it was settled.
bool write_all(const OutputLine& line, std::string_view bytes);
inline constexpr int kDrainLimitMs = 60 * 1000;
// The drain limit in force, settable so a test need not wait a minute (the program never
// changes it; 0 or less puts the minute back).
int drain_limit_ms();
void set_drain_limit_ms(int ms);

// A non-blocking descriptor of the same pipe or terminal as fd, opened apart so that fd's
// own flags stay as its other users set them; -1 when fd is neither or it cannot be had
// (always on Windows, whose pipes share no flags between programs).
int open_private_output(int fd);
void close_stream(int fd);

// Waits up to timeout_ms for input on fd and appends what one read gives to bytes. HangUp on
// end of input or a read error that means the line is gone.
ReadStatus read_some(int fd, std::string& bytes, int timeout_ms);

// One write of bytes to fd, safe inside a signal handler; nothing is retried or reported.
void write_from_signal_handler(int fd, const char* bytes, std::size_t size);

}  // namespace kram::port
