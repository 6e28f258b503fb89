// A datagram socket standing in for the system's log (/dev/log), for a program run with
// RunOptions::system_log (POSIX): the messages it sent there, as syslog(3) sent them.
#pragma once

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kram::test {

class SystemLogReader {
 public:
  SystemLogReader();
  ~SystemLogReader();
  SystemLogReader(const SystemLogReader&) = delete;
  SystemLogReader& operator=(const SystemLogReader&) = delete;

  const std::string& path() const { return path_; }
  // Every message received so far ("<priority>Mmm dd hh:mm:ss kram[pid]: text"), after
  // waiting up to wait_ms for more to come.
  std::vector<std::string> messages(int wait_ms = 300);
  // The text of each message the ident kram sent, without its heading.
  std::vector<std::string> texts(int wait_ms = 300);

  // Whether this system lets a test give a program a /dev/log of its own: root, with mount
  // namespaces.
  static bool supported();

 private:
  TempDir dir_;
  std::string path_;
  int fd_ = -1;
  std::vector<std::string> messages_;
};

}  // namespace kram::test
