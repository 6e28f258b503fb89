// The host's per-node door configuration (KNL<node>.CFG): "Keyword value" lines, keywords in
// any case, ';' begins a comment. An unknown keyword is ignored, and kept with the known
// keyword it is likest, so the sysop can be told of the typo.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doorkit/kit_values.h"
#include "port/result.h"

namespace kram::doorkit {

// One keyword line as it stands in the file.
struct DoorConfigLine {
  int number = 0;       // the line's number in the file, from 1
  std::string keyword;  // as written
  std::string value;    // comment and blanks around it removed
  std::string known;    // the keyword in its own spelling; empty for an unknown one
  std::string nearest;  // for an unknown keyword: the known one it is likest
};

struct DoorConfig {
  std::string bbs_dir;                                 // folder of the drop file
  int inactivity_seconds = kDefaultInactivitySeconds;  // 0 switches the watch off
  std::string personality;                             // local status-line style
  bool connection_stdio = false;  // "Connection stdio": the caller is on standard input/output
  bool charset_utf8 = false;      // "Charset UTF-8": send UTF-8 instead of CP437
  // "LogFile": where the log goes from the moment this file is read; empty: nowhere. Without
  // the keyword the log stays where it is.
  std::optional<std::string> log_file;
  std::vector<DoorConfigLine> lines;  // every keyword line, in the file's order
};

// The keywords the door knows, in their own spelling.
inline constexpr std::string_view kDoorConfigKeywords[] = {
    "BBSDir", "InactivityTimeout", "Personality", "Connection", "Charset", "LogFile"};

DoorConfig parse_door_config(std::string_view bytes);
// The file read and parsed; when it cannot be read, the failure says for the sysop which file
// (in full) and why.
port::Result<DoorConfig> read_door_config(const std::string& path);

// The known keyword an unknown one is likest: one that holds the other ("BBSDirectory",
// "Timeout"), else the fewest letters to change; letter case is ignored.
std::string_view nearest_keyword(std::string_view unknown);

}  // namespace kram::doorkit
