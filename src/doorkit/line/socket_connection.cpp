/*
 * Carries screen bytes and keys over a borrowed socket, escaping on the way out and decoding
 * telnet on the way in. A hang-up seen by receive, or a close, sets dead_, after which neither
 * send nor receive touches the socket.
 */
#include "doorkit/line/socket_connection.h"

#include "doorkit/line/telnet_decoder.h"
#include "port/socket.h"

namespace kram::doorkit {
namespace {

class SocketConnection : public Connection {
 public:
  explicit SocketConnection(int fd) : fd_(fd) { port::borrow_socket(fd); }
  ~SocketConnection() override { close_line(false); }

  bool send(std::string_view bytes) override {
    return !dead_ && port::send_on_socket(fd_, telnet_escape(bytes));
  }

  ReadStatus receive(std::string& keys, int timeout_ms) override {
    if (dead_) return ReadStatus::HangUp;
    std::string raw;
    const ReadStatus status = port::receive_from_socket(fd_, raw, timeout_ms);
    if (status == ReadStatus::HangUp) dead_ = true;
    // Decoded whatever the status, so bytes that came with a hang-up still yield their keys.
    if (!raw.empty()) decoder_.feed(raw, keys);
    return status;
  }

  bool remote() const override { return true; }
  int input_fd() const override { return fd_; }

  void close_line(bool hang_up) override {
    // fd_ is -1 after the first close, so the destructor's call cannot give the socket back twice.
    if (fd_ < 0) return;
    port::give_back_socket(fd_, hang_up);
    fd_ = -1;
    dead_ = true;
  }

 private:
  int fd_;
  bool dead_ = false;
  TelnetDecoder decoder_;
};

}  // namespace

bool is_stream_socket(int fd) {
  return port::is_stream_socket(fd);
}

std::unique_ptr<Connection> open_socket_connection(int fd) {
  return std::make_unique<SocketConnection>(fd);
}

}  // namespace kram::doorkit
