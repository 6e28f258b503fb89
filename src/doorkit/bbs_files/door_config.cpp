/*
 * Turns the text of a door configuration into settings and keeps an entry for each line that still
 * has text once comments are cut. read_door_config loads the file under a size cap and hands its
 * bytes to parse_door_config. Known keywords go on to apply; an unknown one changes no setting and
 * gets a suggestion from nearest_keyword. Lines are applied in order, so the last of several lines
 * for one setting wins.
 */
#include "doorkit/bbs_files/door_config.h"

#include <algorithm>

#include "doorkit/bbs_files/lenient_lines.h"
#include "doorkit/text/letter_case.h"
#include "port/files.h"
#include "port/paths.h"

namespace kram::doorkit {
namespace {
// The file is a handful of lines; the cap only keeps a runaway file out of memory.
constexpr std::size_t kConfigLimit = 64 * 1024;

// The letters to insert, delete or change to turn a into b.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // One row is enough: diagonal keeps the previous row's entry at j - 1, which row[j - 1] no
    // longer holds. "nod" against "node" gives 1.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Compares exactly, so the keyword must come in its listed spelling, not as typed.
void apply(DoorConfig& config, std::string_view keyword, std::string_view value) {
  if (keyword == "BBSDir") {
    config.bbs_dir = std::string(value);
  } else if (keyword == "InactivityTimeout") {
    const std::optional<int> seconds = leading_int(value);
    // Zero is kept; a negative or unreadable number gives the default.
    config.inactivity_seconds = seconds && *seconds >= 0 ? *seconds : kDefaultInactivitySeconds;
  } else if (keyword == "Personality") {
    config.personality = std::string(value);
  } else if (keyword == "Connection") {
    config.connection_stdio = equals_ignoring_case(value, "stdio");
  } else if (keyword == "Charset") {
    config.charset_utf8 =
        equals_ignoring_case(value, "UTF-8") || equals_ignoring_case(value, "utf8");
  } else if (keyword == "LogFile") {
    config.log_file = std::string(value);
  }
}

}  // namespace

std::string_view nearest_keyword(std::string_view unknown) {
  const std::string folded = fold_case(unknown);
  std::string_view best;
  std::size_t best_distance = std::string_view::npos;
  bool best_holds = false;
  for (std::string_view keyword : kDoorConfigKeywords) {
    const std::string known = fold_case(keyword);
    // An empty word would be found in every keyword, hence the check.
    const bool holds = !folded.empty() && (known.find(folded) != std::string::npos ||
                                           folded.find(known) != std::string::npos);
    const std::size_t distance = edit_distance(folded, known);
    // Containment beats distance: "timeout" is 10 edits from "inactivitytimeout" yet wins over
    // closer words that don't contain it. On a tie the earlier keyword stays.
    if ((holds && !best_holds) || (holds == best_holds && distance < best_distance)) {
      best = keyword;
      best_distance = distance;
      best_holds = holds;
    }
  }
  return best;
}

DoorConfig parse_door_config(std::string_view bytes) {
  DoorConfig config;
  int number = 0;
  for (std::string_view line : split_lines(bytes)) {
    // Counted before blank lines are skipped, so numbers match the file.
    ++number;
    // A value can't contain a semicolon: the line ends at the first one.
    line = trim_blanks(line.substr(0, line.find(';')));
    if (line.empty()) continue;
    const std::size_t gap = line.find_first_of(" \t");
    DoorConfigLine entry;
    entry.number = number;
    entry.keyword = std::string(line.substr(0, gap));
    // substr(npos) would throw, so a keyword alone gets an empty value.
    entry.value =
        gap == std::string_view::npos ? std::string() : std::string(trim_blanks(line.substr(gap)));
    for (std::string_view keyword : kDoorConfigKeywords) {
      if (equals_ignoring_case(entry.keyword, keyword)) entry.known = std::string(keyword);
    }
    if (entry.known.empty()) {
      entry.nearest = std::string(nearest_keyword(entry.keyword));
    } else {
      apply(config, entry.known, entry.value);
    }
    config.lines.push_back(std::move(entry));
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
