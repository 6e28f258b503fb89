#include "doorkit/bbs_files/drop_file.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "doorkit/bbs_files/lenient_lines.h"
#include "doorkit/kit_values.h"
#include "doorkit/text/control_bytes.h"
#include "doorkit/text/letter_case.h"
#include "port/files.h"
#include "port/folders.h"
#include "port/paths.h"

namespace kram::doorkit {
namespace {

// Drop files are a few hundred bytes; anything past this is not one we need to read.
constexpr std::size_t kDropFileLimit = 64 * 1024;
constexpr int kDefaultMinutes = 60;
// A day: more than any BBS grants a call, and what a value written in seconds (some writers
// put seconds on DOOR32.SYS line 9) or a placeholder shrinks to.
constexpr int kMaxMinutes = 24 * 60;
constexpr int kMaxNode = 32767;

class Lines {
 public:
  explicit Lines(std::string_view bytes) : lines_(split_lines(bytes)) {}
  // 1-based; an absent line reads as empty.
  std::string_view operator[](std::size_t n) const {
    return n >= 1 && n <= lines_.size() ? lines_[n - 1] : std::string_view{};
  }
  bool all_blank() const {
    return std::all_of(lines_.begin(), lines_.end(), [](std::string_view l) { return l.empty(); });
  }

 private:
  std::vector<std::string_view> lines_;
};

// Names come from the BBS's user records: a control byte (ESC above all) in one would reach
// the caller's terminal as a command, so every one is dropped.
std::string clean_name(std::string_view raw) {
  const std::string name = without_control_bytes(raw);
  std::string_view trimmed = trim_blanks(name);
  trimmed = trim_blanks(trimmed.substr(0, kCallerNameLength));
  return std::string(trimmed);
}

// No time left stays 0, so the kit ends the call at its first look at the clock.
int minutes_left(std::optional<int> minutes) {
  if (!minutes) return kDefaultMinutes;
  return std::clamp(*minutes, 0, kMaxMinutes);
}

// The node line's number, or the default node 1 when it holds none.
void read_node(DropInfo& info, std::string_view text) {
  const std::optional<int> node = leading_int(text);
  info.node_given = node && *node >= 1 && *node <= kMaxNode;
  info.node = info.node_given ? *node : 1;
}

// "COM0", "COM0:" or a bare "0" is the local console; any other port a serial line. A field
// that names no port at all is taken as local, which needs no handle.
LineKind com_port_kind(std::string_view text) {
  if (text.size() > 3 && equals_ignoring_case(text.substr(0, 3), "COM")) text.remove_prefix(3);
  const std::optional<int> port = leading_int(text);
  return port && *port > 0 ? LineKind::Serial : LineKind::Local;
}

}  // namespace

std::optional<DropInfo> parse_door32(std::string_view bytes) {
  const Lines lines(bytes);
  if (lines.all_blank()) return std::nullopt;
  DropInfo info;
  switch (leading_int(lines[1]).value_or(0)) {
    case 1:
      info.line = LineKind::Serial;
      break;
    case 2:
      info.line = LineKind::Telnet;
      break;
    default:
      info.line = LineKind::Local;
      break;
  }
  const int handle = leading_int(lines[2]).value_or(-1);
  info.handle = handle >= 0 ? handle : -1;
  info.caller_name = clean_name(lines[7]);
  if (info.caller_name.empty()) info.caller_name = clean_name(lines[6]);
  // Line 9 is minutes; a writer that puts seconds there gives a larger value that the cap
  // keeps within a day rather than a guess at which writer it was.
  info.time_left_minutes = minutes_left(leading_int(lines[9]));
  const std::optional<int> emulation = leading_int(lines[10]);
  if (emulation) {
    switch (*emulation) {
      case 0:
        info.emulation = Emulation::Ascii;
        break;
      case 2:
        info.emulation = Emulation::Avatar;
        break;
      case 3:
        info.emulation = Emulation::Rip;
        break;
      default:
        info.emulation = Emulation::Ansi;
        break;  // 1, and 4 and above fall back to ANSI
    }
  }
  read_node(info, lines[11]);
  return info;
}

std::optional<DropInfo> parse_door_sys(std::string_view bytes) {
  const Lines lines(bytes);
  if (lines.all_blank()) return std::nullopt;
  DropInfo info;
  info.line = com_port_kind(lines[1]);
  read_node(info, lines[4]);
  info.caller_name = clean_name(lines[36]);
  if (info.caller_name.empty()) info.caller_name = clean_name(lines[10]);
  std::optional<int> minutes = leading_int(lines[19]);
  if (!minutes) {
    if (const std::optional<int> seconds = leading_int(lines[18])) {
      minutes = *seconds > 0 ? *seconds / 60 + (*seconds % 60 != 0 ? 1 : 0) : 0;
    }
  }
  info.time_left_minutes = minutes_left(minutes);
  const std::string_view graphics = lines[20];
  if (equals_ignoring_case(graphics, "GR")) {
    info.emulation = Emulation::Ansi;
  } else if (equals_ignoring_case(graphics, "RIP")) {
    info.emulation = Emulation::Rip;
  } else {
    info.emulation = Emulation::Ascii;  // NG, 7E, and whatever a writer made up
  }
  return info;
}

std::optional<DropInfo> parse_dorinfo(std::string_view bytes) {
  const Lines lines(bytes);
  if (lines.all_blank()) return std::nullopt;
  DropInfo info;
  info.line = com_port_kind(lines[4]);
  const std::string first = clean_name(lines[7]);
  const std::string last = clean_name(lines[8]);
  info.caller_name = clean_name(last.empty() ? first : first + " " + last);
  // 0 is no colour everywhere; 2 is AVATAR for the writers of today (an old meaning of 2 was
  // ANSI colour, which AVATAR terminals show as well); every other value is ANSI.
  const std::optional<int> graphics = leading_int(lines[10]);
  if (graphics == 0) {
    info.emulation = Emulation::Ascii;
  } else if (graphics == 2) {
    info.emulation = Emulation::Avatar;
  }
  info.time_left_minutes = minutes_left(leading_int(lines[12]));
  return info;
}

namespace {
// The folder with its final separator, "." for none.
std::string folder_path(const std::string& dir) {
  if (dir.empty()) return std::string(".") + port::path_separator();
  return port::is_path_separator(dir.back()) ? dir : dir + port::path_separator();
}
}  // namespace

port::Result<std::string> find_drop_file(const std::string& dir) {
  const std::string folder = folder_path(dir);
  port::Result<std::vector<std::string>> entries = port::folder_entries(folder);
  if (!entries) return entries.failure();
  // Sorted so that with two spellings of one name present the choice does not depend on the
  // directory's order; the upper-case spelling sorts first.
  std::sort(entries->begin(), entries->end());
  for (const char* wanted : {"DOOR32.SYS", "DOOR.SYS", "DORINFO1.DEF"}) {
    for (const std::string& name : *entries) {
      if (!equals_ignoring_case(name, wanted)) continue;
      const std::string path = folder + name;
      // A folder that happens to carry the name is not the drop file. One that is there but
      // unreadable still is: falling back to an older file of another kind would read a
      // stale caller.
      if (!port::is_folder(path)) return path;
    }
  }
  return port::Failure{ENOENT, {}};
}

port::Result<DropFile> load_drop_file(const std::string& dir) {
  const port::Result<std::string> path = find_drop_file(dir);
  if (!path) {
    const std::string folder = port::full_path(folder_path(dir));
    return path.error() == ENOENT && port::is_folder(folder)
               ? port::worded(path.error(), "find DOOR32.SYS, DOOR.SYS or DORINFO1.DEF in", folder)
               : port::worded(path.error(), "open the drop file folder", folder);
  }
  DropFile drop;
  drop.path = port::full_path(*path);
  const port::Result<std::string> bytes = port::read_small_file(*path, kDropFileLimit);
  if (!bytes) return port::worded(bytes.error(), "read the drop file", drop.path);
  const auto cut = std::find_if(path->rbegin(), path->rend(), port::is_path_separator);
  const std::string_view name =
      std::string_view(*path).substr(static_cast<std::size_t>(path->rend() - cut));
  std::optional<DropInfo> info;
  if (equals_ignoring_case(name, "DOOR32.SYS")) {
    info = parse_door32(*bytes);
  } else if (equals_ignoring_case(name, "DOOR.SYS")) {
    info = parse_door_sys(*bytes);
  } else {
    info = parse_dorinfo(*bytes);
  }
  if (!info) {
    return port::Failure{0,
                         port::file_problem("read the drop file", drop.path, "it holds nothing")};
  }
  drop.info = *info;
  return drop;
}

}  // namespace kram::doorkit
