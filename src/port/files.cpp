/*
 * Reads a file into memory by chaining open_to_read, check_regular and read_file, closing the
 * descriptor on every way out.
 */
#include "port/files.h"

#include <cerrno>

namespace kram::port {

Result<std::string> read_small_file(const std::string& path, std::size_t limit) {
  const Result<int> fd = open_to_read(path);
  if (!fd) return fd.failure();
  if (Result<void> regular = check_regular(*fd); !regular) {
    close_file(*fd);
    return regular.failure();
  }
  std::string bytes;
  char buffer[4096];
  while (bytes.size() < limit) {
    const long n = read_file(*fd, buffer, sizeof buffer);
    if (n < 0) {
      // Saved first, since closing may overwrite errno.
      const int error = errno;
      close_file(*fd);
      return Failure{error, {}};
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close_file(*fd);
  // The last chunk may overshoot: with a limit of 5000, two full reads give 8192 bytes, cut here
  // to 5000.
  if (bytes.size() > limit) bytes.resize(limit);
  return bytes;
}

}  // namespace kram::port
