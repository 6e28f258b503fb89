// Opening a file that several programs append lines to, so that the system puts each write
// whole at the end, never inside another's.
#pragma once

#include <string>

#include "port/result.h"

namespace kram::port {

// The file opened (and created when missing) for appending only;
// a FIFO in its place cannot hold the open. The descriptor, which check_regular has not yet
// looked at.
Result<int> open_append_only(const std::string& path);

}  // namespace kram::port
