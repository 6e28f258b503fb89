#include "port/console.h"

#include <langinfo.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <string>

#include "port/signals.h"

namespace kram::port {
namespace {

termios g_saved_termios{};
volatile bool g_raw = false;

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

bool locale_is_utf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "")) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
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
  pollfd fds[2] = {{line_fd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  return ::poll(fds, 2, wait_ms < 0 ? 0 : wait_ms) >= 0 || errno == EINTR;
}

void prepare_standard_streams(ConsoleText) {}

}  // namespace kram::port
