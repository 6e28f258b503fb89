#include "doorkit/console_connection.h"

#include <unistd.h>

#include "doorkit/fd_io.h"
#include "doorkit/signals.h"

namespace kram::doorkit {
namespace {

class StdioConnection : public Connection {
 public:
  explicit StdioConnection(bool remote)
      : remote_(remote), out_fd_(open_private_output(STDOUT_FILENO)) {
    enter_raw_stdin();
  }
  ~StdioConnection() override {
    restore_console();
    if (out_fd_ >= 0) ::close(out_fd_);
  }

  // A caller who stops reading standard output must not hold a write for ever: the private
  // descriptor lets it wait in poll instead, where signals and the drain limit reach it.
  bool send(std::string_view bytes) override {
    return write_all(out_fd_ >= 0 ? out_fd_ : STDOUT_FILENO, bytes);
  }

  ReadStatus receive(std::string& keys, int timeout_ms) override {
    if (eof_) return ReadStatus::HangUp;
    const ReadStatus status = read_some(STDIN_FILENO, keys, timeout_ms);
    if (status == ReadStatus::HangUp) eof_ = true;
    return status;
  }

  bool remote() const override { return remote_; }
  int input_fd() const override { return STDIN_FILENO; }
  bool uses_stdout() const override { return true; }
  // Standard input/output has nothing to hang up: the program that connected them decides.
  void close_line(bool) override { restore_console(); }

 private:
  bool remote_;
  int out_fd_;
  bool eof_ = false;
};

}  // namespace

std::unique_ptr<Connection> open_console_connection() {
  return std::make_unique<StdioConnection>(false);
}

std::unique_ptr<Connection> open_stdio_connection() {
  return std::make_unique<StdioConnection>(true);
}

}  // namespace kram::doorkit
