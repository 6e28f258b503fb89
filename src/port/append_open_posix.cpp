#include <fcntl.h>

#include <cerrno>

#include "port/append_open.h"
#include "port/files.h"

namespace kram::port {

Result<int> open_append_only(const std::string& path) {
  int fd;
  // Non-blocking only for the open itself: a FIFO with nobody reading must not hold the door.
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Failure{errno == ENXIO ? kNotRegularFile : creation_refusal(errno, path), {}};
  return fd;
}

}  // namespace kram::port
