// Opening a file that several programs append lines to, so that the system puts each write
// whole at the end, never inside another's.
#pragma once

#include <string>

#include "port/result.h"

namespace kram::port {

// The file opened (and created when missing) for appending only; a FIFO in its place cannot
// hold the open. Created with the umask alone taking rights away, so a group may share it.
//
// What it may be reached through: a file with other hard links is refused (kOtherHardLinks).
// On POSIX a symbolic link is followed only when the link and the file it leads to each belong
// to the program's effective user or to root (else kForeignLink, kLinkToForeignFile): a
// sysop's own link into /var/log is followed, one planted by another user of a shared folder
// is not. Windows tells owners no such simple way, so there a symbolic link or junction is
// refused (kSymbolicLink), as for the door's other files.
//
// The descriptor of a regular file (check_regular as for a file the door writes has looked at
// it); a folder, FIFO or device is refused as it refuses them.
Result<int> open_append_only(const std::string& path);

}  // namespace kram::port
