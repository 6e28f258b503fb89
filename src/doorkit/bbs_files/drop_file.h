// Readers of the BBS drop files. Each parser is a pure function over the file's bytes so that
// tests and fuzz targets feed it directly; finding and reading the file sits around them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "port/result.h"

namespace kram::doorkit {

enum class LineKind { Local, Serial, Telnet };
enum class Emulation { Ascii, Ansi, Avatar, Rip };

struct DropInfo {
  LineKind line = LineKind::Local;
  int handle = -1;          // inherited descriptor for a telnet line
  std::string caller_name;  // control bytes removed, trimmed
  int time_left_minutes = 60;
  Emulation emulation = Emulation::Ansi;
  int node = 1;
  bool node_given = false;  // the file has a node line holding a node number (DORINFO has none)
};

// Each returns nothing only when the bytes cannot be a drop file of that kind at all (for
// example empty); a malformed field takes a safe default instead.
std::optional<DropInfo> parse_door32(std::string_view bytes);
std::optional<DropInfo> parse_door_sys(std::string_view bytes);
std::optional<DropInfo> parse_dorinfo(std::string_view bytes);

// The drop file in dir, found by name in any letter case: DOOR32.SYS first, then DOOR.SYS,
// then DORINFO1.DEF. dir may or may not end with a separator. Fails with ENOENT when the
// folder holds none, or with why the folder cannot be read.
port::Result<std::string> find_drop_file(const std::string& dir);

// The drop file found, read, and parsed by the parser that fits its name.
struct DropFile {
  DropInfo info;
  std::string path;  // in full, as the sysop's log names it
};
// When there is none, the failure says for the sysop what went wrong, with the full path and
// the system's reason.
port::Result<DropFile> load_drop_file(const std::string& dir);

}  // namespace kram::doorkit
