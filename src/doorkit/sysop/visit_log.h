// The visit log (KRAM.LOG in the door folder, or where LogFile in KNL<node>.CFG or KRAM_LOG in
// local mode puts it): plain text, one line per event. Several nodes may share one log, so every
// line goes out in a single write on a descriptor opened with O_APPEND: the system then puts each
// line whole at the end, never inside another node's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "port/result.h"

namespace kram::doorkit {

// "2026-12-24 06:44:16 node 3 [Rex] start ..." and a line feed, in local time. A caller not
// known yet shows as "-". Control bytes anywhere (a caller's name comes from outside) are
// written as \xNN, so a line can never be split or drive the terminal that shows the log.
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
  // would hold the visit up, a device) is refused.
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
