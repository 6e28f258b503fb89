// The kit's part of kram --check: the door configuration and the drop file, read by the very
// readers kit_start uses and judged by the words its warnings use.
#include <string>

#include "doorkit/bbs_files/door_config.h"
#include "doorkit/bbs_files/drop_file.h"
#include "doorkit/bbs_files/lenient_lines.h"
#include "doorkit/kit.h"
#include "doorkit/session/start_check.h"
#include "doorkit/text/letter_case.h"
#include "port/folders.h"
#include "port/paths.h"

namespace kram::doorkit {
namespace {

// The name is cut off by length, so it comes out right only while folder_of returns a leading part
// of path, separator included.
std::string file_name(std::string_view path) {
  return std::string(path.substr(port::folder_of(path).size()));
}

CheckLine ok(std::string subject, std::string text = {}) {
  return {std::move(subject), true, std::move(text)};
}
CheckLine problem(std::string subject, std::string text) {
  return {std::move(subject), false, std::move(text)};
}

// One keyword line: what the door takes from it, or what is wrong with it.
CheckLine keyword_line(const std::string& name, const DoorConfigLine& line, int node) {
  std::string subject = name + " line " + std::to_string(line.number) + ", " + line.keyword;
  if (!line.value.empty()) subject += " " + line.value;
  const std::string node_text = std::to_string(node);
  const std::string_view value = line.value;
  // An empty known marks a keyword that was not recognised. It has to leave here, or it would fall
  // through to the last return and be reported as a log file.
  if (line.known.empty()) return problem(subject, unknown_keyword_problem(line));
  if (line.known == "BBSDir") {
    if (port::is_folder(line.value)) return ok(subject, "the folder of the drop file");
    return problem(subject, std::string(value.empty() ? "no folder given" : "no such folder") +
                                ": write the folder the BBS writes node " + node_text +
                                "'s drop file to");
  }
  if (line.known == "InactivityTimeout") {
    const std::optional<int> seconds = leading_int(value);
    // Zero is a valid answer, so it is told apart from a missing number. A negative number matches
    // neither test and ends in the same problem as no number at all.
    if (seconds && *seconds == 0) return ok(subject, "the watch on an idle caller is off");
    if (seconds && *seconds > 0) {
      return ok(subject, std::to_string(*seconds) + " s without a key end the call");
    }
    return problem(subject, "not a number of seconds, so the default of " +
                                std::to_string(kDefaultInactivitySeconds) +
                                " s is taken: write the seconds (0 switches the watch off)");
  }
  if (line.known == "Personality") {
    const std::string style = fold_case(value);
    if (style == "standard" || style == "blue" || style == "plain") return ok(subject);
    return problem(subject,
                   "not a style the door has, so Standard is used: write Standard, "
                   "Blue or Plain");
  }
  if (line.known == "Connection") {
    if (equals_ignoring_case(value, "stdio")) {
      return ok(subject, "the caller is on standard input and output");
    }
    return problem(subject,
                   "only stdio means anything here, so the drop file decides the "
                   "connection: write stdio, or leave the line out");
  }
  if (line.known == "Charset") {
    if (equals_ignoring_case(value, "UTF-8") || equals_ignoring_case(value, "utf8")) {
      return ok(subject, "UTF-8 is sent");
    }
    // CP437 written out is fine; another value leads to the same CP437 but is reported as a
    // problem.
    if (equals_ignoring_case(value, "CP437")) return ok(subject, "CP437 is sent");
    return problem(subject,
                   "not UTF-8, so CP437 is sent: write UTF-8, or leave the line out "
                   "for CP437");
  }
  // LogFile: where it may be written is the log's own line.
  return ok(subject, value.empty() ? "no log from here on" : "the log from here on");
}

// Gives one line per keyword line, in the order of config.lines, then one when BBSDir is not set.
// Repeats are marked here because keyword_line sees a single line and cannot know of later ones.
std::vector<CheckLine> door_config_lines(const std::string& name, const DoorConfig& config,
                                         int node) {
  std::vector<CheckLine> lines;
  for (std::size_t i = 0; i < config.lines.size(); ++i) {
    CheckLine line = keyword_line(name, config.lines[i], node);
    for (std::size_t later = i + 1; later < config.lines.size(); ++later) {
      // Unknown keywords share an empty known and would otherwise count as repeats of one another.
      if (config.lines[i].known.empty() || config.lines[later].known != config.lines[i].known) {
        continue;
      }
      // The note is added whatever the verdict was, and ok is left alone: a faulty line stays
      // faulty, a good one stays good.
      line.text += std::string(line.text.empty() ? "" : "; ") + "line " +
                   std::to_string(config.lines[later].number) +
                   " gives it again, and the last one counts";
      break;
    }
    lines.push_back(std::move(line));
  }
  // This counts as fine because there is still a folder to look in. The path shown is the working
  // folder of the running check, which is the door's only when both start in the same place.
  if (config.bbs_dir.empty()) {
    lines.push_back(ok(name + " BBSDir",
                       "not given, so the drop file is looked for in the "
                       "working folder the BBS starts the door in: here " +
                           port::working_folder()));
  }
  return lines;
}

// The reason in brackets is worked out here from config and drop, apart from choose_line, so a
// change in how that chooses has to be followed here.
std::string connection_text(const DoorConfig& config, const DropInfo& drop) {
  const LineChoice choice = choose_line(config, drop, true);
  std::string text(line_choice_name(choice));
  if (choice == LineChoice::Socket) {
    return text + " on descriptor " + std::to_string(drop.handle) +
           ", as the BBS hands it over; standard input and output when it is no socket then";
  }
  if (choice == LineChoice::Stdio) {
    // The configuration is tested first, so with both Connection stdio and a serial drop file the
    // text names the configuration.
    if (config.connection_stdio) return text + " (Connection stdio)";
    if (drop.line == LineKind::Serial) return text + " (a serial line reaches the door that way)";
    return text + " (the drop file gives no socket handle)";
  }
  return text + " (the drop file says local)";
}

// Adds its findings to check in place. A drop file that cannot be loaded gives a single problem
// and ends the function, which leaves caller_name empty.
void check_drop_file(KitStartCheck& check, const std::string& config_path, const DoorConfig& config,
                     int node) {
  const port::Result<DropFile> drop = load_drop_file(drop_folder(config));
  if (!drop) {
    check.lines.push_back(problem(
        "drop file", drop.failure().problem +
                         ": the BBS writes it as a caller enters the door (some remove it "
                         "after): check BBSDir, or run the check while a caller is on node " +
                         std::to_string(node)));
    return;
  }
  check.lines.push_back(ok("drop file " + drop->path));
  const DropInfo& info = drop->info;
  if (!info.node_given) {
    check.lines.push_back(ok("drop file node", "the file names none"));
  } else if (info.node == node) {
    check.lines.push_back(ok("drop file node " + std::to_string(info.node)));
  } else {
    check.lines.push_back(problem("drop file node " + std::to_string(info.node),
                                  other_node_problem(*drop, node, config, config_path)));
  }
  if (info.caller_name.empty()) {
    check.lines.push_back(problem("drop file caller",
                                  "no caller's name on its name lines: every caller would count "
                                  "as one in KRAM.DAT; the BBS writes them"));
  } else {
    check.lines.push_back(ok("drop file caller " + info.caller_name));
    check.caller_name = info.caller_name;
  }
  check.lines.push_back(ok("drop file connection", connection_text(config, info)));
  // A negative time lands here too and is shown as 0: -5 minutes still reads "0 min".
  if (info.time_left_minutes <= 0) {
    check.lines.push_back(problem("drop file time left 0 min",
                                  "the caller has no time left, so the visit ends at once with "
                                  "exit code 3; the BBS writes it"));
  } else {
    check.lines.push_back(
        ok("drop file time left " + std::to_string(info.time_left_minutes) + " min"));
  }
}

}  // namespace

// The configuration is read first because the drop file's folder is taken from it. When it cannot
// be read, the check stops with two problem lines, door_config_read still false and log_file
// unset.
KitStartCheck kit_check_start(std::string_view door_config_path, int node) {
  KitStartCheck check;
  const std::string path(door_config_path);
  const std::string full = port::full_path(path);
  const std::string name = file_name(path);
  const port::Result<DoorConfig> config = read_door_config(path);
  if (!config) {
    check.lines.push_back(
        problem(name + " " + full,
                port::reason_of(config.error(), full) +
                    ": the door reads it on every node above 0, and without it the visit ends with "
                    "exit code 7; write it there, with BBSDir and the folder the BBS writes node " +
                    std::to_string(node) + "'s drop file to"));
    check.lines.push_back(problem("drop file", "not looked for: " + name + " cannot be read"));
    return check;
  }
  check.door_config_read = true;
  check.log_file = config->log_file;
  check.lines.push_back(ok(name + " " + full));
  for (CheckLine& line : door_config_lines(name, *config, node)) {
    check.lines.push_back(std::move(line));
  }
  check_drop_file(check, full, *config, node);
  return check;
}

// Judges the bytes as kit_check_start judges a file, without opening one, yet a BBSDir folder is
// still looked up on the disk.
std::vector<CheckLine> kit_check_door_config(std::string_view bytes, std::string_view name,
                                             int node) {
  return door_config_lines(std::string(name), parse_door_config(bytes), node);
}

}  // namespace kram::doorkit
