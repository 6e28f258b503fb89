#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "host/shared_file.h"
#include "host/shared_open.h"

namespace kram {
namespace {

// The system's reasons as the errno values the shared opens report everywhere: a file someone
// else holds is EAGAIN, as a refused POSIX lock is.
int errno_of(DWORD error) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EAGAIN;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_DISK_FULL:
      return ENOSPC;
    default:
      return EIO;
  }
}

// Why a path is not a host file the module may use, or 0, by what the system says of it
// before the open: a folder, or (for a file to be written) a symbolic link or other reparse
// point, which whoever may write in the folder could point anywhere.
int refusal_before_open(const std::string& path, bool writes) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;  // the open itself tells
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
  if (writes && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return ELOOP;
  return 0;
}

// The handle wrapped in a C runtime descriptor, in binary (the stream does its own text
// translation), appending at the end before every write when asked. Handles from CreateFile
// are not inherited by child programs. 0 with fd set, or the errno that refused it.
int open_handle(const std::string& path, DWORD access, DWORD share, DWORD disposition, bool append,
                int& fd) {
  fd = -1;
  if (const int refused = refusal_before_open(path, (access & GENERIC_WRITE) != 0)) {
    return refused;
  }
  const HANDLE h = CreateFileA(path.c_str(), access, share, nullptr, disposition,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return errno_of(GetLastError());
  // A device (NUL, CON, a COM port) or a pipe is no host file.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return kNotRegularFile;
  }
  int flags = append ? _O_APPEND : 0;
  if (!(access & GENERIC_WRITE)) flags |= _O_RDONLY;
  fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), flags);
  if (fd < 0) {
    CloseHandle(h);
    return EMFILE;
  }
  return 0;
}

// Cuts the file behind fd to nothing.
int empty_file(int fd) {
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  LARGE_INTEGER zero{};
  if (!SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) || !SetEndOfFile(h)) {
    return errno_of(GetLastError());
  }
  return 0;
}

}  // namespace

long read_at(int fd, void* data, std::size_t size, std::int64_t offset) {
  const std::int64_t at = _lseeki64(fd, 0, SEEK_CUR);
  if (at < 0 || _lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  const int n = _read(fd, data, static_cast<unsigned>(size));
  _lseeki64(fd, at, SEEK_SET);
  return n;
}

int open_plain(const std::string& path, const StreamMode& m, int& fd) {
  // The plain path shares reading and writing, as the standard stream open does; a file that
  // another program holds against this open (a writer against anyone, a reader against a
  // writer) refuses it at once with a sharing violation.
  DWORD access = 0;
  if (m.can_read()) access |= GENERIC_READ;
  if (m.can_write()) access |= GENERIC_WRITE;
  const DWORD disposition = m.kind == 'r' ? OPEN_EXISTING : OPEN_ALWAYS;
  if (const int refused = open_handle(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, disposition,
                                      m.kind == 'a', fd)) {
    return refused;
  }
  if (m.kind == 'w') {
    if (const int error = empty_file(fd)) {
      _close(fd);
      fd = -1;
      return error;
    }
  }
  return 0;
}

int try_shared_open(const std::string& path, const StreamMode& m, int operation, int& fd) {
  // The DOS share modes: an open that only reads denies writing and shares reading, so readers
  // never wait for each other; any other opens for reading and writing and shares nothing, so
  // no other open of the file, in this program or another, gets in until it is closed.
  const bool only_reads = !m.can_write() && operation == kOpenPlain;
  const DWORD access = only_reads ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  const DWORD share = only_reads ? FILE_SHARE_READ : 0;
  const DWORD disposition = operation == kOpenPlain ? OPEN_EXISTING : OPEN_ALWAYS;
  if (const int refused =
          open_handle(path, access, share, disposition, operation == kOpenAppend, fd)) {
    return refused;
  }
  // Emptied only once held: a node still waiting must not cut a file another holds.
  if (operation == kOpenTruncate) {
    if (const int error = empty_file(fd)) {
      _close(fd);
      fd = -1;
      return error;
    }
  }
  return 0;
}

}  // namespace kram
