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

// The locked path: an open that only reads shares its hold with other readers, any other is
// read-write and held by this open alone; created for Append and Truncate, emptied (under the
// hold) for Truncate. A file another program holds is EAGAIN (or the system's EACCES), which
// the caller may wait on by attempting again.
//
// The file is opened once: while another program holds it, each further attempt only asks
// for the hold again on the descriptor kept open (POSIX: one call), and once it is granted
// after a wait (and about once a second while waiting) the path is looked up to see that it
// still names the file held, so a file replaced meanwhile is opened afresh. Windows takes the hold
// in the open itself and opens afresh at every attempt.
class SharedOpener {
 public:
  SharedOpener(const std::string& path, const StreamMode& m, OpenFor operation);
  ~SharedOpener();  // closes a descriptor still kept
  SharedOpener(const SharedOpener&) = delete;
  SharedOpener& operator=(const SharedOpener&) = delete;

  // The descriptor, held and the caller's from now on, or why not.
  Result<int> attempt();

 private:
  std::string path_;
  StreamMode mode_;
  OpenFor operation_;
  int kept_ = -1;  // opened, waiting for its hold
  int retries_ = 0;
};

}  // namespace kram::port
