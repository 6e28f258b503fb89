/*
 * Receives syslog datagrams on a Unix socket in a scratch folder and keeps them for the test. The
 * constructor binds the socket, messages moves what has arrived into messages_, and texts cuts the
 * headings off that list. Since messages_ is never emptied, each call returns everything from the
 * start again.
 */
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "support/system_log_reader.h"

namespace kram::test {

SystemLogReader::SystemLogReader() : path_(dir_.file("log")) {
  fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The terminating zero is copied too, so a path as long as sun_path is already too long.
  if (fd_ < 0 || path_.size() >= sizeof address.sun_path) throw std::runtime_error("no socket");
  std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
  if (bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("cannot bind " + path_);
  }
  // A program run without root's rights must be able to send to it.
  chmod(path_.c_str(), 0666);
  // The socket can be reached only with search permission on its folder as well.
  chmod(dir_.path().c_str(), 0755);
}

SystemLogReader::~SystemLogReader() {
  if (fd_ >= 0) close(fd_);
}

std::vector<std::string> SystemLogReader::messages(int wait_ms) {
  for (;;) {
    pollfd ready{fd_, POLLIN, 0};
    // The wait starts afresh after each message, so the call ends after wait_ms of silence.
    if (poll(&ready, 1, wait_ms) <= 0) break;
    char buffer[8192];
    const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    messages_.emplace_back(buffer, static_cast<std::size_t>(got));
  }
  return messages_;
}

std::vector<std::string> SystemLogReader::texts(int wait_ms) {
  std::vector<std::string> texts;
  for (const std::string& message : messages(wait_ms)) {
    const std::size_t ident = message.find(" kram[");
    const std::size_t colon = message.find("]: ", ident);
    if (ident == std::string::npos || colon == std::string::npos) continue;
    // Steps over the three characters "]: ", so "<13>Jan 01 00:00:00 kram[42]: hello" gives
    // "hello".
    std::string text = message.substr(colon + 3);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\0')) text.pop_back();
    texts.push_back(text);
  }
  return texts;
}

bool SystemLogReader::supported() {
  if (geteuid() != 0) return false;
  const pid_t pid = fork();
  // Tried in a child, so the test process keeps its own mount namespace.
  if (pid == 0) _exit(unshare(CLONE_NEWNS) == 0 ? 0 : 1);
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

}  // namespace kram::test
