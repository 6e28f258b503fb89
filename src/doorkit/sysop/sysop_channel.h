// What the program tells the sysop, apart from what the caller sees: standard error ("kram: "
// and one line per message) whenever standard error is not the caller's line, and the visit
// log when one is named. Errors and warnings go to both; events (start, trades, end) only to
// the log. A warning is given once per visit for each file it is about.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "doorkit/sysop/visit_log.h"

namespace kram::doorkit {

class SysopChannel {
 public:
  // Names the log (empty: none). A log that cannot be opened is itself a warning. The lines
  // of events before it (in node mode the log is named in the door configuration, read as
  // the kit starts) are written first.
  void open_log(const std::string& path);
  bool has_log() const { return log_.is_open(); }
  void set_node(int node) { node_ = node; }
  void set_caller(std::string caller) { caller_ = std::move(caller); }
  // The descriptors the caller's line reads and writes (-1: none). Until set, standard input
  // and output are taken as the caller's, as they are for every message before the line.
  void set_caller_fds(int in_fd, int out_fd);

  void event(std::string_view text);
  // "end: <reason>, exit code <code>"
  void end_event(int code, std::string_view reason);
  void error(std::string_view text);
  // about: the file the warning concerns; only the first warning for it is given.
  void warning(std::string_view about, std::string_view text);

 private:
  bool stderr_reaches_sysop() const;
  void to_stderr(std::string_view text) const;

  VisitLog log_;
  bool log_named_ = false;
  std::vector<std::string> early_lines_;
  int node_ = 0;
  std::string caller_;
  int caller_in_ = 0;
  int caller_out_ = 1;
  std::set<std::string, std::less<>> warned_;
};

// The end a program's exit code stands for, as the README's table lists them.
std::string_view exit_reason(int code);

}  // namespace kram::doorkit
