#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "port/append_open.h"
#include "port/files.h"

namespace kram::port {
namespace {

// Whose links and files the log may go through: the door's own user, and root, whose links
// nobody else can have made.
bool trusted_owner(uid_t owner) {
  return owner == ::geteuid() || owner == 0;
}

bool same_link(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_uid == b.st_uid;
}

Failure closed_with(int fd, int error) {
  ::close(fd);
  return Failure{error, {}};
}

}  // namespace

Result<int> open_append_only(const std::string& path) {
  struct stat link {};
  const bool is_link = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
  if (is_link) {
    if (!trusted_owner(link.st_uid)) return Failure{kForeignLink, {}};
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0 && !trusted_owner(target.st_uid)) {
      return Failure{kLinkToForeignFile, {}};
    }
  }
  // Non-blocking only for the open itself: a FIFO with nobody reading must not hold the door.
  // A path that was no link at the look must not have become one since. The umask alone
  // decides who else may append, so nodes of one group can share a log one of them made.
  const int flags =
      O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | (is_link ? 0 : O_NOFOLLOW);
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // ELOOP without a link at the look: one put there since.
    const int error = errno == ENXIO               ? kNotRegularFile
                      : errno == ELOOP && !is_link ? kSymbolicLink
                                                   : creation_refusal(errno, path);
    return Failure{error, {}};
  }
  if (Result<void> usable = check_regular(fd, FileUse::Write); !usable) {
    return closed_with(fd, usable.error());
  }
  if (is_link) {
    // What the open reached is judged on the open file, and the link must still be the one
    // looked at, so a link swapped in between is not followed to another file.
    struct stat opened {};
    struct stat again {};
    if (::fstat(fd, &opened) != 0) return closed_with(fd, errno);
    if (!trusted_owner(opened.st_uid)) return closed_with(fd, kLinkToForeignFile);
    if (::lstat(path.c_str(), &again) != 0 || !S_ISLNK(again.st_mode) || !same_link(link, again)) {
      return closed_with(fd, kForeignLink);
    }
  }
  return fd;
}

}  // namespace kram::port
