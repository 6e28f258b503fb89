/*
 * Goes through the start-up steps of a visit and tells the sysop how each would fare.
 * run_set_up_check calls the helpers in a fixed order because each needs what an earlier one
 * found: the store configuration gives the host folder, the player info read there gives the note
 * number and, on node 0, the caller's name, and that name goes to the ledger check. The helpers
 * share one Report, which gathers lines and is printed at the end; its number of problems decides
 * the exit code. A step that fails leaves its result empty, and the later steps go on with what is
 * known.
 */
#include "visit/set_up_check.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "doorkit/clock/clock.h"
#include "doorkit/kit.h"
#include "doorkit/text/control_bytes.h"
#include "host/host_files.h"
#include "host/ledger_record.h"
#include "host/note_record.h"
#include "host/number_text.h"
#include "host/player_info.h"
#include "host/shared_file.h"
#include "kram_version.h"
#include "port/files.h"
#include "port/folders.h"
#include "port/paths.h"
#include "port/result.h"
#include "port/shared_open.h"
#include "port/user.h"
#include "term/text_util.h"
#include "visit/door_files.h"
#include "visit/store_config.h"

namespace kram {
namespace {

using doorkit::CheckLine;

// Text from the files as the sysop's terminal may show it: control bytes as \xNN, and so the
// UTF-8 byte-order mark, which a terminal shows as nothing.
std::string visible(std::string_view text) {
  // The mark is taken out before append_sysop_safe sees the text around it and is written as
  // escapes instead: a mark followed by KNL comes out as \xEF\xBB\xBFKNL.
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  std::string out;
  while (!text.empty()) {
    const std::size_t mark = text.find(kMark);
    doorkit::append_sysop_safe(out, text.substr(0, mark));
    // With no mark left, substr(0, npos) has already appended the whole rest, so nothing is lost
    // by stopping.
    if (mark == std::string_view::npos) break;
    out += "\\xEF\\xBB\\xBF";
    text.remove_prefix(mark + kMark.size());
  }
  return out;
}

// Lines stay in the order of the checks and hold the raw text; only print makes it visible, so
// callers may pass file contents as they are.
class Report {
 public:
  void ok(std::string subject, std::string text = {}) {
    lines_.push_back({std::move(subject), true, std::move(text)});
  }
  void problem(std::string subject, std::string text) {
    lines_.push_back({std::move(subject), false, std::move(text)});
  }
  void add(std::vector<CheckLine> lines) {
    for (CheckLine& line : lines) lines_.push_back(std::move(line));
  }
  std::size_t problems() const {
    std::size_t count = 0;
    for (const CheckLine& line : lines_) count += line.ok ? 0 : 1;
    return count;
  }
  void print() const {
    for (const CheckLine& line : lines_) {
      // The subject goes through visible as well, since it often carries a value read from a file,
      // such as the host folder or a player's name.
      std::string text = visible(line.subject) + ": ";
      if (line.ok) {
        text += "ok";
        if (!line.text.empty()) text += " (" + visible(line.text) + ")";
      } else {
        text += visible(line.text);
      }
      std::printf("%s\n", text.c_str());
    }
  }

 private:
  std::vector<CheckLine> lines_;
};

// Gives the full path, so that the sysop sees where a relative one leads. The default folder name
// suits the host's files; those beside the program must pass "door folder".
std::string reason(const port::Failure& failure, const std::string& path,
                   std::string_view folder_name = "host folder") {
  return port::reason_of(failure.error, port::full_path(path), folder_name);
}

// A file the door writes: there and writable (its content returned, read under the door's
// hold, which changes nothing), or not there yet and its folder lets this user make it.
struct WrittenFile {
  std::string label;  // "KRAM.DAT", "NOTE.3"
  std::string path;
  std::string folder_name;   // "door folder", "host folder"
  bool created = true;       // the door makes it when it is missing
  std::string when_missing;  // what happens until it is there
};

// Returns the content only of a file that is there, writable and readable. An empty result means
// that the line for the file is already in the report, be it ok or a problem, so callers add their
// own ok line only when they get content.
std::optional<std::string> check_written_file(Report& report, const WrittenFile& file,
                                              Sharing sharing) {
  const std::string full = port::full_path(file.path);
  const std::string subject = file.label + " " + full;
  if (port::path_missing(file.path)) {
    // A file the door does not make is a problem when missing, however writable its folder is.
    if (!file.created) {
      report.problem(subject, "not there: " + file.when_missing);
    } else if (port::may_write(port::folder_of(full))) {
      report.ok(subject, "not there yet: " + file.when_missing);
    } else {
      report.problem(subject, port::reason_of(port::kFolderNotWritable, full, file.folder_name) +
                                  ": make the folder writable by " + port::user_name() +
                                  ", or make the file there writable by that user");
    }
    return std::nullopt;
  }
  // Asked first: the door waits 20 s for a file it may not write before it gives up.
  if (!port::may_write(file.path)) {
    report.problem(subject, "not writable by " + port::user_name() +
                                ": the door waits 20 s for it each time and then gives up; "
                                "make it writable by that user");
    return std::nullopt;
  }
  // "r+b" asks for writing as well but neither creates nor empties the file, so the open meets the
  // same obstacles as a real update and leaves the content alone.
  const port::Result<std::string> content = read_whole_file(file.path, "r+b", sharing);
  if (!content) {
    report.problem(subject, reason(content.failure(), file.path, file.folder_name));
    return std::nullopt;
  }
  return *content;
}

// The repair text completes the sentence about a torn tail. With records of 100 bytes, a size of
// 250 gives "2 whole records and a torn one of 50 bytes, which" and then the repair; an empty file
// gives "0 whole records".
std::string records_text(std::size_t size, std::size_t record_size, std::string_view repair) {
  std::string text =
      std::to_string(size / record_size) + " whole record" + (size / record_size == 1 ? "" : "s");
  if (size % record_size != 0) {
    text += " and a torn one of " + std::to_string(size % record_size) + " bytes, which " +
            std::string(repair);
  }
  return text;
}

// An empty config means that KRAM.CFG could not be read or holds nothing. A config that is present
// may still name a host folder that was reported as a problem.
struct StoreCheck {
  std::optional<StoreConfig> config;
};

StoreCheck check_store_config(Report& report, const std::string& program_dir, Sharing sharing) {
  const std::string path = store_config_path(program_dir);
  const std::string full = port::full_path(path);
  const std::string subject = "KRAM.CFG " + full;
  const std::string mend =
      "write it beside the program: line 1 the host game's folder, ending with '" +
      std::string(1, port::path_separator()) +
      "', line 2 the visits per day, line 3 1 for news (KRAM.CFG.template is a start)";
  const port::Result<std::string> content = read_store_config_text(path, sharing);
  if (!content) {
    report.problem(subject, reason(content.failure(), path, "door folder") +
                                ": the visit ends with Error! and exit code 1; " + mend);
    return {};
  }
  const std::optional<StoreConfig> config = parse_store_config(*content);
  if (!config) {
    report.problem(subject,
                   "it holds nothing: the visit ends with Error! and exit code 1; " + mend);
    return {};
  }
  report.ok(subject);
  const std::vector<std::string> lines = store_config_lines(*content);

  const std::string dir_subject = "KRAM.CFG line 1, the host folder " + config->host_dir;
  const std::vector<StoreConfigProblem> problems = host_dir_problems(config->host_dir, path);
  for (const StoreConfigProblem& problem : problems) report.problem(dir_subject, problem.text);
  if (problems.empty()) {
    if (port::is_folder(config->host_dir)) {
      report.ok(dir_subject);
    } else {
      report.problem(dir_subject, missing_host_dir_problem(config->host_dir, path));
    }
  }

  // The file may end before this line. The value is then left out of the subject, while the
  // meaning is still worked out from the lines there are.
  report.ok("KRAM.CFG line 2, visits per day" + (lines.size() >= 2 ? " " + lines[1] : ""),
            plays_per_day_meaning(lines));
  report.ok("KRAM.CFG line 3, news" + (lines.size() >= 3 ? " " + lines[2] : ""),
            news_meaning(lines));
  return {config};
}

// An empty note_number means that the INFO file could not be read, and the caller then skips the
// note file. name_line is empty in that case too.
struct InfoCheck {
  std::optional<std::int32_t> note_number;
  std::string name_line;
};

InfoCheck check_player_info(Report& report, const HostFiles& files) {
  const std::string path = files.info_path();
  const std::string label = "INFO." + std::to_string(files.node);
  const port::Result<std::string> content = read_whole_file(path, "rt", files.sharing());
  if (!content) {
    report.problem(label + " " + port::full_path(path),
                   reason(content.failure(), path) +
                       ": the host game writes it for the node before it starts the door, and "
                       "without it the caller has no bones; run the check while a caller is "
                       "in the host game on node " +
                       std::to_string(files.node) +
                       (files.node == 0 ? ", or copy a sample there" : ""));
    return {};
  }
  report.ok(label + " " + port::full_path(path));
  InfoCheck check;
  // A line the file does not have counts as an empty one, so a short INFO file still goes through
  // every step below.
  const auto value = [&](int line) { return info_value_in(*content, line).value_or(""); };
  check.note_number = read_int32(value(kInfoNoteNumber));
  // Cutting off files.dir leaves the bare file name, such as NOTE.3; this relies on note_path
  // beginning with exactly that folder text.
  report.ok(
      label + " line 1, note file " + value(kInfoNoteNumber),
      "trades are reported to " + files.note_path(*check.note_number).substr(files.dir.size()));
  const std::int32_t factor = read_int32(value(kInfoPriceFactor));
  report.ok(label + " line 2, price factor " + value(kInfoPriceFactor),
            "every price is its base price times " + std::to_string(factor));
  report.ok(label + " line 4, the name as shown " + value(kInfoShownName));
  // Cut to the kit's name length before it is compared or handed on, so the ledger check on node 0
  // works with the cut name.
  check.name_line = value(kInfoCallerName).substr(0, doorkit::kCallerNameLength);
  if (check.name_line == "1") {
    report.problem(label + " line 5, 1",
                   "the host game keeps the player out this way: the visit ends at once");
  } else if (files.node == 0) {
    // On other nodes an ordinary name gets no line here, because the caller's name used later
    // comes from the kit's check.
    report.ok(label + " line 5, the caller's name " + check.name_line,
              check.name_line.empty() ? "none, so the door asks for one at the console" : "");
  }
  const std::int32_t bones = read_int32(value(kInfoBones));
  // No bones is still ok: it is the state of this player, not a fault of the set-up, and must not
  // turn the exit code to 1.
  report.ok(label + " line 7, bones " + value(kInfoBones),
            bones == 0 ? "none: the caller is sent to dig some up and the visit ends"
                       : std::to_string(bones) + " bones");
  return check;
}

// Rehearses check_play_ledger: the same record and the same plan are made from the content, but
// the update is not applied, so the count stays as it was. Used-up visits are a remark on an ok
// line, not a problem. Without a caller's name only the records are counted.
void check_ledger(Report& report, const std::string& program_dir, Sharing sharing,
                  const std::string& caller, std::int16_t plays_per_day) {
  const std::optional<std::string> content = check_written_file(
      report,
      {"KRAM.DAT", ledger_path(program_dir), "door folder", true, "the first visit makes it"},
      sharing);
  if (!content) return;
  std::string text = records_text(content->size(), kLedgerRecordSize, "the next visit covers");
  if (!caller.empty()) {
    const LedgerRecord current = make_ledger_record(caller, doorkit::clock_day_of_month(), 1);
    const LedgerUpdate update = plan_ledger_visit(*content, current, plays_per_day);
    text += update.allowed ? "; a visit by " + caller + " would be counted"
                           : "; " + caller + " has used up today's visits";
  }
  report.ok("KRAM.DAT " + port::full_path(ledger_path(program_dir)), text);
}

void check_log(Report& report, const std::string& path) {
  if (path.empty()) {
    report.ok("log",
              "none: LogFile (or KRAM_LOG) is empty, so only standard error and the "
              "system log hear of problems");
    return;
  }
  const std::string full = port::full_path(path);
  const std::string subject = "log " + full;
  if (port::path_missing(path)) {
    if (port::may_write(port::folder_of(full))) {
      report.ok(subject, "not there yet: the first visit makes it");
    } else {
      report.problem(subject, port::reason_of(port::kFolderNotWritable, full, "folder") +
                                  ": the lines go to the system log alone; make the folder "
                                  "writable, or name another place with LogFile");
    }
    return;
  }
  // Asked before may_write, since a folder can be writable too and would otherwise be reported as
  // a log that can be appended to.
  if (port::is_folder(path)) {
    report.problem(subject, "a folder: name a file with LogFile");
  } else if (!port::may_write(path)) {
    report.problem(subject, "not writable by " + port::user_name() +
                                ": the lines go to the system log alone; make it writable");
  } else {
    report.ok(subject, "appended to");
  }
}

// A test lock, taken and given back on a file that is there: the door holds every file
// under such a lock from node 1 on, and a file system without them refuses every open.
void check_locks(Report& report, const std::string& path) {
  const std::string full = port::full_path(path);
  port::StreamMode read_only;
  read_only.valid = true;
  port::SharedOpener opener(path, read_only, port::OpenFor::Plain);
  // A single attempt, without the door's wait. Success hands over an open descriptor, which has to
  // be closed here, and closing it gives the lock back.
  const port::Result<int> fd = opener.attempt();
  if (fd) {
    port::close_file(*fd);
    // EAGAIN below is ok as well: a lock refused because another holds it shows that the file
    // system supports locks.
    report.ok("locks " + full, "a test lock was taken and given back");
  } else if (fd.error() == EAGAIN) {
    report.ok("locks " + full, "held by another program right now, so locks work");
  } else {
    report.problem("locks " + full, port::reason_of(fd.error(), full) +
                                        ": keep the folder on a local disk, or mount it with "
                                        "lock support");
  }
}

}  // namespace

int run_set_up_check(const CommandLine& command, std::string_view argv0) {
  Report report;
  const std::string program_dir = find_program_dir(argv0);
  HostFiles files;
  files.node = command.node_number;
  // Asked after the node is set, because the way files are shared follows from the node: locks are
  // used from node 1 on.
  const Sharing sharing = files.sharing();
  const std::string node = std::to_string(files.node);
  std::printf("kram %s --check: node %s%s, as user %s, door folder %s\n",
              std::string(kVersion).c_str(), node.c_str(), files.node == 0 ? " (local mode)" : "",
              port::user_name().c_str(), port::full_path(program_dir).c_str());

  // A visit would go on despite these, yet here they count as problems: a check with no node
  // argument but a stray word ends with exit code 1.
  for (const CommandLineWarning& warning : command.warnings) {
    report.problem("command line " + warning.argument, warning.text);
  }

  const StoreCheck store = check_store_config(report, program_dir, sharing);
  const bool host_known = store.config && !store.config->host_dir.empty();
  if (host_known) files.dir = store.config->host_dir;

  // Stays at its defaults on node 0 or without a host folder, so the caller's name and the log
  // file are then not taken from a drop file or door configuration.
  doorkit::KitStartCheck kit;
  if (files.node != 0) {
    if (host_known) {
      std::string door_config = files.door_config_path();
      // Trimmed here and again for the lock test below; both must arrive at the same path.
      trim_line_end(door_config);
      kit = doorkit::kit_check_start(door_config, files.node);
      report.add(std::move(kit.lines));
    } else {
      report.problem("KNL" + node + ".CFG", "not looked for: the host folder is not known");
    }
  }

  InfoCheck info;
  if (host_known) {
    info = check_player_info(report, files);
    if (info.note_number) {
      const std::string note = files.note_path(*info.note_number);
      const std::string label = note.substr(files.dir.size());
      const std::optional<std::string> content = check_written_file(
          report, {label, note, "host folder", true, "the first trade makes it"}, sharing);
      if (content) {
        report.ok(label + " records",
                  records_text(content->size(), kNoteRecordSize, "the next trade covers"));
      }
    }
    // Only the value 1 turns news on; with any other value KNL.NWS is not looked at.
    if (store.config->news_enabled == 1) {
      // Under plain sharing the door makes the news file itself, so a missing one is fine if the
      // folder is writable. Under locks it waits for the host game to make it, and a missing one
      // is a problem.
      const bool created = sharing == Sharing::Plain;
      const std::optional<std::string> news = check_written_file(
          report,
          {"KNL.NWS", files.news_path(), "host folder", created,
           created ? "the first trade makes it"
                   : "the host game makes it, and until then no news is posted; an empty file "
                     "will do"},
          sharing);
      if (news) report.ok("KNL.NWS " + port::full_path(files.news_path()), "appended to");
    }
  }

  // May be empty, when the INFO file or the kit's check gave no name; check_ledger then leaves out
  // whether the visit would be counted.
  const std::string caller = files.node == 0 ? info.name_line : kit.caller_name;
  check_ledger(report, program_dir, sharing, caller,
               store.config ? store.config->plays_per_day : std::int16_t{1});

  // Starts at the default and is replaced only by a setting that is present. KRAM_LOG set to
  // nothing is present, so it leads to the "none" line in check_log, while an unset one keeps
  // KRAM.LOG.
  std::string log = default_log_path(program_dir);
  if (files.node == 0) {
    if (const char* named = std::getenv("KRAM_LOG")) log = named;
  } else if (kit.log_file) {
    log = *kit.log_file;
  }
  check_log(report, log);

  // A test lock in each folder, on a file that is there.
  if (sharing == Sharing::Locked) {
    // The door folder is tried through KRAM.CFG, the host folder through INFO or, if that is
    // missing, through the door configuration.
    std::vector<std::string> tried = {store_config_path(program_dir)};
    if (host_known) {
      std::string door_config = files.door_config_path();
      trim_line_end(door_config);
      tried.push_back(files.info_path());
      tried.push_back(door_config);
    }
    std::string locked_folder;
    for (const std::string& path : tried) {
      const std::string folder = port::folder_of(port::full_path(path));
      // Remembering just the last folder is enough because files of one folder stand side by side
      // in the list. On node 3, once INFO.3 has been tested, KNL3.CFG is passed over; if the door
      // and host folders are the same, one test serves both.
      if (folder == locked_folder || port::path_missing(path)) continue;
      check_locks(report, path);
      locked_folder = folder;
    }
  }

  report.print();
  const std::size_t problems = report.problems();
  if (problems == 0) {
    std::printf("every step is ok: a visit on node %s would run\n", node.c_str());
    return 0;
  }
  std::printf(
      "%zu step%s not ok: a visit on node %s would not run as it should; mend the "
      "lines above that are not ok\n",
      problems, problems == 1 ? "" : "s", node.c_str());
  return 1;
}

}  // namespace kram
