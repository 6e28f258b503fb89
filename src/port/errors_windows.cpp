/*
 * Maps Windows error codes onto errno numbers through one stateless switch, several codes sharing
 * a number where callers need no finer distinction.
 */
#include "port/errors_windows.h"

#include <cerrno>

namespace kram::port {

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
    // A code without a case, even ERROR_SUCCESS, comes back as EIO, never as 0.
    default:
      return EIO;
  }
}

}  // namespace kram::port
