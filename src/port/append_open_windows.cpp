#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "port/append_open.h"
#include "port/errors_windows.h"
#include "port/files.h"

namespace kram::port {

Result<int> open_append_only(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return Failure{EISDIR, {}};
  }
  // Windows tells no owner of a link the way POSIX does, and the sysop can name the log's own
  // place: a symbolic link or junction is not followed, as for every file the door writes.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return Failure{kSymbolicLink, {}};
  }
  // Append access without write access: Windows then puts every write at the end as one piece,
  // as O_APPEND does on POSIX; a seek-then-write would let two nodes' lines overwrite each
  // other.
  const HANDLE h = CreateFileA(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // A log another program shares nothing of is refused, not waited for.
    const int error = errno_of(GetLastError());
    return Failure{error == EAGAIN ? EACCES : creation_refusal(error, path), {}};
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_APPEND);
  if (fd < 0) {
    CloseHandle(h);
    return Failure{EMFILE, {}};
  }
  if (Result<void> usable = check_regular(fd, FileUse::Write); !usable) {
    _close(fd);
    return usable.failure();
  }
  return fd;
}

}  // namespace kram::port
