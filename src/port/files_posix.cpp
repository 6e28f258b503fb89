/*
 * Carries out the port layer's file calls with POSIX system calls and keeps no state between them.
 * Reads, writes, truncation and the open are repeated while a signal interrupts them; read_file,
 * read_at and write_file otherwise return -1 with errno still set for the caller. A descriptor
 * from open_to_read goes to check_regular next, because the open itself also accepts folders and
 * devices.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "port/files.h"

namespace kram::port {

long read_file(int fd, void* data, std::size_t size) {
  ssize_t n;
  do {
    n = ::read(fd, data, size);
  } while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

long read_at(int fd, void* data, std::size_t size, std::int64_t offset) {
  ssize_t n;
  do {
    n = ::pread(fd, data, size, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

long write_file(int fd, const void* data, std::size_t size) {
  ssize_t n;
  do {
    n = ::write(fd, data, size);
  } while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

std::int64_t seek_file(int fd, std::int64_t offset, int whence) {
  const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence);
  return at < 0 ? -1 : static_cast<std::int64_t>(at);
}

std::int64_t file_size(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool truncate_file(int fd, std::int64_t length) {
  // A length past the present end extends the file with zero bytes.
  while (::ftruncate(fd, static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void close_file(int fd) {
  // Not repeated on EINTR: Linux has released the descriptor by then, and a second close could hit
  // a file opened since.
  if (fd >= 0) ::close(fd);
}

Result<void> check_regular(int fd, FileUse use) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Failure{errno, {}};
  if (S_ISDIR(st.st_mode)) return Failure{EISDIR, {}};
  if (!S_ISREG(st.st_mode)) return Failure{kNotRegularFile, {}};
  if (use == FileUse::Write && st.st_nlink > 1) return Failure{kOtherHardLinks, {}};
  return {};
}

bool path_missing(const std::string& path) {
  struct stat st {};
  // lstat looks at the link itself, so a symbolic link leading nowhere still counts as something
  // there.
  return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

int creation_refusal(int error, const std::string& path) {
  if (error != EACCES && error != EPERM && error != EROFS) return error;
  struct stat st {};
  // Nothing to look at (or a folder on the way that may not be searched): no file refused it.
  return ::lstat(path.c_str(), &st) != 0 ? kFolderNotWritable : error;
}

Result<int> open_to_read(const std::string& path) {
  // Non-blocking, so a FIFO in the file's place cannot hold the open; a regular file ignores it.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  // Opening a socket's path gives ENXIO, reported as the wrong kind of file.
  if (fd < 0) return Failure{errno == ENXIO ? kNotRegularFile : errno, {}};
  return fd;
}

bool same_file(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  // Inode numbers are unique only within one device, so both must match.
  return a >= 0 && b >= 0 && ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace kram::port
