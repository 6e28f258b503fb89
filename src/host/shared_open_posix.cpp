#include "host/shared_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/shared_file.h"

namespace kram {
namespace {

// What the standard stream open asks of the system for a mode string, less the emptying of
// "w", which waits until the file is known to be nobody else's.
int plain_flags(const StreamMode& m) {
  int flags = O_CLOEXEC;
  if (m.kind == 'r') return flags | (m.update ? O_RDWR : O_RDONLY);
  flags |= (m.update ? O_RDWR : O_WRONLY) | O_CREAT;
  return m.kind == 'w' ? flags : flags | O_APPEND;
}

// Why a path is not a host file the module may use, or 0. A written file must not be a
// symbolic link: whoever may write in the folder could point it at any file the BBS user may
// write. A FIFO or a device would hang an open or a read, deaf to signals.
int refusal_of(const struct stat& st, bool writes) {
  if (writes && S_ISLNK(st.st_mode)) return ELOOP;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return kNotRegularFile;
  return 0;
}

// Opens a host file: 0 with fd set, or the errno that refused it. The look before the open
// spares a device the side effects of being opened; the look after it settles a path that
// changed in between.
int open_file(const std::string& path, int flags, bool writes, int& fd) {
  fd = -1;
  struct stat st {};
  if ((writes ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st)) == 0) {
    if (const int refused = refusal_of(st, writes)) return refused;
  }
  // Non-blocking, so a FIFO put there since the look cannot hold the open; regular files
  // ignore the flag.
  flags |= O_NONBLOCK | (writes ? O_NOFOLLOW : 0);
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno == ENXIO ? kNotRegularFile : errno;  // ENXIO: a FIFO nobody reads
  int refused = ::fstat(fd, &st) == 0 ? refusal_of(st, false) : errno;
  if (refused != 0) {
    ::close(fd);
    fd = -1;
  }
  return refused;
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

// 0, or the errno of a refused lock.
int lock_whole_file(int fd, short type) {
  struct flock whole = whole_file_lock(type);
#ifdef F_OFD_SETLK
  // Held by the open file itself, so two opens in one process exclude each other as well.
  if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) return 0;
  if (errno != EINVAL) return errno;
  whole.l_pid = 0;  // a kernel without open-file locks: fall back to process locks
#endif
  if (::fcntl(fd, F_SETLK, &whole) == 0) return 0;
  return errno;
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

// The emptying of "w", left until the file is known to be nobody else's.
bool empty_plain_file(int fd) {
  while (::ftruncate(fd, 0) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

long read_at(int fd, void* data, std::size_t size, std::int64_t offset) {
  ssize_t n;
  do {
    n = ::pread(fd, data, size, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

int open_plain(const std::string& path, const StreamMode& m, int& fd) {
  // No hold is taken here, but a file that another program holds against what this open
  // does (any hold against a writer, a writer's against a reader) refuses it at once.
  if (const int refused = open_file(path, plain_flags(m), m.can_write(), fd)) return refused;
  int error = 0;
  if (held_by_other(fd, m.can_write() ? F_WRLCK : F_RDLCK)) {
    error = EAGAIN;
  } else if (m.kind == 'w' && !empty_plain_file(fd)) {
    error = errno;
  }
  if (error != 0) {
    ::close(fd);
    fd = -1;
  }
  return error;
}

int try_shared_open(const std::string& path, const StreamMode& m, int operation, int& fd) {
  // A lock to write needs a descriptor that writes; one that only reads needs no more than
  // read access, so a read-only file is read at once.
  const bool only_reads = !m.can_write() && operation == kOpenPlain;
  int flags = (only_reads ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  if (operation != kOpenPlain) flags |= O_CREAT;
  if (operation == kOpenAppend) flags |= O_APPEND;
  if (const int refused = open_file(path, flags, !only_reads, fd)) return refused;
  int error = lock_whole_file(fd, only_reads ? F_RDLCK : F_WRLCK);
  // Emptied only under the lock: a node still waiting must not cut a file another holds.
  if (error == 0 && operation == kOpenTruncate) {
    while (::ftruncate(fd, 0) != 0) {
      if (errno != EINTR) {
        error = errno;
        break;
      }
    }
  }
  if (error != 0) {
    ::close(fd);
    fd = -1;
  }
  return error;
}

}  // namespace kram
