#include "host/shared_file.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include "doorkit/clock/clock.h"
#include "doorkit/kit.h"
#include "port/files.h"
#include "port/paths.h"

namespace kram {
namespace {

constexpr std::int64_t kWaitLimitSeconds = 20;
constexpr std::size_t kReadAhead = 4096;

port::StreamMode parse_mode(std::string_view mode) {
  port::StreamMode m;
  if (mode.empty() || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) return m;
  m.valid = true;
  m.kind = mode[0];
  m.update = mode.find('+') != std::string_view::npos;
  m.text = mode.find('b') == std::string_view::npos;
  return m;
}

// Another program holds the file: the wait is for it to let go.
bool is_held(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

// The errors that stand for "someone else has it" or "not allowed now": worth waiting for. A
// file its folder refuses to make is neither (kFolderNotWritable): nobody's hold will end.
bool is_refused_access(int error) {
  return error == EACCES || error == EPERM || error == EROFS || is_held(error) || error == EINTR;
}

// The sysop learns of a wait that lasts, and of its end: a caller stalls meanwhile.
constexpr std::int64_t kWaitWorthTelling = 1;  // seconds on the whole-second clock
void log_wait_start(const std::string& path, int error) {
  const std::string full = port::full_path(path);
  doorkit::kit_log_event(is_held(error)
                             ? "waiting for " + full + ", held by another program"
                             : "waiting for " + full + ", refused: " + port::reason_of(error));
}

void log_wait_end(const std::string& path, std::int64_t seconds, bool opened) {
  doorkit::kit_log_event((opened ? "done waiting for " : "gave up waiting for ") +
                         port::full_path(path) + " after " + std::to_string(seconds) + " s");
}

// Signals already end the program here as they will once the kit runs.
void pause_before_kit() {
  doorkit::clock_sleep_ms(10);
  doorkit::kit_end_if_signalled();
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
  at_end_ = std::exchange(other.at_end_, false);
  other.read_buffer_.clear();
  return *this;
}

SharedFile::~SharedFile() {
  close_now();
}

void SharedFile::close_now() {
  port::close_file(fd_);  // the lock ends with the last descriptor of the open
  fd_ = -1;
  read_buffer_.clear();
  read_pos_ = 0;
  at_ctrl_z_ = false;
  at_end_ = false;
}

bool SharedFile::fill() {
  // A regular file gives less than asked only at its end: the read that would give nothing
  // is spared. A write or a seek (drop_read_ahead) may move the end, and asks again.
  if (at_end_) return false;
  read_buffer_.erase(0, read_pos_);
  read_pos_ = 0;
  const std::size_t kept = read_buffer_.size();
  read_buffer_.resize(kept + kReadAhead);
  const long got = port::read_file(fd_, read_buffer_.data() + kept, kReadAhead);
  read_buffer_.resize(kept + (got > 0 ? static_cast<std::size_t>(got) : 0));
  at_end_ = got >= 0 && static_cast<std::size_t>(got) < kReadAhead;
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
  at_end_ = false;
  const std::size_t unread = read_buffer_.size() - read_pos_;
  read_buffer_.clear();
  read_pos_ = 0;
  if (unread == 0) return true;
  return port::seek_file(fd_, -static_cast<std::int64_t>(unread), SEEK_CUR) >= 0;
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
  const bool text = text_;
  // Every player information value reads its file through here, so the buffered bytes are
  // taken in a loop of its own, on copies of where it stands (a write through out could touch
  // any member, as the compiler sees it); next_char takes what needs the file.
  while (count < size && fd_ >= 0 && can_read_ && !at_ctrl_z_) {
    const char* const buffer = read_buffer_.data();
    const std::size_t held = read_buffer_.size();
    std::size_t pos = read_pos_;
    while (count < size && pos < held) {
      const char c = buffer[pos];
      if (text && (c == '\r' || c == static_cast<char>(kCtrlZ))) {
        // The end of the text, or a CR whose next byte is not read yet.
        if (c != '\r' || pos + 1 >= held) break;
        if (buffer[pos + 1] == '\n') {
          out[count++] = '\n';
          pos += 2;
          continue;
        }
      }
      out[count++] = c;
      ++pos;
    }
    read_pos_ = pos;
    if (count == size) break;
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
    const long n = port::write_file(fd_, raw.data() + done, raw.size() - done);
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
  return port::seek_file(fd_, offset, whence) >= 0;
}

std::int64_t SharedFile::tell() {
  if (fd_ < 0) return -1;
  const std::int64_t at = port::seek_file(fd_, 0, SEEK_CUR);
  if (at < 0) return -1;
  return at - static_cast<std::int64_t>(read_buffer_.size() - read_pos_);
}

std::int64_t SharedFile::size() {
  return fd_ < 0 ? -1 : port::file_size(fd_);
}

bool SharedFile::truncate(std::int64_t length) {
  if (fd_ < 0 || length < 0 || !drop_read_ahead()) return false;
  return port::truncate_file(fd_, length);
}

bool SharedFile::write_whole_from(std::int64_t from, std::string_view bytes, std::int64_t length) {
  if (from < 0 || length < 0 || (length != from && !truncate(from))) return false;
  if (seek(0, SEEK_END) && write(bytes) == bytes.size()) return true;
  truncate(from);
  return false;
}

port::Result<SharedFile> open_shared_file(const std::string& path, std::string_view mode,
                                          port::OpenFor operation, Sharing sharing) {
  const port::StreamMode m = parse_mode(mode);
  if (!m.valid) return port::Failure{EINVAL, {}};
  const auto as_stream = [&](int fd) {
    return SharedFile(fd, m.text, m.can_read(), m.can_write());
  };
  if (sharing == Sharing::Plain) {
    port::Result<int> fd = port::open_plain(path, m);
    if (!fd) return fd.failure();
    return as_stream(*fd);
  }
  std::int64_t start = doorkit::clock_seconds();
  std::int64_t now = start;
  std::optional<doorkit::KitOwnWait> waiting;  // from the first refusal on
  bool logged = false;
  port::SharedOpener opener(path, m, operation);
  for (;;) {
    port::Result<int> fd = opener.attempt();
    if (fd) {
      if (logged) log_wait_end(path, now - start, true);
      return as_stream(*fd);
    }
    if (!is_refused_access(fd.error())) {
      if (logged) log_wait_end(path, now - start, false);
      return fd.failure();
    }
    now = doorkit::clock_seconds();
    if (now < start) start = now;  // a clock set back must not stretch the wait without end
    if (now - start >= kWaitLimitSeconds) {
      if (logged) log_wait_end(path, now - start, false);
      // The system's words for a held file ("Resource temporarily unavailable") would not
      // tell the sysop that another program kept it.
      return is_held(fd.error()) ? port::Failure{port::kHeldTooLong, {}} : fd.failure();
    }
    // A wait of a moment (two nodes at one file) tells the sysop nothing; one that lasts is a
    // caller stalled, and the sysop learns of it from its first full second on.
    if (!logged && now - start >= kWaitWorthTelling) {
      log_wait_start(path, fd.error());
      logged = true;
    }
    if (!waiting && doorkit::kit_started()) waiting.emplace();
    // Before the kit starts its settings are not all made yet; a tick would start it.
    if (doorkit::kit_started()) {
      doorkit::kit_tick();
    } else {
      pause_before_kit();
    }
  }
}

std::string failed_open_problem(std::string_view what, const std::string& path,
                                const port::Failure& failure, std::string_view folder_name) {
  const std::string full = port::full_path(path);
  return port::file_problem(what, full, port::reason_of(failure.error, full, folder_name));
}

port::Result<SharedFile> shared_open(const std::string& path, std::string_view mode,
                                     Sharing sharing) {
  return open_shared_file(path, mode, port::OpenFor::Plain, sharing);
}

port::Result<SharedFile> shared_open_append(const std::string& path, std::string_view mode,
                                            Sharing sharing) {
  return open_shared_file(path, mode, port::OpenFor::Append, sharing);
}

port::Result<SharedFile> shared_open_truncate(const std::string& path, std::string_view mode,
                                              Sharing sharing) {
  return open_shared_file(path, mode, port::OpenFor::Truncate, sharing);
}

void shared_close(SharedFile&& file) {
  file.close_now();
}

std::string read_to_end(SharedFile& file) {
  std::string bytes;
  char chunk[4096];
  for (std::size_t got; (got = file.read(chunk, sizeof chunk)) > 0;) bytes.append(chunk, got);
  return bytes;
}

port::Result<std::string> read_whole_file(const std::string& path, std::string_view mode,
                                          Sharing sharing) {
  port::Result<SharedFile> file = shared_open(path, mode, sharing);
  if (!file) return file.failure();
  std::string content = read_to_end(*file);
  shared_close(std::move(*file));
  return content;
}

}  // namespace kram
