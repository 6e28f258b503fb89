// The files a visit reads before the shop opens: the player information file, KRAM.CFG and
// the node's door configuration, each shown as the door reads it, with the door's own readers.
#include <cstdio>
#include <string>
#include <vector>

#include "doorkit/kit.h"
#include "host/host_files.h"
#include "host/number_text.h"
#include "host/player_info.h"
#include "kram_inspect/inspect.h"
#include "kram_inspect/report_builder.h"
#include "term/text_util.h"
#include "visit/store_config.h"

namespace kram::inspect {
namespace {

// Int, Long and Real values go through read_int16, read_int32 and info_real_of in number_shown;
// Text comes back as it stands.
enum class Reader { Text, Int, Long, Real };

// One row of the table below. The line number serves twice, as the key info_value_in looks up and
// as the case meaning() switches on, so a new row with no case there is simply shown without a
// remark.
struct UsedLine {
  int line;
  std::string_view what;
  Reader reader;
};

// Every line the door reads, in the file's order; no other line is looked at.
constexpr UsedLine kUsedLines[] = {
    {kInfoNoteNumber, "note file number", Reader::Long},
    {kInfoPriceFactor, "price factor", Reader::Long},
    {kInfoHeatListed, "in-heat item listed", Reader::Int},
    {kInfoShownName, "name as the host shows it", Reader::Text},
    {kInfoCallerName, "caller's name, local mode", Reader::Text},
    {kInfoGraphicsMode, "graphics mode", Reader::Int},
    {kInfoBones, "bones", Reader::Long},
    {kInfoHitPoints, "hit points held", Reader::Int},
    {kInfoMaxHitPoints, "max hit points held", Reader::Int},
    {kInfoAlleyFights, "alley fights held", Reader::Int},
    {kInfoPlayerFights, "player fights held", Reader::Int},
    {kInfoDefensePoints, "defense points held", Reader::Int},
    {kInfoStrengthPoints, "strength points held", Reader::Int},
    {kInfoAgilityPoints, "agility points held", Reader::Int},
    {kInfoLiverSnacks, "liver snacks held", Reader::Int},
    {kInfoPups, "pups held", Reader::Int},
    {kInfoHeatState, "heat", Reader::Int},
    {kInfoHostVersion, "host game's version", Reader::Real},
    {kInfoJumpFlag, "hot-dog jump flag", Reader::Int},
};

// The characters of a line's value; longer lines are cut to this.
constexpr std::size_t kValueWidth = 39;

// The views point into content, so the buffer behind it must outlive the result. A final newline
// ends its line and starts no further one: "a\nb\n" gives two lines, "a\n\n" gives "a" and an
// empty line, and empty content gives none.
std::vector<std::string_view> text_lines(std::string_view content) {
  std::vector<std::string_view> lines;
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    lines.push_back(content.substr(0, end));
    // With no newline left, substr has already taken the whole rest. Going on would add 1 to npos,
    // which wraps to 0, so nothing would be removed and the loop would never end.
    if (end == std::string_view::npos) break;
    content.remove_prefix(end + 1);
  }
  return lines;
}

// The number the door takes, and a word when the text says another.
std::string number_shown(const UsedLine& used, const std::string& value) {
  switch (used.reader) {
    case Reader::Int: {
      // The text is read at both widths, and the note in brackets appears only when the results
      // differ. A value that fits 16 bits shows as the bare number.
      const std::int16_t n = read_int16(value);
      const std::int32_t whole = read_int32(value);
      return std::to_string(n) +
             (whole != n ? " (" + std::to_string(whole) + " cut to 16 bits)" : std::string());
    }
    case Reader::Long:
      return std::to_string(read_int32(value));
    case Reader::Real: {
      char text[32];
      // %g writes at most six significant digits, so any float fits the 32 bytes with room to
      // spare.
      std::snprintf(text, sizeof text, "%g", static_cast<double>(info_real_of(value)));
      return text;
    }
    case Reader::Text:
      break;
  }
  return value;
}

// What the door makes of the line's value.
std::string meaning(const UsedLine& used, const std::string& value, float host_version) {
  // Int lines are judged by their 16-bit value, so the remark agrees with the number number_shown
  // prints. The cases for the caller's name and the host version don't use n.
  const std::int32_t n = used.reader == Reader::Int ? read_int16(value) : read_int32(value);
  switch (used.line) {
    case kInfoNoteNumber:
      return "trades are reported to " + HostFiles{}.note_path(n);
    case kInfoPriceFactor:
      return "every price is its base price times " + std::to_string(n);
    case kInfoHeatListed:
      return n == 1 ? "the in-heat item is listed and for sale" : "the in-heat item is not listed";
    case kInfoCallerName:
      // The text itself is compared, not its number, so "01" is a name like any other here.
      if (value == "1") return "refuses the visit: the host game keeps the player out";
      return value.size() > doorkit::kCallerNameLength
                 ? "the door takes its first " + std::to_string(doorkit::kCallerNameLength) +
                       " characters"
                 : "";
    case kInfoGraphicsMode:
      return n == kGraphicsModeRip ? "RIP graphics" : "no RIP graphics";
    case kInfoBones:
      return n == 0 ? "none: the visit ends at once with the no-bones message" : "";
    case kInfoHeatState:
      return n == kHeatInHeat ? "in heat" : n == kHeatSafeDay ? "a safe day" : "neither";
    case kInfoHostVersion:
      // The same limit decides the jump flag's remark below and the last line needed in
      // inspect_info_file. The three tests must change together, or the report will contradict
      // itself.
      return host_version > kHostVersionBefore202
                 ? "2.02 or later: the hot-dog jump may be offered"
                 : "before 2.02: no hot-dog jump, and line 39 is not read";
    case kInfoJumpFlag:
      if (host_version <= kHostVersionBefore202) return "not read (the host game is before 2.02)";
      return n != 0 ? "the hot-dog jump is not offered" : "the hot-dog jump is offered";
    default:
      return "";
  }
}

}  // namespace

// Writes one row for each used line, then checks the file's length and the width of its lines. A
// file that is too short counts as a problem; an overlong line is only described, so the report
// can still close with "no problems found".
Report inspect_info_file(std::string_view content, TextStyle style, port::ScreenCharset charset) {
  ReportBuilder out;
  const std::vector<std::string_view> lines = text_lines(content);
  out.line("player information file: " + std::to_string(lines.size()) + " line" +
           (lines.size() == 1 ? "" : "s") + " (" + std::to_string(content.size()) +
           " characters as a text stream reads them)");
  // Returning here lets the checks further down count on at least one line, as their message names
  // the last line's number.
  if (lines.empty()) {
    out.line("");
    out.line(
        "no lines: the door reads \"0\" (0 as a number) for every line, so the caller "
        "has no bones");
    out.problem(0, "the file holds no lines");
    return out.finish();
  }
  // Read ahead of the loop because the jump flag's row and the length check both depend on it.
  const float host_version = info_real_of(info_value_in(content, kInfoHostVersion).value_or(""));
  out.line("");
  for (const UsedLine& used : kUsedLines) {
    const std::string value = info_value_in(content, used.line).value_or("0");
    // Only Text values follow the chosen style. In numeric lines colour codes stay visible, since
    // they are part of what the number was read from.
    const std::string shown = used.reader == Reader::Text ? render_text(value, style, charset)
                                                          : visible_bytes(value, charset);
    std::string row = "line " + padded(std::to_string(used.line), 3) + padded(used.what, 27);
    const std::string number = used.reader == Reader::Text ? shown : number_shown(used, value);
    row += padded(number, 6);
    // The file's text is quoted only when it isn't spelled like the number taken from it: where
    // "007" is read as 7, the row shows 7 and then (reads "007").
    if (used.reader != Reader::Text && number != value) row += "  (reads \"" + shown + "\")";
    const std::string what = meaning(used, value, host_version);
    if (!what.empty()) row += "  " + what;
    trim_line_end(row);
    out.line(row);
  }
  // The readers count lines and take the last one's value past the end of the file.
  const int last_used = host_version > kHostVersionBefore202 ? kInfoJumpFlag : kInfoHostVersion;
  // The jump flag's line is required only of a host new enough to have it read; for an older one,
  // a file ending at the version line is long enough.
  if (lines.size() < static_cast<std::size_t>(last_used)) {
    out.line("");
    out.problem_noted("the file ends at line " + std::to_string(lines.size()) +
                      ": every later line the door reads gives the value of line " +
                      std::to_string(lines.size()));
  }
  // The door counts whole lines, however long: a long line costs only its own value.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A copy, because trim_line_end changes its argument and the views must stay as they are.
    std::string line(lines[i]);
    trim_line_end(line);
    if (line.size() <= kValueWidth) continue;
    out.line("");
    out.line("line " + std::to_string(i + 1) + " holds " + std::to_string(line.size()) +
             " characters: the door reads its first " + std::to_string(kValueWidth) +
             " and counts the lines after it whole, so they are read where they stand (a reader "
             "taking " +
             std::to_string(kValueWidth) + " characters at a time would read line " +
             std::to_string(i + 2) + " from the rest of it)");
  }
  return out.finish();
}

Report inspect_store_config(std::string_view content, const std::string& path,
                            port::ScreenCharset charset) {
  ReportBuilder out;
  const std::vector<std::string> lines = store_config_lines(content);
  out.line("store configuration: " + std::to_string(lines.size()) + " line" +
           (lines.size() == 1 ? "" : "s") + " read (the door reads three)");
  out.line("");
  // Guards lines[0], which is used below without a further check.
  if (lines.empty()) {
    out.problem_in_line(1, "the file holds nothing: every visit ends with Error! and exit code 1");
    return out.finish();
  }
  out.line("line 1  host folder     " + visible_bytes(lines[0], charset));
  // The value is shown only if the line exists, but plays_per_day_meaning is called either way. It
  // gets the whole list, so it can tell a missing line from a present one; news_meaning works the
  // same way.
  out.line("line 2  visits per day  " +
           (lines.size() >= 2 ? visible_bytes(lines[1], charset) + "  " : "") +
           plays_per_day_meaning(lines));
  out.line("line 3  news            " +
           (lines.size() >= 3 ? visible_bytes(lines[2], charset) + "  " : "") +
           news_meaning(lines));
  for (const StoreConfigProblem& problem : host_dir_problems(lines[0], path)) {
    out.problem_in_line(1, problem.text);
  }
  return out.finish();
}

// The judging is left to kit_check_door_config; this only lays out its results, in the order they
// come.
Report inspect_door_config(std::string_view bytes, std::string_view name, int node,
                           port::ScreenCharset charset) {
  ReportBuilder out;
  const std::vector<doorkit::CheckLine> lines = doorkit::kit_check_door_config(bytes, name, node);
  out.line("door configuration of node " + std::to_string(node) +
           ", each keyword as the door "
           "takes it");
  out.line("");
  for (const doorkit::CheckLine& line : lines) {
    if (line.ok) {
      out.line(visible_bytes(line.subject, charset) + (line.text.empty() ? "" : "  " + line.text));
    } else {
      // A failed keyword stands alone on its line, and its text follows as a problem, so it is
      // also kept in the report and counted by finish().
      out.line(visible_bytes(line.subject, charset));
      out.problem_noted(visible_bytes(line.text, charset));
    }
  }
  // finish() adds the closing count and moves the report out of the builder, so it must be the
  // last call.
  return out.finish();
}

}  // namespace kram::inspect
