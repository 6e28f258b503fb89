// How the shared opens of the host's files reach the system: the part that differs between
// systems. Descriptors are the C runtime's, so the stream in host/shared_file reads, writes
// and seeks them the same way everywhere (through port/files.h).
//
// Only regular files are used: a FIFO or a device never blocks an open and is refused
// (kNotRegularFile), a folder is EISDIR, and a file the open may write is never reached
// through a symbolic link as its last component (kSymbolicLink) nor used when other hard links
// lead to it (kOtherHardLinks); both are refused before anything is written or emptied.
#pragma once

#include <string>

#include "port/result.h"

namespace kram::port {

enum class OpenFor { Plain, Append, Truncate };

// An open as a C stream mode string asks for it: r, w or a, "+" for update, "b" for binary.
struct StreamMode {
  bool valid = false;
  char kind = 'r';  // r, w or a
  bool update = false;
  bool text = true;  // neither "t" nor "b" is text, as the MS-DOS default
  bool can_read() const { return kind == 'r' || update; }
  bool can_write() const { return kind != 'r' || update; }
};

// The plain path: the file opened by the mode string alone, taking no hold; "w" empties it. A
// file that another program holds against this open is refused at once (EAGAIN).
Result<int> open_plain(const std::string& path, const StreamMode& m);

// One attempt of the locked path: an open that only reads shares its hold with other readers,
// any other is read-write and held by this open alone; created for Append and Truncate,
// emptied (under the hold) for Truncate. A file another program holds is EAGAIN (or the
// system's EACCES), which the caller may wait on.
Result<int> try_shared_open(const std::string& path, const StreamMode& m, OpenFor operation);

}  // namespace kram::port
