// Files by descriptor, the C runtime's on every system: what the shared opens, the visit log
// and the BBS's small files are read and written with. Every call retries an interrupted
// system call itself; none waits for anything but the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "port/result.h"

namespace kram::port {

// Up to size bytes from the file's position: the count, 0 at its end, -1 on an error.
long read_file(int fd, void* data, std::size_t size);
// Up to size bytes at offset, as they stand, the file's position left where it was.
long read_at(int fd, void* data, std::size_t size, std::int64_t offset);
// One write at the file's position (at its end on an appending descriptor): the count that
// reached the file, which may be short, or -1.
long write_file(int fd, const void* data, std::size_t size);
// The new position (whence: SEEK_SET, SEEK_CUR, SEEK_END), or -1.
std::int64_t seek_file(int fd, std::int64_t offset, int whence);
std::int64_t file_size(int fd);  // -1 when the system cannot tell
bool truncate_file(int fd, std::int64_t length);
void close_file(int fd);

// What the door does with a file it opened, which decides what it may be.
enum class FileUse { Read, Write };
// Why the file open on fd is not one the door may use, or success, from one look at it:
// EISDIR for a folder, kNotRegularFile for a FIFO, device, pipe or socket; and for a file the
// door writes, kOtherHardLinks when other names lead to it too, since whoever may write in the
// folder could have linked the door's name to a file of the BBS user's (passed where the system
// cannot tell). The one test of "a regular file".
Result<void> check_regular(int fd, FileUse use = FileUse::Read);

// Whether nothing at all is at path: not a file refused or held, but none there.
bool path_missing(const std::string& path);

// The reason an open that creates was refused: a refusal of access (EACCES, EPERM, EROFS)
// where no file stands to refuse it is the folder's, kFolderNotWritable, which no wait will
// mend; any other error comes back as it is.
int creation_refusal(int error, const std::string& path);

// The file opened to be read, without waiting on a FIFO that may stand in its place; not yet
// checked by check_regular.
Result<int> open_to_read(const std::string& path);

// The whole file, read without waiting on a FIFO that may stand in its place, and up to limit
// bytes, so a runaway file cannot exhaust memory. Fails with the system's error, EISDIR for a
// folder or kNotRegularFile for anything else that is not a regular file.
Result<std::string> read_small_file(const std::string& path, std::size_t limit);

// Whether the two descriptors reach one file, pipe or terminal; false when either is closed.
// On Windows two consoles count as one (a program has one), and so do two pipes on a system
// too old to tell them apart.
bool same_file(int a, int b);

}  // namespace kram::port
