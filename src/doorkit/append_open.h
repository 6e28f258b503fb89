// Opening a file that several programs append lines to, so that the system puts each write
// whole at the end, never inside another's: one implementation per system.
#pragma once

#include <string>

namespace kram::doorkit {

// The file opened (and created) for appending only; a FIFO in its place cannot hold the open.
// The descriptor, or -1 with errno set.
int open_append_only(const std::string& path);

}  // namespace kram::doorkit
