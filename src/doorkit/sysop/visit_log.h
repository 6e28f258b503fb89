// The visit log (KRAM.LOG in the door folder, or where LogFile in KNL<node>.CFG or KRAM_LOG
// in local mode puts it): plain text, one line per event. Several nodes may share one log, so
// every line goes out in a single write on a descriptor opened with O_APPEND: the system then
// puts each line whole at the end, never inside another node's. A log the door creates is
// group-writable when the umask lets it be, so nodes running as different users of one group can
// share it.
//
// The log may be a symbolic link, unlike the other files the door writes, but only a
// trustworthy one: on POSIX the link and the file it leads to must each belong to the door's
// own (effective) user or to root. A sysop's link into /var/log is followed; a link another
// user planted in a folder they may write is refused with a warning, and the visit goes on
// without a log. A log with other hard links is refused the same way. On Windows a symbolic
// link or junction is refused: the sysop names the log's real place in LogFile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "port/result.h"

namespace kram::doorkit {

// "2026-12-24 06:44:16 node 3 [Rex] start ..." and a line feed, in local time. A caller not
// known yet shows as "-". Control bytes anywhere (a caller's name comes from outside), C1
// among them, are written as \xNN (is_sysop_control_byte), so a line can never be split or
// drive the terminal that shows the log.
std::string format_log_line(std::int64_t when, int node, std::string_view caller,
                            std::string_view event);
// The same without the time and the line feed, for the system log, which stamps its own.
std::string format_log_entry(int node, std::string_view caller, std::string_view event);

class VisitLog {
 public:
  VisitLog() = default;
  VisitLog(VisitLog&& other) noexcept;
  VisitLog& operator=(VisitLog&& other) noexcept;
  VisitLog(const VisitLog&) = delete;
  VisitLog& operator=(const VisitLog&) = delete;
  ~VisitLog();

  // Opens (creating it) a regular file for appending; anything else (a folder, a FIFO that
  // would hold the visit up, a device, a link as above) is refused.
  port::Result<void> open(const std::string& path);
  bool is_open() const { return fd_ >= 0; }
  // The whole line in one write; false when it did not all reach the file.
  bool append(std::string_view line) const;
  // Whether both are open on one file, however it was named.
  bool same_file_as(const VisitLog& other) const;

 private:
  int fd_ = -1;
};

}  // namespace kram::doorkit
