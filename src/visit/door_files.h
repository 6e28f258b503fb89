// The module's own files, in the door folder beside the program.
#pragma once

#include <string>

namespace kram {

inline std::string store_config_path(const std::string& program_dir) {
  return program_dir + "KRAM.CFG";
}
inline std::string ledger_path(const std::string& program_dir) {
  return program_dir + "KRAM.DAT";
}
// Where the log is from a visit's first step, until LogFile (or KRAM_LOG in local mode) says
// otherwise.
inline std::string default_log_path(const std::string& program_dir) {
  return program_dir + "KRAM.LOG";
}

}  // namespace kram
