// The telnet line on an inherited socket, and the descriptor writes under it.
#include "doorkit/line/socket_connection.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include "port/signals.h"
#include "port/stream.h"

namespace kram::doorkit {
namespace {

struct Pair {
  int door = -1, caller = -1;
  Pair() {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    door = fds[0];
    caller = fds[1];
  }
  ~Pair() {
    if (door >= 0) close(door);
    if (caller >= 0) close(caller);
  }
  std::string read_caller() {
    std::string out;
    char buffer[256];
    pollfd p{caller, POLLIN, 0};
    while (poll(&p, 1, 50) > 0) {
      const ssize_t n = read(caller, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }
};

TEST(SocketLine, OnlyOpenStreamSocketsCount) {
  Pair pair;
  EXPECT_TRUE(is_stream_socket(pair.door));
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  EXPECT_FALSE(is_stream_socket(pipe_fds[0]));
  close(pipe_fds[0]);
  close(pipe_fds[1]);
  EXPECT_FALSE(is_stream_socket(-1));
  EXPECT_FALSE(is_stream_socket(999));
  const int datagram = socket(AF_UNIX, SOCK_DGRAM, 0);
  EXPECT_FALSE(is_stream_socket(datagram));
  close(datagram);
}

TEST(SocketLine, DoublesIacOutAndDropsCommandsIn) {
  Pair pair;
  auto line = open_socket_connection(pair.door);
  ASSERT_TRUE(
      line->send(std::string("a\xff"
                             "b",
                             3)));
  EXPECT_EQ(pair.read_caller(), std::string("a\xff\xff"
                                            "b",
                                            4));
  // WILL ECHO, a window size subnegotiation, an escaped 255, keys around them.
  const std::string in("x\xff\xfb\x01y\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0z\xff\xff", 17);
  ASSERT_EQ(write(pair.caller, in.data(), in.size()), static_cast<ssize_t>(in.size()));
  std::string keys;
  EXPECT_EQ(line->receive(keys, 200), ReadStatus::Data);
  EXPECT_EQ(keys, "xyz\xff");
  // Nothing was sent back: the BBS settled the options.
  EXPECT_EQ(pair.read_caller(), "");
  line->close_line(false);
  pair.door = -1;  // closed by the line
}

TEST(SocketLine, FlagsPutBackAndCallerStillConnectedAfterClose) {
  Pair pair;
  const int bbs_copy = dup(pair.door);
  const int flags = fcntl(pair.door, F_GETFL);
  {
    auto line = open_socket_connection(pair.door);
    EXPECT_NE(fcntl(bbs_copy, F_GETFL) & O_NONBLOCK, 0);
    line->close_line(false);
  }
  pair.door = -1;
  EXPECT_EQ(fcntl(bbs_copy, F_GETFL), flags);
  // No shutdown(): the BBS's copy still reaches the caller.
  ASSERT_EQ(write(bbs_copy, "k", 1), 1);
  EXPECT_EQ(pair.read_caller(), "k");
  close(bbs_copy);
}

TEST(SocketLine, CallerGoneIsAHangUpNotACrash) {
  std::signal(SIGPIPE, SIG_IGN);
  Pair pair;
  auto line = open_socket_connection(pair.door);
  pair.door = -1;
  close(pair.caller);
  pair.caller = -1;
  std::string keys;
  EXPECT_EQ(line->receive(keys, 200), ReadStatus::HangUp);
  EXPECT_FALSE(line->send("hello"));
  std::signal(SIGPIPE, SIG_DFL);
}

TEST(FdWrites, LargeWritesArriveWhole) {
  Pair pair;
  const std::string big(1 << 20, 'q');
  std::string got;
  // The reader drains while the writer loops over partial writes.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pair.caller);
    fcntl(pair.door, F_SETFL, O_NONBLOCK);
    _exit(port::write_all(pair.door, big) ? 0 : 1);
  }
  close(pair.door);
  pair.door = -1;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(pair.caller, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(got.size(), big.size());
}

// A caller who stops reading holds the door in a write for up to a minute; SIGHUP or SIGTERM
// must not wait behind that, or the BBS's SIGKILL comes first and nothing is put back.
TEST(FdWrites, PendingSignalEndsAStalledWrite) {
  for (const bool before_write : {false, true}) {
    Pair pair;
    const int small = 1024;
    setsockopt(pair.door, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    setsockopt(pair.caller, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      port::install_kit_signals();
      fcntl(pair.door, F_SETFL, O_NONBLOCK);
      if (before_write) raise(SIGTERM);
      _exit(port::write_all(pair.door, std::string(1 << 20, 'q')) ? 0 : 1);
    }
    if (!before_write) {
      usleep(300 * 1000);  // the child is waiting for the caller to read by now
      kill(child, SIGTERM);
    }
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 50 && done == 0; ++i) {
      usleep(100 * 1000);
      done = waitpid(child, &status, WNOHANG);
    }
    if (done == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    EXPECT_EQ(done, child) << "still writing 5 s after the signal; before_write " << before_write;
    if (done == child) {
      EXPECT_EQ(WEXITSTATUS(status), 1) << before_write;
    }
  }
}

}  // namespace
}  // namespace kram::doorkit
