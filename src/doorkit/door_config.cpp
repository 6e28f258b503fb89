/*
 * Turns the bytes of the door configuration into a DoorConfig. read_door_config fetches the file
 * under a size cap and hands it to parse_door_config, which touches no file and rejects nothing: a
 * setting without a line keeps its default, and a keyword given twice takes its last value.
 */
#include "doorkit/door_config.h"

#include "doorkit/kit.h"
#include "doorkit/text_lines.h"

#include <cerrno>

namespace kram::doorkit {
namespace {
// The file is a handful of lines; the cap only keeps a runaway file out of memory.
constexpr std::size_t kConfigLimit = 64 * 1024;
}  // namespace

DoorConfig parse_door_config(std::string_view bytes) {
  DoorConfig config;
  for (std::string_view line : split_lines(bytes)) {
    // Cutting the comment first lets the trim also take the blanks before ';'. With no ';', find
    // gives npos and the whole line is kept.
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
      // 0 passes as a real setting; a negative or unreadable value takes the default, so "90s"
      // gives 90 and "-5" the default.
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

std::optional<DoorConfig> read_door_config(const std::string& path, int* error) {
  const std::optional<std::string> bytes = read_small_file(path, kConfigLimit);
  if (!bytes) {
    // errno is copied before another call can change it; a caller that does not need the reason
    // passes null.
    if (error) *error = errno;
    return std::nullopt;
  }
  return parse_door_config(*bytes);
}

}  // namespace kram::doorkit
