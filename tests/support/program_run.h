// Drives the built kram as a caller would: keys written to its standard input (or to the
// far end of a socket handed in as its line), output read back and waited on.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"

namespace kram::test {

struct RunOptions {
  std::string program;                 // path given as argv[0]
  std::vector<std::string> arguments;  // after argv[0]
  std::string working_dir;             // empty: the test's own
  // When >= 0: handed to the program under the same number (the SOCKET on Windows).
  int line_fd = -1;
  bool stdin_pipe = true;                // false: standard input is /dev/null (NUL)
  bool stdin_closed = false;             // no standard input at all: descriptor 0 is free
  int stdin_fd = -1;                     // POSIX, when >= 0: standard input is this descriptor
  bool stderr_on_stdout = false;         // standard error is the same pipe as standard output
  std::string stdin_file;                // when set: standard input reads this file
  std::string stderr_file;               // when set: standard error is written to this file
  std::vector<std::string> environment;  // added to the test's environment ("NAME=value")
  // The ways a board starts a door (POSIX): standard input, output and error all one
  // pseudo-terminal, which output() and send() then reach (stdio mode); or standard output
  // and error /dev/null (a board that hands over the socket).
  bool on_terminal = false;
  bool output_to_null = false;
  // Run as this user and group (POSIX, from root), without root's rights.
  int user_id = -1;
  // POSIX, from root: the program's /dev/log is this datagram socket (a SystemLogReader's),
  // in a mount namespace of the program's own.
  std::string system_log;
};

class ProgramRun {
 public:
  explicit ProgramRun(const RunOptions& options);
  ~ProgramRun();  // kills the program if it still runs
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Keys to the program's standard input.
  void send(std::string_view keys);
  void close_input();
  // Reads output until text appears after the point the last expect matched (or the start);
  // true when it did within the timeout.
  bool expect(std::string_view text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Waits for the end; the exit code, or nothing when it did not end in time (or by a signal).
  std::optional<int> wait_exit(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Everything the program wrote to standard output so far.
  const std::string& output();
  const std::string& error_output();
  int pid() const { return pid_; }
  // The standard output as read so far, and a wait of up to timeout_ms for more of it (false
  // once no more can come): what expect reads through, and a VisitDriver with it.
  const std::string& received() const { return output_; }
  bool read_more(int timeout_ms);

 private:
  bool pump(int timeout_ms);  // false when nothing came within the time
  int pid_ = -1;
  int in_fd_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  std::string output_;
  std::string errors_;
  std::size_t matched_ = 0;
  std::optional<int> exit_code_;
  bool exited_ = false;
  void* process_ = nullptr;  // Windows: the process handle
};

// A door folder with the program linked in and a host folder beside it:
//   <root>/door/kram (KRAM.EXE on Windows), <root>/door/KRAM.CFG, <root>/host/
class DoorFolder {
 public:
  DoorFolder();
  const std::string& door() const { return door_; }  // ends with the separator
  const std::string& host() const { return host_; }  // ends with the separator
  std::string program() const;                       // the program in the door folder
  // KRAM.CFG: host folder, visits per day, news switch.
  void write_config(std::string_view plays = "4", std::string_view news = "1");
  void write_info(int node, const std::initializer_list<std::string_view>& lines);
  RunOptions options(int node) const;

 private:
  TempDir root_;
  std::string door_;
  std::string host_;
};

// A player information file for node lines: 1 note number, 2 price factor, 3 heat listed,
// 4 name, 5 name line, 6 graphics, 7 bones, held counts all 0, version 2.02, jump 0.
std::string standard_info(std::string_view name = "Rex", std::string_view bones = "5000",
                          std::string_view factor = "1");

}  // namespace kram::test
