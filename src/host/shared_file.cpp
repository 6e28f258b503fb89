#include "host/shared_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "doorkit/clock.h"
#include "doorkit/kit.h"
#include "doorkit/sysop_channel.h"

namespace kram {
namespace {

constexpr int kOpenPlain = 0;
constexpr int kOpenAppend = 1;
constexpr int kOpenTruncate = 2;

constexpr std::int64_t kWaitLimitSeconds = 20;
constexpr std::size_t kReadAhead = 4096;
constexpr unsigned char kCtrlZ = 0x1A;

struct StreamMode {
  bool valid = false;
  char kind = 'r';  // r, w or a
  bool update = false;
  bool text = true;  // neither "t" nor "b" is text, as the MS-DOS default
  bool can_read() const { return kind == 'r' || update; }
  bool can_write() const { return kind != 'r' || update; }
};

StreamMode parse_mode(std::string_view mode) {
  StreamMode m;
  if (mode.empty() || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) return m;
  m.valid = true;
  m.kind = mode[0];
  m.update = mode.find('+') != std::string_view::npos;
  m.text = mode.find('b') == std::string_view::npos;
  return m;
}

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

// The errors that stand for "someone else has it" or "not allowed now": worth waiting for.
bool is_refused_access(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == EAGAIN ||
         error == EWOULDBLOCK || error == EINTR;
}

// One attempt of the shared path: 0 with fd set, or the errno that ended it.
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

// Signals already end the program here as they will once the kit runs.
void pause_before_kit() {
  doorkit::clock_sleep_ms(10);
  kit_end_if_signalled();
}

}  // namespace

SharedFile::SharedFile(int fd, bool text, bool can_read, bool can_write)
    : fd_(fd), text_(text), can_read_(can_read), can_write_(can_write) {}

SharedFile::SharedFile(SharedFile&& other) noexcept {
  *this = std::move(other);
}

SharedFile& SharedFile::operator=(SharedFile&& other) noexcept {
  if (this == &other) return *this;
  close_now();
  fd_ = std::exchange(other.fd_, -1);
  text_ = other.text_;
  can_read_ = other.can_read_;
  can_write_ = other.can_write_;
  read_buffer_ = std::move(other.read_buffer_);
  read_pos_ = std::exchange(other.read_pos_, 0);
  at_ctrl_z_ = std::exchange(other.at_ctrl_z_, false);
  other.read_buffer_.clear();
  return *this;
}

SharedFile::~SharedFile() {
  close_now();
}

void SharedFile::close_now() {
  if (fd_ >= 0) ::close(fd_);  // the lock ends with the last descriptor of the open
  fd_ = -1;
  read_buffer_.clear();
  read_pos_ = 0;
  at_ctrl_z_ = false;
}

bool SharedFile::fill() {
  read_buffer_.erase(0, read_pos_);
  read_pos_ = 0;
  const std::size_t kept = read_buffer_.size();
  read_buffer_.resize(kept + kReadAhead);
  ssize_t got;
  do {
    got = ::read(fd_, read_buffer_.data() + kept, kReadAhead);
  } while (got < 0 && errno == EINTR);
  read_buffer_.resize(kept + (got > 0 ? static_cast<std::size_t>(got) : 0));
  return got > 0;
}

int SharedFile::next_char() {
  if (fd_ < 0 || !can_read_ || at_ctrl_z_) return -1;
  if (read_pos_ >= read_buffer_.size() && !fill()) return -1;
  const auto c = static_cast<unsigned char>(read_buffer_[read_pos_]);
  if (text_) {
    if (c == kCtrlZ) {
      at_ctrl_z_ = true;
      return -1;
    }
    if (c == '\r') {
      if (read_pos_ + 1 >= read_buffer_.size()) fill();  // keeps the CR, looks one byte on
      if (read_pos_ + 1 < read_buffer_.size() && read_buffer_[read_pos_ + 1] == '\n') {
        read_pos_ += 2;
        return '\n';
      }
    }
  }
  ++read_pos_;
  return c;
}

bool SharedFile::drop_read_ahead() {
  const std::size_t unread = read_buffer_.size() - read_pos_;
  read_buffer_.clear();
  read_pos_ = 0;
  if (unread == 0) return true;
  return ::lseek(fd_, -static_cast<off_t>(unread), SEEK_CUR) >= 0;
}

bool SharedFile::read_line(std::string& line, std::size_t capacity) {
  if (capacity < 2) return false;
  std::string got;
  while (got.size() < capacity - 1) {
    const int c = next_char();
    if (c < 0) break;
    got.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  if (got.empty()) return false;
  line = std::move(got);
  return true;
}

std::size_t SharedFile::read(void* data, std::size_t size) {
  auto* out = static_cast<char*>(data);
  std::size_t count = 0;
  while (count < size) {
    const int c = next_char();
    if (c < 0) break;
    out[count++] = static_cast<char>(c);
  }
  return count;
}

std::size_t SharedFile::write(std::string_view bytes) {
  if (fd_ < 0 || !can_write_ || !drop_read_ahead()) return 0;
  at_ctrl_z_ = false;
  std::string translated;
  std::string_view raw = bytes;
  if (text_) {
    translated.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
      if (c == '\n') translated.push_back('\r');
      translated.push_back(c);
    }
    raw = translated;
  }
  std::size_t done = 0;
  while (done < raw.size()) {
    const ssize_t n = ::write(fd_, raw.data() + done, raw.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done == raw.size()) return bytes.size();
  // A short write: count the caller's characters whose whole form reached the file.
  std::size_t written = 0;
  std::size_t cost = 0;
  for (char c : bytes) {
    const std::size_t width = (text_ && c == '\n') ? 2 : 1;
    if (cost + width > done) break;
    cost += width;
    ++written;
  }
  return written;
}

bool SharedFile::seek(std::int64_t offset, int whence) {
  if (fd_ < 0 || !drop_read_ahead()) return false;
  at_ctrl_z_ = false;
  return ::lseek(fd_, static_cast<off_t>(offset), whence) >= 0;
}

std::int64_t SharedFile::tell() {
  if (fd_ < 0) return -1;
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) return -1;
  return static_cast<std::int64_t>(at) - static_cast<std::int64_t>(read_buffer_.size() - read_pos_);
}

std::int64_t SharedFile::size() {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool SharedFile::truncate(std::int64_t length) {
  if (fd_ < 0 || length < 0 || !drop_read_ahead()) return false;
  while (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

std::optional<SharedFile> open_shared_file(const std::string& path, std::string_view mode,
                                           int operation, Sharing sharing) {
  const StreamMode m = parse_mode(mode);
  if (!m.valid) {
    errno = EINVAL;
    return std::nullopt;
  }
  if (sharing == Sharing::Plain) {
    // No hold is taken here, but a file that another program holds against what this open
    // does (any hold against a writer, a writer's against a reader) refuses it at once.
    int fd = -1;
    if (const int refused = open_file(path, plain_flags(m), m.can_write(), fd)) {
      errno = refused;
      return std::nullopt;
    }
    int error = 0;
    if (held_by_other(fd, m.can_write() ? F_WRLCK : F_RDLCK)) {
      error = EAGAIN;
    } else if (m.kind == 'w' && !empty_plain_file(fd)) {
      error = errno;
    }
    if (error != 0) {
      ::close(fd);
      errno = error;
      return std::nullopt;
    }
    return SharedFile(fd, m.text, m.can_read(), m.can_write());
  }
  std::int64_t start = doorkit::clock_seconds();
  std::optional<KitOwnWait> waiting;  // from the first refusal on
  for (;;) {
    int fd = -1;
    const int error = try_shared_open(path, m, operation, fd);
    if (error == 0) return SharedFile(fd, m.text, m.can_read(), m.can_write());
    errno = error;
    if (!is_refused_access(error)) return std::nullopt;
    const std::int64_t now = doorkit::clock_seconds();
    if (now < start) start = now;  // a clock set back must not stretch the wait without end
    if (now - start >= kWaitLimitSeconds) {
      errno = error;  // the clock reading may have set it
      return std::nullopt;
    }
    if (!waiting && kit_started()) waiting.emplace();
    // Before the kit starts its settings are not all made yet; a tick would start it.
    if (kit_started()) {
      kit_tick();
    } else {
      pause_before_kit();
    }
  }
}

std::string shared_open_reason(int error) {
  if (error == kNotRegularFile) return "Not a regular file";
  if (error == ELOOP) return "Is a symbolic link";
  return doorkit::system_reason(error);
}

std::optional<SharedFile> shared_open(const std::string& path, std::string_view mode,
                                      Sharing sharing) {
  return open_shared_file(path, mode, kOpenPlain, sharing);
}

std::optional<SharedFile> shared_open_append(const std::string& path, std::string_view mode,
                                             Sharing sharing) {
  return open_shared_file(path, mode, kOpenAppend, sharing);
}

std::optional<SharedFile> shared_open_truncate(const std::string& path, std::string_view mode,
                                               Sharing sharing) {
  return open_shared_file(path, mode, kOpenTruncate, sharing);
}

void shared_close(SharedFile&& file) {
  file.close_now();
}

}  // namespace kram
