#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

// Why a path is not a host file the module may use, by what is there before the open. A
// written file must not be a symbolic link: whoever may write in the folder could point it at
// any file the BBS user may write. A FIFO or a device would hang an open or a read, deaf to
// signals.
int refusal_of(const struct stat& st, bool writes) {
  if (writes && S_ISLNK(st.st_mode)) return kSymbolicLink;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return kNotRegularFile;
  return 0;
}

// Opens a host file. The look before the open spares a device the side effects of being
// opened; the look after it (check_regular) settles a path that changed in between.
Result<int> open_file(const std::string& path, int flags, bool writes) {
  struct stat st {};
  if ((writes ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st)) == 0) {
    if (const int refused = refusal_of(st, writes)) return Failure{refused, {}};
  }
  // Non-blocking, so a FIFO put there since the look cannot hold the open; regular files
  // ignore the flag.
  flags |= O_NONBLOCK | (writes ? O_NOFOLLOW : 0);
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // ENXIO: a FIFO nobody reads; ELOOP: O_NOFOLLOW met a link put there since the look.
    const int error = errno == ENXIO             ? kNotRegularFile
                      : errno == ELOOP && writes ? kSymbolicLink
                                                 : errno;
    return Failure{(flags & O_CREAT) ? creation_refusal(error, path) : error, {}};
  }
  if (Result<void> regular = check_regular(fd); !regular) {
    ::close(fd);
    return regular.failure();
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

Result<int> try_shared_open(const std::string& path, const StreamMode& m, OpenFor operation) {
  // A lock to write needs a descriptor that writes; one that only reads needs no more than
  // read access, so a read-only file is read at once.
  const bool only_reads = !m.can_write() && operation == OpenFor::Plain;
  int flags = (only_reads ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  if (operation != OpenFor::Plain) flags |= O_CREAT;
  if (operation == OpenFor::Append) flags |= O_APPEND;
  Result<int> opened = open_file(path, flags, !only_reads);
  if (!opened) return opened;
  const int fd = *opened;
  if (const int refused = lock_whole_file(fd, only_reads ? F_RDLCK : F_WRLCK)) {
    return closed_with(fd, refused);
  }
  // Emptied only under the lock: a node still waiting must not cut a file another holds.
  if (operation == OpenFor::Truncate && !truncate_file(fd, 0)) return closed_with(fd, errno);
  return fd;
}

}  // namespace kram::port
