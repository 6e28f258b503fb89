// A remote caller for the built program: the far end of a socketpair whose other end the
// program inherits as its telnet line, and the node-2 folders that send the program there.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "support/program_run.h"
#include "support/visit_script.h"

namespace kram::test {

class CallerEnd {
 public:
  CallerEnd();
  ~CallerEnd();
  CallerEnd(const CallerEnd&) = delete;
  CallerEnd& operator=(const CallerEnd&) = delete;

  int door_fd() const { return door_; }
  // The program holds its own copy once started.
  void release_door_copy();
  void send(std::string_view bytes);
  void hang_up();
  // Reads until text arrives after the last match; true when it did within the timeout.
  bool expect(std::string_view text,
              std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
  // Everything received after the last match, waiting up to ms for more.
  std::string rest(int ms);
  // Everything received so far, and a wait of up to timeout_ms for more (false once no more
  // can come).
  const std::string& received() const { return got_; }
  bool read_more(int timeout_ms);
  int fd() const { return caller_; }

 private:
  int caller_ = -1;
  int door_ = -1;
  std::string got_;
  std::size_t matched_ = 0;
};

// A DOOR32.SYS: connection type, handle, emulation (0 ASCII, 1 ANSI, 2 AVATAR, 3 RIP), and
// the caller's alias.
std::string door32(int type, int handle, int emulation, std::string_view alias = "Rex");

// Node 2's door configuration, its drop file in a BBS folder, and the player's file.
void set_up_node(DoorFolder& folder, const std::string& drop, std::string_view extra = {},
                 std::string_view info_name = "Rex");

// set_up_node for a telnet caller on this socket, and the options that hand it to the program.
RunOptions socket_node(DoorFolder& folder, const CallerEnd& caller, int emulation,
                       std::string_view info_name = "Rex");

}  // namespace kram::test
