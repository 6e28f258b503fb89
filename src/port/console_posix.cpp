#include "port/console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "port/signals.h"

namespace kram::port {
namespace {

termios g_saved_termios{};
volatile bool g_raw = false;
constexpr int kNoWakeSliceMs = 250;

}  // namespace

bool enter_raw_stdin() {
  if (g_raw) return true;
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &g_saved_termios) != 0) return false;
  termios raw = g_saved_termios;
  cfmakeraw(&raw);
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
  g_raw = true;
  set_emergency_restore(kRestoreConsole, restore_console);
  return true;
}

void restore_console() {
  if (g_raw) {
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
    g_raw = false;
  }
}

// Read from the environment as the C library would resolve the name, without loading the
// locale's files: the program is linked statically and may run beside another C library's
// locale archive. A name whose locale is not installed still says what the terminal speaks.
bool locale_is_utf8() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return locale_name_is_utf8(value);
  }
  return false;
}

ScreenCharset screen_charset() {
  return locale_is_utf8() ? ScreenCharset::Utf8 : ScreenCharset::Locale;
}

bool stdout_is_terminal() {
  return isatty(STDOUT_FILENO) != 0;
}

bool terminal_size(int& rows, int& columns) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return false;
  rows = size.ws_row;
  columns = size.ws_col;
  return true;
}

bool wait_line_or_keyboard(int line_fd, int wait_ms) {
  // As read_some: the wake-up descriptor ends the wait on a signal, or the wait is a slice.
  const int wake = signal_wake_fd();
  if (wake < 0 && wait_ms > kNoWakeSliceMs) wait_ms = kNoWakeSliceMs;
  pollfd fds[3] = {{line_fd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}, {wake, POLLIN, 0}};
  return ::poll(fds, 3, wait_ms < 0 ? 0 : wait_ms) >= 0 || errno == EINTR;
}

void prepare_standard_streams(ConsoleText) {
  // A program started with one of them closed would hand its number to the next file it
  // opens, which would then be taken for the caller's line or the sysop's console: /dev/null
  // stands in for it (an input at its end, an output that takes everything).
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

}  // namespace kram::port
