#include "host/open_failure.h"

#include <cerrno>

#include "host/shared_file.h"

namespace kram {

// The opens leave errno as the failed system call set it.
std::string failed_open_reason() {
  return shared_open_reason(errno);
}

}  // namespace kram
