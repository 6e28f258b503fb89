#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "port/files.h"
#include "port/shared_open.h"

namespace kram::port {
namespace {

// What the standard stream open asks of the system for a mode string, less the emptying of
// "w", which waits until the file is known to be nobody else's.
int plain_flags(const StreamMode& m) {
  int flags = O_CLOEXEC;
  if (m.kind == 'r') return flags | (m.update ? O_RDWR : O_RDONLY);
  flags |= (m.update ? O_RDWR : O_WRONLY) | O_CREAT;
  return m.kind == 'w' ? flags : flags | O_APPEND;
}

// Opens a host file with one open and one look at what was opened. Non-blocking, so a FIFO
// in the file's place cannot hold the open (regular files ignore the flag), and never taking
// a terminal as the controlling one; a file that may be written is never reached through a
// symbolic link as its last component, nor taken with other hard links: whoever may write in
// the folder could point it at any file the BBS user may write.
Result<int> open_file(const std::string& path, int flags, bool writes) {
  flags |= O_NONBLOCK | O_NOCTTY | (writes ? O_NOFOLLOW : 0);
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // ENXIO: a FIFO nobody reads; ELOOP: O_NOFOLLOW met a link.
    const int error = errno == ENXIO             ? kNotRegularFile
                      : errno == ELOOP && writes ? kSymbolicLink
                                                 : errno;
    return Failure{(flags & O_CREAT) ? creation_refusal(error, path) : error, {}};
  }
  // Looked at on the open file, before anything is written or emptied: a link made since
  // cannot slip through.
  if (Result<void> usable = check_regular(fd, writes ? FileUse::Write : FileUse::Read); !usable) {
    ::close(fd);
    return usable.failure();
  }
  return fd;
}

// The hold of the shared path over the whole file: a write lock excludes everyone, a read lock
// only writers, so readers of one file never wait for each other.
struct flock whole_file_lock(short type) {
  struct flock whole {};
  whole.l_type = type;
  whole.l_whence = SEEK_SET;
  whole.l_start = 0;
  whole.l_len = 0;
  return whole;
}

// A refused lock's errno: another holder is EAGAIN, whichever of the two numbers POSIX allows
// the system gave, so that EACCES keeps the one meaning of a refused open.
int lock_refusal(int error) {
  return error == EACCES ? EAGAIN : error;
}

// 0, or the errno of a refused lock.
int lock_whole_file(int fd, short type) {
  struct flock whole = whole_file_lock(type);
#ifdef F_OFD_SETLK
  // Held by the open file itself, so two opens in one process exclude each other as well.
  if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) return 0;
  if (errno != EINVAL) return lock_refusal(errno);
  whole.l_pid = 0;  // a kernel without open-file locks: fall back to process locks
#endif
  if (::fcntl(fd, F_SETLK, &whole) == 0) return 0;
  return lock_refusal(errno);
}

// Whether another program holds a lock that the shared path's lock of this type would meet.
bool held_by_other(int fd, short type) {
  struct flock probe = whole_file_lock(type);
#ifdef F_OFD_GETLK
  if (::fcntl(fd, F_OFD_GETLK, &probe) == 0) return probe.l_type != F_UNLCK;
  if (errno != EINVAL) return false;
  probe = whole_file_lock(type);
#endif
  return ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// Whether path still names the file open on fd (not a link to it: a written file is never
// reached through one, and a read one is compared as the open followed it).
bool same_file_at(const std::string& path, int fd) {
  struct stat named {};
  struct stat held {};
  return ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &held) == 0 &&
         named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

// Retries between looks at the path while the hold is waited for: about once a second at the
// kit's tick.
constexpr int kLookEvery = 20;

// A descriptor given back with its failure: closed.
Failure closed_with(int fd, int error) {
  ::close(fd);
  return Failure{error, {}};
}

}  // namespace

Result<int> open_plain(const std::string& path, const StreamMode& m) {
  // No hold is taken here, but a file that another program holds against what this open
  // does (any hold against a writer, a writer's against a reader) refuses it at once.
  Result<int> opened = open_file(path, plain_flags(m), m.can_write());
  if (!opened) return opened;
  const int fd = *opened;
  if (held_by_other(fd, m.can_write() ? F_WRLCK : F_RDLCK)) return closed_with(fd, EAGAIN);
  // The emptying of "w", left until the file is known to be nobody else's.
  if (m.kind == 'w' && !truncate_file(fd, 0)) return closed_with(fd, errno);
  return fd;
}

SharedOpener::SharedOpener(const std::string& path, const StreamMode& m, OpenFor operation)
    : path_(path), mode_(m), operation_(operation) {}

SharedOpener::~SharedOpener() {
  if (kept_ >= 0) ::close(kept_);
}

Result<int> SharedOpener::attempt() {
  // A lock to write needs a descriptor that writes; one that only reads needs no more than
  // read access, so a read-only file is read at once.
  const bool only_reads = !mode_.can_write() && operation_ == OpenFor::Plain;
  const short lock = only_reads ? F_RDLCK : F_WRLCK;
  int flags = (only_reads ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  if (operation_ != OpenFor::Plain) flags |= O_CREAT;
  if (operation_ == OpenFor::Append) flags |= O_APPEND;
  const bool waited = kept_ >= 0;
  // Now and then during a long wait the path is looked at too, so that a file replaced while
  // its old self is still held is taken as soon as it is free, as a fresh open would.
  if (waited && ++retries_ % kLookEvery == 0 && !same_file_at(path_, kept_)) {
    ::close(std::exchange(kept_, -1));
  }
  if (kept_ < 0) {
    Result<int> opened = open_file(path_, flags, !only_reads);
    if (!opened) return opened;
    kept_ = *opened;
  }
  if (const int refused = lock_whole_file(kept_, lock)) return Failure{refused, {}};
  int fd = std::exchange(kept_, -1);
  retries_ = 0;
  if (waited && !same_file_at(path_, fd)) {
    // Replaced or removed while this node waited: what the path names now is the file.
    ::close(fd);
    Result<int> opened = open_file(path_, flags, !only_reads);
    if (!opened) return opened;
    if (const int refused = lock_whole_file(*opened, lock)) {
      kept_ = *opened;
      return Failure{refused, {}};
    }
    fd = *opened;
  }
  // Emptied only under the lock: a node still waiting must not cut a file another holds.
  if (operation_ == OpenFor::Truncate && !truncate_file(fd, 0)) return closed_with(fd, errno);
  return fd;
}

}  // namespace kram::port
