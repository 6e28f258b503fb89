#include "host/open_failure.h"

#include <cerrno>

#include "doorkit/sysop_channel.h"

namespace kram {

// The opens leave errno as the failed system call set it.
std::string failed_open_reason() {
  return doorkit::system_reason(errno);
}

}  // namespace kram
