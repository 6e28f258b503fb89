#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "host/shared_open.h"

namespace kram {
namespace {

// The handle wrapped in a C runtime descriptor, in binary (the stream does its own text
// translation), appending at the end before every write when asked. Handles from CreateFile
// are not inherited by child programs. -1 with error set when it fails.
int open_handle(const std::string& path, DWORD access, DWORD share, DWORD disposition, bool append,
                int& error) {
  const HANDLE h = CreateFileA(path.c_str(), access, share, nullptr, disposition,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = static_cast<int>(GetLastError());
    return -1;
  }
  int flags = append ? _O_APPEND : 0;
  if (!(access & GENERIC_WRITE)) flags |= _O_RDONLY;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), flags);
  if (fd < 0) {
    error = static_cast<int>(ERROR_TOO_MANY_OPEN_FILES);
    CloseHandle(h);
  }
  return fd;
}

// Cuts the file behind fd to nothing; devices (NUL, CON) keep theirs, as on POSIX.
int empty_file(int fd) {
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (GetFileType(h) != FILE_TYPE_DISK) return 0;
  LARGE_INTEGER zero{};
  if (!SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) || !SetEndOfFile(h)) {
    return static_cast<int>(GetLastError());
  }
  return 0;
}

}  // namespace

int open_plain(const std::string& path, const StreamMode& m) {
  // The plain path shares reading and writing, as the standard stream open does; a file that
  // another program opened sharing nothing refuses it at once with a sharing violation.
  DWORD access = 0;
  if (m.can_read()) access |= GENERIC_READ;
  if (m.can_write()) access |= GENERIC_WRITE;
  const DWORD disposition = m.kind == 'r' ? OPEN_EXISTING : OPEN_ALWAYS;
  int error = 0;
  const int fd = open_handle(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, disposition,
                             m.kind == 'a', error);
  if (fd < 0) return -1;
  if (m.kind == 'w' && empty_file(fd) != 0) {
    _close(fd);
    return -1;
  }
  return fd;
}

int try_shared_open(const std::string& path, int operation, int& fd) {
  // Sharing nothing is the DOS deny-all share mode: no other open of the file, in this program
  // or another, gets in until this one is closed.
  int error = 0;
  fd = open_handle(path, GENERIC_READ | GENERIC_WRITE, 0,
                   operation == kOpenPlain ? OPEN_EXISTING : OPEN_ALWAYS, operation == kOpenAppend,
                   error);
  if (fd < 0) return error;
  // Emptied only once held: a node still waiting must not cut a file another holds.
  if (operation == kOpenTruncate) error = empty_file(fd);
  if (error != 0) {
    _close(fd);
    fd = -1;
  }
  return error;
}

bool is_refused_access(int error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
}

void pause_before_kit() {
  Sleep(10);
}

}  // namespace kram
