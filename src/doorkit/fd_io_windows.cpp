#include <io.h>
#include <windows.h>

#include <algorithm>

#include "doorkit/console_keys_windows.h"
#include "doorkit/fd_io.h"
#include "doorkit/signals.h"

namespace kram::doorkit {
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

ReadStatus read_pipe(HANDLE h, std::string& bytes, int timeout_ms) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    DWORD waiting = 0;
    // A pipe whose writer has gone reports broken here: the end of input.
    if (!PeekNamedPipe(h, nullptr, 0, nullptr, &waiting, nullptr)) return ReadStatus::HangUp;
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

}  // namespace kram::doorkit
