// What the program tells the sysop, apart from what the caller sees: standard error ("kram: "
// and one line per message) whenever standard error is not the caller's line, the log, and
// the system log. Errors and warnings go to standard error and the log, events (start,
// trades, waits, end) to the log alone. Errors, which end the visit, also go to the system
// log, and so does every line the log was meant to take and could not. A warning is given
// once per visit for each file it is about.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "doorkit/sysop/visit_log.h"
#include "port/system_log.h"

namespace kram::doorkit {

// Where the system log's lines go: port::system_log in the program, a capture in tests, none
// until one is given.
using SystemLog = void (*)(port::LogSeverity severity, std::string_view text);

class SysopChannel {
 public:
  // Where the log's lines go from now on: path (opened, and created when missing, with the
  // first line that comes), or nowhere when path is empty. Lines written so far stay where
  // they went; when the log moves for the first time they are written again at the head of
  // the new one, so that it tells the whole visit.
  void log_to(const std::string& path);
  void use_system_log(SystemLog system_log) { system_log_ = system_log; }
  void set_node(int node) { node_ = node; }
  int node() const { return node_; }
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
  enum class Logged { Written, NotMeant, ToSystemLog };
  Logged to_log(std::string_view text, port::LogSeverity severity);
  bool open_log();
  bool stderr_reaches_sysop() const;
  void to_stderr(std::string_view text) const;
  void to_system_log(port::LogSeverity severity, std::string_view text) const;

  VisitLog log_;
  bool log_chosen_ = false;
  std::string log_path_;  // empty: no log
  bool log_failed_ = false;
  bool log_moved_ = false;
  std::vector<std::string> written_;  // the lines before the log first moved
  SystemLog system_log_ = nullptr;
  int node_ = 0;
  std::string caller_;
  int caller_in_ = 0;
  int caller_out_ = 1;
  std::set<std::string, std::less<>> warned_;
};

// The end a program's exit code stands for, as the README's table lists them.
std::string_view exit_reason(int code);

}  // namespace kram::doorkit
