#include "doorkit/line/console_connection.h"

#include "port/signals.h"
#include "port/stream.h"

namespace kram::doorkit {
namespace {

class StdioConnection : public Connection {
 public:
  explicit StdioConnection(bool remote)
      : remote_(remote),
        out_fd_(port::open_private_output(port::kStdout)),
        out_(port::settle_output_line(out_fd_ >= 0 ? out_fd_ : port::kStdout)) {
    port::enter_raw_stdin();
  }
  ~StdioConnection() override {
    port::restore_console();
    port::close_stream(out_fd_);
  }

  // A caller who stops reading standard output must not hold a write for ever: the private
  // descriptor lets it wait in poll instead, where signals and the drain limit reach it.
  bool send(std::string_view bytes) override { return port::write_all(out_, bytes); }

  ReadStatus receive(std::string& keys, int timeout_ms) override {
    if (eof_) return ReadStatus::HangUp;
    const ReadStatus status = port::read_some(port::kStdin, keys, timeout_ms);
    if (status == ReadStatus::HangUp) eof_ = true;
    return status;
  }

  bool remote() const override { return remote_; }
  int input_fd() const override { return port::kStdin; }
  bool uses_stdout() const override { return true; }
  // Standard input/output has nothing to hang up: the program that connected them decides.
  void close_line(bool) override { port::restore_console(); }

 private:
  bool remote_;
  int out_fd_;
  port::OutputLine out_;  // settled once: the line is written on every screen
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
