// How the shared opens reach the system's files: the part of shared_file that differs between
// systems. Descriptors are the C runtime's, so the stream in shared_file reads, writes and
// seeks them the same way everywhere; errors are errno values on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kram {

inline constexpr int kOpenPlain = 0;
inline constexpr int kOpenAppend = 1;
inline constexpr int kOpenTruncate = 2;

struct StreamMode {
  bool valid = false;
  char kind = 'r';  // r, w or a
  bool update = false;
  bool text = true;  // neither "t" nor "b" is text, as the MS-DOS default
  bool can_read() const { return kind == 'r' || update; }
  bool can_write() const { return kind != 'r' || update; }
};

// The plain path: the file opened by the mode string alone, taking no hold; "w" empties it. A
// file that another program holds against this open is refused at once (EAGAIN). 0 with fd
// set, or the errno that refused it.
int open_plain(const std::string& path, const StreamMode& m, int& fd);

// One attempt of the locked path: an open that only reads shares its hold with other readers,
// any other is read-write and held by this open alone; created for append and truncate,
// emptied (under the hold) for truncate. 0 with fd set, or the errno that ended the attempt.
int try_shared_open(const std::string& path, const StreamMode& m, int operation, int& fd);

// Reads up to size bytes at offset, as they stand (no text translation), leaving the file's
// position where it was. The count read, or -1.
long read_at(int fd, void* data, std::size_t size, std::int64_t offset);

}  // namespace kram
