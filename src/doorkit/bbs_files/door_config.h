// The host's per-node door configuration (KNL<node>.CFG): "Keyword value" lines, keywords in
// any case, ';' begins a comment, unknown keywords ignored.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "doorkit/kit_values.h"
#include "port/result.h"

namespace kram::doorkit {

struct DoorConfig {
  std::string bbs_dir;                                 // folder of the drop file
  int inactivity_seconds = kDefaultInactivitySeconds;  // 0 switches the watch off
  std::string personality;                             // local status-line style
  bool connection_stdio = false;  // "Connection stdio": the caller is on standard input/output
  bool charset_utf8 = false;      // "Charset UTF-8": send UTF-8 instead of CP437
  std::string log_file;           // "LogFile": the visit log; empty: none
};

DoorConfig parse_door_config(std::string_view bytes);
// The file read and parsed; when it cannot be read, the failure says for the sysop which file
// (in full) and why.
port::Result<DoorConfig> read_door_config(const std::string& path);

}  // namespace kram::doorkit
