/*
 * Turns the raw bytes of a note, ledger or news file into a report of readable lines, with a
 * problem entry wherever the bytes break the format. The two record files are cut into fixed-size
 * records; each is decoded for display while its raw text fields are checked separately, and bytes
 * left after the last whole record are reported as torn. News has no records, so it is split into
 * lines, the lines are grouped into items, and only then is anything printed. Bad content becomes
 * a problem with its file offset and the reading goes on. A file's kind and node are told from its
 * name alone.
 */
#include "kram_inspect/inspect.h"

#include <algorithm>
#include <cstdio>

#include <optional>

#include "doorkit/text/letter_case.h"
#include "host/ledger_record.h"
#include "host/news.h"
#include "host/note_record.h"
#include "host/trade_report.h"
#include "kram_inspect/change_code.h"
#include "kram_inspect/report_builder.h"
#include "port/paths.h"
#include "visit/program_title.h"

namespace kram::inspect {
namespace {

// No length goes along with the pointer, so the caller must know that a whole record lies at the
// offset. The record loops keep to this by stopping at the file size divided by the record size.
const unsigned char* bytes_at(std::string_view bytes, std::size_t offset) {
  return reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
}

// A field of zero-filled text: the text ends at its first zero byte, and everything after it
// is zero, so a field that breaks either rule is the trace of a torn or foreign write.
void check_text_field(ReportBuilder& out, std::string_view bytes, std::size_t offset,
                      std::size_t size, std::string_view name) {
  const std::string_view field = bytes.substr(offset, size);
  const std::size_t end = field.find('\0');
  if (end == std::string_view::npos) {
    out.problem(offset, std::string(name) + " fills its field without an ending zero byte");
    return;
  }
  // The search starts at the first zero, so the text itself is never taken for stray bytes. In a
  // field holding "Rex", two zeros and an "x", the end is 3 and the stray byte is reported at
  // offset + 5.
  const std::size_t stray = field.find_first_not_of('\0', end);
  if (stray != std::string_view::npos) {
    out.problem(offset + stray, std::string(name) + " has bytes after its text's ending zero");
  }
}

// The bones field is not the price of the trade: the host takes it as the newest word on the
// caller's bones, so it holds the change of the whole visit so far (`G0 after a sale that gave
// back what a purchase cost).
std::string bones_field_text(const ChangeMeaning& meaning, std::string_view code) {
  // Past this test the code is a backtick, the bones character and a valid count, so there is at
  // least one character after the first two for front() to read.
  if (!meaning.well_formed || !meaning.is_bones) return meaning.text;
  std::string count(code.substr(2));
  // `G5 is shown as +5, while `G-5 and `G0 keep the form they have in the file.
  if (count != "0" && count.front() != '-') count.insert(0, "+");
  return "bones change of the visit so far: " + count;
}

// The offset is the field's place in the file and serves only the problem entries. The line is
// shown even when the code is malformed, with the reason in place of the meaning.
void show_change(ReportBuilder& out, std::size_t offset, std::string_view label,
                 std::string_view code, bool must_be_bones, port::ScreenCharset charset) {
  const ChangeMeaning meaning = describe_change_code(code);
  const std::string text = must_be_bones ? bones_field_text(meaning, code) : meaning.text;
  out.line("  " + padded(label, 14) + padded(visible_bytes(code, charset), 18) + text);
  if (!meaning.well_formed) {
    out.problem(offset, std::string(label) + ": " + meaning.text);
  } else if (must_be_bones && !meaning.is_bones) {
    // A plain "0" in the bones field ends here too: it is well formed as "no change" but is not a
    // bones code.
    out.problem(offset, std::string(label) + " does not carry the bones code `G");
  }
}

// The count is of whole records only. With a record size of 100, 250 bytes give "2 records (250
// bytes, not a multiple of 100)".
std::string records_summary(std::size_t count, std::size_t size, std::size_t record_size) {
  std::string text = std::to_string(count) + " record" + (count == 1 ? "" : "s") + " (" +
                     std::to_string(size) + " bytes";
  if (size % record_size != 0) {
    text += ", not a multiple of " + std::to_string(record_size);
  }
  return text + ")";
}

}  // namespace

FileKind kind_from_name(std::string_view path) {
  // The file name, after the last separator the system takes (a backslash too on Windows).
  const auto slash = std::find_if(path.rbegin(), path.rend(), port::is_path_separator);
  // The distance from the reverse iterator to rend() is the index just after the separator: 2 for
  // "a/kram.dat". With no separator it is 0, and the whole path is the name.
  const std::string name =
      doorkit::fold_case(path.substr(static_cast<std::size_t>(path.rend() - slash)));
  if (name.rfind("note.", 0) == 0) return FileKind::Note;
  if (name == "kram.dat") return FileKind::Ledger;
  if (name == "knl.nws") return FileKind::News;
  if (name.rfind("info.", 0) == 0) return FileKind::Info;
  if (name == "kram.cfg") return FileKind::StoreConfig;
  // The full path is passed because the callee strips the folder itself. Node 0 doubles as "no
  // such name", so KNL0.CFG stays Unknown.
  if (node_of_door_config(path) > 0) return FileKind::DoorConfig;
  return FileKind::Unknown;
}

int node_of_door_config(std::string_view path) {
  const auto slash = std::find_if(path.rbegin(), path.rend(), port::is_path_separator);
  const std::string name =
      doorkit::fold_case(path.substr(static_cast<std::size_t>(path.rend() - slash)));
  // Eight characters are "knl", one digit and ".cfg". The length test also keeps the subtraction
  // of 7 below from wrapping round.
  if (name.size() < 8 || !name.starts_with("knl") || !name.ends_with(".cfg")) return 0;
  const std::string digits = name.substr(3, name.size() - 7);
  // The limit of five digits keeps the value at 99999 or less, so std::stoi cannot go out of
  // range. Leading zeros are accepted: KNL007.CFG is node 7.
  if (digits.empty() || digits.size() > 5 ||
      digits.find_first_not_of("0123456789") != std::string::npos) {
    return 0;
  }
  return std::stoi(digits);
}

Report inspect_note_file(std::string_view bytes, TextStyle style, port::ScreenCharset charset) {
  ReportBuilder out;
  const std::size_t whole = bytes.size() / kNoteRecordSize;
  // The shop heads the first note of each visit with the news flash, and every later one with
  // an empty heading: a news flash is where a visit's records begin.
  const std::string visit_heading = news_flash_heading(program_title()) + std::string(kNoteRule);
  std::size_t visits = 0;
  // A pass of its own, because the summary line with the number of visits is written before the
  // first record.
  for (std::size_t i = 0; i < whole; ++i) {
    if (decode_note_record(bytes_at(bytes, i * kNoteRecordSize)).heading == visit_heading) {
      ++visits;
    }
  }
  out.line("note file: " + records_summary(whole, bytes.size(), kNoteRecordSize) + ", " +
           std::to_string(visits) + " visit" + (visits == 1 ? "" : "s"));
  std::size_t visit = 0;
  for (std::size_t i = 0; i < whole; ++i) {
    const std::size_t at = i * kNoteRecordSize;
    const NoteRecord record = decode_note_record(bytes_at(bytes, at));
    out.line("");
    // The heading must match in full, rule included. Records ahead of the first news flash are
    // therefore listed without a visit line above them.
    if (record.heading == visit_heading) {
      out.line("== visit " + std::to_string(++visit) + " begins ==");
    }
    out.line("record " + std::to_string(i + 1) + ", offset " + std::to_string(at));
    out.line("  " + padded("reserved", 14) + std::to_string(record.reserved));
    if (record.reserved != 0) out.problem(at, "reserved is not 0");
    // The labels, the decoded strings and kNoteChangeOffset are all picked by the same index, so
    // their orders must agree; index 1 is the bones field, which show_change holds to the bones
    // code.
    const std::string_view labels[3] = {"item change", "bones change", "extra change"};
    const std::string* changes[3] = {&record.item_change, &record.bones_change,
                                     &record.extra_change};
    for (int f = 0; f < 3; ++f) {
      check_text_field(out, bytes, at + kNoteChangeOffset[f], kNoteChangeSize, labels[f]);
      show_change(out, at + kNoteChangeOffset[f], labels[f], *changes[f], f == 1, charset);
    }
    // The host shows the heading and its rule as two lines, so they are shown apart here too;
    // together they would run past 80 columns.
    const std::string_view heading = record.heading;
    const bool has_rule = heading.ends_with(kNoteRule);
    const std::string_view heading_text =
        has_rule ? heading.substr(0, heading.size() - kNoteRule.size()) : heading;
    out.line("  " + padded("heading", 14) + render_text(heading_text, style, charset));
    if (has_rule) out.line("  " + padded("rule", 14) + render_text(kNoteRule, style, charset));
    check_text_field(out, bytes, at + kNoteHeadingOffset, kNoteHeadingSize, "heading");
    if (!has_rule) {
      out.problem(at + kNoteHeadingOffset, "heading does not end with the rule text");
    }
    out.line("  " + padded("message", 14) + render_text(record.message, style, charset));
    check_text_field(out, bytes, at + kNoteMessageOffset, kNoteMessageSize, "message");
  }
  if (bytes.size() % kNoteRecordSize != 0) {
    out.line("");
    // The offset is where the incomplete record starts: with records of 100 bytes, a file of 250
    // is torn at 200, with 50 of 100 bytes there.
    out.problem(whole * kNoteRecordSize,
                "torn record: " + std::to_string(bytes.size() % kNoteRecordSize) + " of " +
                    std::to_string(kNoteRecordSize) + " bytes");
  }
  return out.finish();
}

Report inspect_ledger_file(std::string_view bytes, port::ScreenCharset charset) {
  ReportBuilder out;
  const std::size_t whole = bytes.size() / kLedgerRecordSize;
  out.line("play ledger: " + records_summary(whole, bytes.size(), kLedgerRecordSize));
  out.line("");
  out.line("    #  offset  day  visits  name");
  std::vector<LedgerRecord> seen;
  for (std::size_t i = 0; i < whole; ++i) {
    const std::size_t at = i * kLedgerRecordSize;
    const LedgerRecord record = decode_ledger_record(bytes_at(bytes, at));
    // The view is bounded by the array's size because a damaged name may have no zero byte. In
    // that case find gives npos and the whole field is taken as the name.
    const std::string_view field(record.player_name.data(), record.player_name.size());
    const std::string_view name = field.substr(0, field.find('\0'));
    char numbers[64];
    // The column widths match the heading line written above the loop and must change together
    // with it.
    std::snprintf(numbers, sizeof numbers, "%5zu  %6zu  %3d  %6d  ", i + 1, at, record.day_of_month,
                  record.plays_today);
    out.line(numbers + visible_bytes(name, charset));
    check_text_field(out, bytes, at, kLedgerNameSize, "name");
    if (name.empty()) out.problem(at, "empty name");
    // A day out of range gets this problem alone and is not compared as well. The others are
    // measured against the first record, whatever day that one holds.
    if (record.day_of_month < 1 || record.day_of_month > 31) {
      out.problem(at + kLedgerNameSize, "day of the month outside 1 to 31");
    } else if (!seen.empty() && record.day_of_month != seen.front().day_of_month) {
      out.problem(at + kLedgerNameSize, "day differs from the first record's (" +
                                            std::to_string(seen.front().day_of_month) + ")");
    }
    if (record.plays_today < 1) out.problem(at + kLedgerNameSize + 2, "visit count below 1");
    // The scan runs from the oldest record and stops at the first match, so a repeated name is
    // reported once, with the lowest matching record number.
    for (std::size_t k = 0; k < seen.size(); ++k) {
      if (ledger_names_match(seen[k], record)) {
        out.problem(
            at, "name already in record " + std::to_string(k + 1) + " (only the first one counts)");
        break;
      }
    }
    // Added only after the scan, or every record would match itself. Records with problems are
    // kept too, so later ones are still compared with them.
    seen.push_back(record);
  }
  if (bytes.size() % kLedgerRecordSize != 0) {
    out.problem(whole * kLedgerRecordSize,
                "torn record: " + std::to_string(bytes.size() % kLedgerRecordSize) + " of " +
                    std::to_string(kLedgerRecordSize) + " bytes");
  }
  return out.finish();
}

namespace {

// The text is a view into the caller's bytes, which must outlive the line.
struct NewsLine {
  std::size_t offset;
  std::string_view text;  // without its line end
  bool ended;             // a line end followed it
};

// "a", CR LF, "b" gives "a" at offset 0, ended, and "b" at offset 3, not ended. A line end at the
// very end of the file adds no empty line after it, and an empty file gives no lines.
std::vector<NewsLine> split_lines(std::string_view bytes) {
  std::vector<NewsLine> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t lf = bytes.find('\n', at);
    const bool ended = lf != std::string_view::npos;
    std::string_view text = bytes.substr(at, ended ? lf - at : std::string_view::npos);
    if (text.ends_with('\r')) text.remove_suffix(1);
    lines.push_back({at, text, ended});
    at = ended ? lf + 1 : bytes.size();
  }
  return lines;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// Both sides are trimmed, so trailing spaces or line ends make no difference; anything extra at
// the front does.
bool is_rule(const NewsLine& line) {
  return trimmed(line.text) == trimmed(kNewsRule);
}

// The shop's news lines begin with the news colour and the player's colour, and end with the
// shop's closing colour codes; the rule is built of its own groups.
constexpr std::string_view kShopNewsStart = "`!`9";
constexpr std::string_view kShopNewsEnd = "`!!";
constexpr std::string_view kRuleGroup = "`@---`$";

bool is_shop_news(std::string_view text) {
  return text.starts_with(kShopNewsStart);
}

// What is wrong with a line that a torn or interrupted post left, if anything: the start of
// a news line after other text (a post glued onto a torn line), a news line cut short, or a
// piece of a rule.
std::optional<std::string> torn_shape(const NewsLine& line) {
  const std::string_view text = line.text;
  // Searching from position 1 passes over the start that a whole news line has at position 0, so
  // only a second start further along counts.
  if (text.find(kShopNewsStart, 1) != std::string_view::npos) {
    return "news line glued onto the end of a torn line";
  }
  // This must come before the group search below, since a whole rule is made of those groups and
  // would be called torn.
  if (is_rule(line)) return std::nullopt;
  if (text.find(kRuleGroup) != std::string_view::npos) return "torn rule line";
  // An unended last line is left out here because inspect_news_file reports it already.
  if (line.ended && is_shop_news(text) && !trimmed(text).ends_with(kShopNewsEnd)) {
    return "news line cut short (torn write)";
  }
  return std::nullopt;
}

}  // namespace

Report inspect_news_file(std::string_view bytes, std::size_t last_items, TextStyle style,
                         port::ScreenCharset charset) {
  ReportBuilder out;
  const std::vector<NewsLine> lines = split_lines(bytes);
  struct Item {
    std::size_t first_line;
    std::size_t count;
  };
  std::vector<Item> items;
  // Problems are gathered for the whole file and written after the items, so they also cover items
  // that are not among those shown.
  std::vector<Problem> found;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const NewsLine& line = lines[i];
    if (line.text.find('\0') != std::string_view::npos) {
      found.push_back({line.offset, "line holds zero bytes (a torn or foreign write)"});
    }
    if (!line.ended) found.push_back({line.offset, "last line has no line end (torn write?)"});
    if (std::optional<std::string> torn = torn_shape(line)) {
      found.push_back({line.offset, std::move(*torn)});
    }
    // A rule that follows another line was taken into that line's item and skipped, so one met
    // here has nothing before it to belong to: the first line of the file, or the second of two
    // rules in a row.
    if (is_rule(line)) {
      found.push_back({line.offset, "rule line without a news line before it"});
      items.push_back({i, 1});
    } else if (i + 1 < lines.size() && is_rule(lines[i + 1])) {
      items.push_back({i, 2});
      ++i;
    } else {
      // Only a complete shop line is expected to have a rule. Lines in another form stand alone
      // without complaint, and a shop line cut short was reported by torn_shape.
      if (line.ended && is_shop_news(line.text) && trimmed(line.text).ends_with(kShopNewsEnd)) {
        found.push_back({line.offset, "news line without its rule line"});
      }
      items.push_back({i, 1});
    }
  }
  // Capping at the number of items keeps the start of the loop below from wrapping under zero.
  // With 12 items and 10 asked for, it starts at index 2, shown as item 3.
  const std::size_t shown = last_items == 0 ? items.size() : std::min(last_items, items.size());
  out.line("news file: " + std::to_string(items.size()) + " item" + (items.size() == 1 ? "" : "s") +
           " in " + std::to_string(lines.size()) + " line" + (lines.size() == 1 ? "" : "s") + " (" +
           std::to_string(bytes.size()) + " bytes); showing the last " + std::to_string(shown));
  for (std::size_t n = items.size() - shown; n < items.size(); ++n) {
    const Item& item = items[n];
    out.line("");
    out.line("item " + std::to_string(n + 1) + ", offset " +
             std::to_string(lines[item.first_line].offset));
    for (std::size_t k = 0; k < item.count; ++k) {
      out.line("  " + render_text(lines[item.first_line + k].text, style, charset));
    }
  }
  if (!found.empty()) out.line("");
  for (Problem& problem : found) out.problem(problem.offset, std::move(problem.what));
  return out.finish();
}

}  // namespace kram::inspect
