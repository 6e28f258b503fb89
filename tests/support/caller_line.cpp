/*
 * Plays a remote caller over a Unix socket pair: bytes written at one end reach whoever holds the
 * other, and the replies gather in one growing buffer. Each successful wait moves a match position
 * forward in that buffer, so later waits look only at what follows. The node helpers write the
 * configuration and drop file that give the program the door end's descriptor number.
 */
#include "support/caller_line.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/expect_text.h"
#include "support/poll_read.h"
#include "support/temp_dir.h"

namespace kram::test {

CallerEnd::CallerEnd() {
  int fds[2];
  EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
  caller_ = fds[0];
  door_ = fds[1];
}

CallerEnd::~CallerEnd() {
  hang_up();
  if (door_ >= 0) close(door_);
}

// While this copy stays open, the caller's end cannot see end of file, even after the program
// closes its own.
void CallerEnd::release_door_copy() {
  close(door_);
  door_ = -1;
}

void CallerEnd::send(std::string_view bytes) {
  // A partial write fails the test; the remaining bytes are not retried.
  EXPECT_EQ(write(caller_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

void CallerEnd::hang_up() {
  if (caller_ >= 0) close(caller_);
  caller_ = -1;
}

bool CallerEnd::expect(std::string_view text, std::chrono::milliseconds timeout) {
  return expect_text(got_, matched_, text, timeout,
                     [this](int left_ms) { return read_more(left_ms); });
}

bool CallerEnd::read_more(int timeout_ms) {
  return caller_ >= 0 && poll_read(caller_, got_, timeout_ms);
}

std::string CallerEnd::rest(int ms) {
  // This text is not meant to arrive, so the wait lasts until ms run out or the line ends. A
  // failed wait leaves matched_ where it was, so a second call returns the same bytes again.
  expect("\x01never\x02", std::chrono::milliseconds(ms));
  return got_.substr(matched_);
}

std::string door32(int type, int handle, int emulation, std::string_view alias) {
  return std::to_string(type) + "\r\n" + std::to_string(handle) +
         "\r\n38400\r\nTest BBS\r\n1\r\nRex Real\r\n" + std::string(alias) + "\r\n100\r\n30\r\n" +
         std::to_string(emulation) + "\r\n2\r\n";
}

void set_up_node(DoorFolder& folder, const std::string& drop, std::string_view extra,
                 std::string_view info_name) {
  folder.write_config();
  write_file(folder.host() + "INFO.2", standard_info(info_name));
  const std::string bbs = folder.host() + "bbs";
  mkdir(bbs.c_str(), 0755);
  write_file(folder.host() + "KNL2.CFG", "; node 2\r\nbbsdir " + bbs + "\r\n" +
                                             "InactivityTimeout 120\r\n" + std::string(extra));
  if (!drop.empty()) write_file(bbs + "/door32.sys", drop);
}

RunOptions socket_node(DoorFolder& folder, const CallerEnd& caller, int emulation,
                       std::string_view info_name) {
  // The drop file and line_fd must name the same descriptor, so call this before
  // release_door_copy() sets it to -1.
  set_up_node(folder, door32(2, caller.door_fd(), emulation), {}, info_name);
  RunOptions options = folder.options(2);
  options.line_fd = caller.door_fd();
  return options;
}

}  // namespace kram::test
