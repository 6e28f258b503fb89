#include "doorkit/console_connection.h"

#include <cerrno>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace kram::doorkit {
namespace {

termios g_saved_termios{};
bool g_raw = false;

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

class ConsoleConnection : public Connection {
 public:
  ConsoleConnection() {
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &g_saved_termios) == 0) {
      termios raw = g_saved_termios;
      cfmakeraw(&raw);
      if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) g_raw = true;
    }
  }
  ~ConsoleConnection() override { restore_console(); }

  bool send(std::string_view bytes) override { return write_all(STDOUT_FILENO, bytes); }

  ReadStatus receive(std::string& keys, int timeout_ms) override {
    if (eof_) return ReadStatus::HangUp;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int r = ::poll(&p, 1, timeout_ms);
    if (r < 0) return errno == EINTR ? ReadStatus::Timeout : ReadStatus::HangUp;
    if (r == 0) return ReadStatus::Timeout;
    char buffer[256];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return ReadStatus::Timeout;
    if (n <= 0) {
      // The end of standard input is the caller hanging up: never spin on it.
      eof_ = true;
      return ReadStatus::HangUp;
    }
    keys.append(buffer, static_cast<std::size_t>(n));
    return ReadStatus::Data;
  }

  bool remote() const override { return false; }

 private:
  bool eof_ = false;
};

}  // namespace

std::unique_ptr<Connection> open_console_connection() {
  return std::make_unique<ConsoleConnection>();
}

void restore_console() {
  if (g_raw) {
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
    g_raw = false;
  }
}

}  // namespace kram::doorkit
