#include "doorkit/bbs_files/door_config.h"

#include "doorkit/bbs_files/lenient_lines.h"
#include "doorkit/text/letter_case.h"
#include "port/files.h"
#include "port/paths.h"

namespace kram::doorkit {
namespace {
// The file is a handful of lines; the cap only keeps a runaway file out of memory.
constexpr std::size_t kConfigLimit = 64 * 1024;
}  // namespace

DoorConfig parse_door_config(std::string_view bytes) {
  DoorConfig config;
  for (std::string_view line : split_lines(bytes)) {
    line = trim_blanks(line.substr(0, line.find(';')));
    if (line.empty()) continue;
    const std::size_t gap = line.find_first_of(" \t");
    const std::string_view keyword = line.substr(0, gap);
    const std::string_view value =
        gap == std::string_view::npos ? std::string_view{} : trim_blanks(line.substr(gap));
    if (equals_ignoring_case(keyword, "BBSDir")) {
      config.bbs_dir = std::string(value);
    } else if (equals_ignoring_case(keyword, "InactivityTimeout")) {
      const std::optional<int> seconds = leading_int(value);
      config.inactivity_seconds = seconds && *seconds >= 0 ? *seconds : kDefaultInactivitySeconds;
    } else if (equals_ignoring_case(keyword, "Personality")) {
      config.personality = std::string(value);
    } else if (equals_ignoring_case(keyword, "Connection")) {
      config.connection_stdio = equals_ignoring_case(value, "stdio");
    } else if (equals_ignoring_case(keyword, "Charset")) {
      config.charset_utf8 =
          equals_ignoring_case(value, "UTF-8") || equals_ignoring_case(value, "utf8");
    } else if (equals_ignoring_case(keyword, "LogFile")) {
      config.log_file = std::string(value);
    }
  }
  return config;
}

port::Result<DoorConfig> read_door_config(const std::string& path) {
  const port::Result<std::string> bytes = port::read_small_file(path, kConfigLimit);
  if (!bytes) {
    return port::worded(bytes.error(), "read the door configuration", port::full_path(path));
  }
  return parse_door_config(*bytes);
}

}  // namespace kram::doorkit
