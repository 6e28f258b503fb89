#include <io.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "port/console_keys_windows.h"
#include "port/signals.h"
#include "port/stream.h"

namespace kram::port {
namespace {

// Anonymous pipes cannot be waited on: they are looked at in steps this long, short against
// the kit's 250-ms pass.
constexpr DWORD kPipeStepMs = 10;
constexpr DWORD kLargestWrite = 1 << 16;

HANDLE handle_of(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

bool is_console_input(HANDLE h) {
  DWORD mode = 0;
  return GetFileType(h) == FILE_TYPE_CHAR && GetConsoleMode(h, &mode);
}

DWORD step(int timeout_ms, ULONGLONG start) {
  const ULONGLONG spent = GetTickCount64() - start;
  if (spent >= static_cast<ULONGLONG>(timeout_ms)) return 0;
  return static_cast<DWORD>(std::min<ULONGLONG>(kPipeStepMs, timeout_ms - spent));
}

// A pipe that cannot be looked into (wine hands a POSIX pipe down as one) is read by a thread
// of its own, whose blocking reads the waits below look at instead. It lives as long as the
// program: an exit ends it wherever it stands.
class PipeReader {
 public:
  explicit PipeReader(HANDLE h) {
    std::thread([this, h] {
      for (;;) {
        char buffer[512];
        DWORD got = 0;
        const bool ok = ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0;
        std::lock_guard<std::mutex> lock(mutex_);
        if (!ok) {
          ended_ = true;
          ready_.notify_all();
          return;
        }
        bytes_.append(buffer, got);
        ready_.notify_all();
      }
    }).detach();
  }

  ReadStatus take(std::string& bytes, int timeout_ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (bytes_.empty() && !ended_ && pending_signal_end() == SignalEnd::None) {
      const auto step = std::min(
          deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(kPipeStepMs));
      if (ready_.wait_until(lock, step) == std::cv_status::timeout &&
          std::chrono::steady_clock::now() >= deadline) {
        break;
      }
    }
    if (!bytes_.empty()) {
      bytes.append(bytes_);
      bytes_.clear();
      return ReadStatus::Data;
    }
    return ended_ ? ReadStatus::HangUp : ReadStatus::Timeout;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::string bytes_;
  bool ended_ = false;
};

ReadStatus read_through_thread(HANDLE h, std::string& bytes, int timeout_ms) {
  static std::map<HANDLE, std::unique_ptr<PipeReader>> readers;
  auto& reader = readers[h];
  if (!reader) reader = std::make_unique<PipeReader>(h);
  return reader->take(bytes, timeout_ms);
}

ReadStatus read_pipe(HANDLE h, std::string& bytes, int timeout_ms) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    DWORD waiting = 0;
    if (!PeekNamedPipe(h, nullptr, 0, nullptr, &waiting, nullptr)) {
      // A pipe whose writer has gone reports broken here: the end of input.
      if (GetLastError() != ERROR_NOT_SUPPORTED && GetLastError() != ERROR_INVALID_FUNCTION) {
        return ReadStatus::HangUp;
      }
      return read_through_thread(h, bytes, timeout_ms);
    }
    if (waiting > 0) {
      char buffer[512];
      DWORD got = 0;
      const DWORD want = std::min<DWORD>(waiting, sizeof buffer);
      if (!ReadFile(h, buffer, want, &got, nullptr) || got == 0) return ReadStatus::HangUp;
      bytes.append(buffer, got);
      return ReadStatus::Data;
    }
    // A console event that asked to end is seen at once, as EINTR is on POSIX.
    if (pending_signal_end() != SignalEnd::None) return ReadStatus::Timeout;
    const DWORD wait = step(timeout_ms, start);
    if (wait == 0) return ReadStatus::Timeout;
    Sleep(wait);
  }
}

ReadStatus read_console(HANDLE h, std::string& bytes, int timeout_ms) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    if (console_keys_ready(h)) {
      const std::size_t before = bytes.size();
      read_console_keys(h, bytes);
      if (bytes.size() > before) return ReadStatus::Data;
    }
    if (pending_signal_end() != SignalEnd::None) return ReadStatus::Timeout;
    const DWORD wait = step(timeout_ms, start);
    if (wait == 0) return ReadStatus::Timeout;
    const DWORD r = WaitForSingleObject(h, wait);
    if (r == WAIT_FAILED) return ReadStatus::HangUp;
  }
}

}  // namespace

// Anonymous pipes have no non-blocking writes: a reader who stops draining holds the write, and
// the program that made the pipe owns that risk. A closed reader ends it with an error.
bool write_all(int fd, std::string_view bytes) {
  const HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return false;
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kLargestWrite));
    if (!WriteFile(h, bytes.data(), want, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

OutputLine settle_output_line(int fd) {
  return OutputLine{fd, false, true};
}

bool write_all(const OutputLine& line, std::string_view bytes) {
  return write_all(line.fd, bytes);
}

// A pipe's flags are not shared between programs on Windows, and anonymous pipes have no
// non-blocking writes to switch on: there is no private descriptor to be had.
int open_private_output(int) {
  return -1;
}

void close_stream(int fd) {
  if (fd >= 0) _close(fd);
}

void write_from_signal_handler(int fd, const char* bytes, std::size_t size) {
  _write(fd, bytes, static_cast<unsigned>(size));
}

ReadStatus read_some(int fd, std::string& bytes, int timeout_ms) {
  const HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return ReadStatus::HangUp;
  if (timeout_ms < 0) timeout_ms = 0;
  const DWORD type = GetFileType(h);
  if (type == FILE_TYPE_PIPE) return read_pipe(h, bytes, timeout_ms);
  if (is_console_input(h)) return read_console(h, bytes, timeout_ms);
  // A file or a device such as NUL: a read never waits, and nothing read is the end.
  char buffer[512];
  DWORD got = 0;
  if (!ReadFile(h, buffer, sizeof buffer, &got, nullptr) || got == 0) return ReadStatus::HangUp;
  bytes.append(buffer, got);
  return ReadStatus::Data;
}

}  // namespace kram::port
