#include "kram_inspect/inspect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kram::inspect {
namespace {

// The record layout written out from its table, independent of the program's encoder:
// reserved (2, little-endian) at 0, three 16-byte change codes at 2, 18 and 34, the
// 165-byte heading at 50 and the 500-byte message at 215, each text zero-filled.
std::string note_bytes(std::string_view item, std::string_view bones, std::string_view extra,
                       std::string_view heading, std::string_view message) {
  std::string record(715, '\0');
  auto put = [&](std::size_t at, std::string_view text) {
    std::copy(text.begin(), text.end(), record.begin() + static_cast<std::ptrdiff_t>(at));
  };
  put(2, item);
  put(18, bones);
  put(34, extra);
  put(50, heading);
  put(215, message);
  return record;
}

const std::string kRule = "`n`@---:---:---:---:---:---:---:---:---:---:---:---:---`n";
const std::string kFirstHeading = "Scruffy's VEDIDAD AZER`%: NEWS FLASH!" + kRule;

std::string purchase_record() {
  return note_bytes("`a1", "`G-150", "0", kFirstHeading, "`9Rex`$ bought `@1`% agility point!  `n");
}

std::string sale_record() {
  return note_bytes("`a-1", "`G-75", "0", "``" + kRule, "`9Rex`0 sold `@1`% agility point!  `n");
}

bool has_problem_at(const Report& report, std::size_t offset) {
  for (const Problem& p : report.problems) {
    if (p.offset == offset) return true;
  }
  return false;
}

TEST(InspectNote, WholeRecordsShowEveryFieldAndWhatTheCodesTell) {
  const Report report = inspect_note_file(purchase_record() + sale_record(), TextStyle::Plain);
  EXPECT_TRUE(report.problems.empty()) << report.text;
  const std::string& t = report.text;
  EXPECT_NE(t.find("2 records (1430 bytes)"), std::string::npos) << t;
  EXPECT_NE(t.find("record 2, offset 715"), std::string::npos) << t;
  EXPECT_NE(t.find("agility points +1"), std::string::npos) << t;
  EXPECT_NE(t.find("agility points -1"), std::string::npos) << t;
  EXPECT_NE(t.find("bones change of the visit so far: -150\n"), std::string::npos) << t;
  EXPECT_NE(t.find("bones change of the visit so far: -75\n"), std::string::npos) << t;
  // The heading and its rule each on a line of their own, neither past 80 columns.
  EXPECT_NE(t.find("  heading       Scruffy's VEDIDAD AZER: NEWS FLASH!\n"
                   "  rule          ---:---:---:---:---:---:---:---:---:---:---:---:---\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("  heading       \n  rule          ---:"), std::string::npos) << t;
  std::size_t longest = 0;
  for (std::size_t at = 0; at < t.size();) {
    const std::size_t end = std::min(t.find('\n', at), t.size());
    longest = std::max(longest, end - at);
    at = end + 1;
  }
  EXPECT_LE(longest, 80u) << t;
  EXPECT_NE(t.find("Rex bought 1 agility point!"), std::string::npos) << t;
  EXPECT_NE(t.find("Rex sold 1 agility point!"), std::string::npos) << t;
}

TEST(InspectNote, ColourCodesRawRenderedOrRemoved) {
  const std::string bytes = purchase_record();
  EXPECT_NE(inspect_note_file(bytes, TextStyle::Raw).text.find("`9Rex`$ bought `@1"),
            std::string::npos);
  const std::string ansi = inspect_note_file(bytes, TextStyle::Ansi).text;
  // Light blue for the name, yellow for the verb, each as bright + foreground.
  EXPECT_NE(ansi.find("\x1b[0;1;34mRex\x1b[33m bought"), std::string::npos) << ansi;
  EXPECT_NE(ansi.find("\x1b[0m"), std::string::npos);
  EXPECT_EQ(inspect_note_file(bytes, TextStyle::Plain).text.find('\x1b'), std::string::npos);
}

TEST(InspectNote, TornAndMalformedRecordsAreReportedWithTheirOffsets) {
  std::string bytes = purchase_record();
  std::string bad = sale_record();
  bad[0] = 1;                                    // reserved not 0
  bad.replace(2, 4, "`x1\0", 4);                 // unknown code character
  bad[18 + 10] = 'Z';                            // a stray byte after the bones code's end
  bad.replace(215, 500, std::string(500, 'M'));  // the message without an ending zero
  bytes += bad;
  bytes += purchase_record().substr(0, 300);  // a torn last record
  const Report report = inspect_note_file(bytes, TextStyle::Plain);
  EXPECT_TRUE(has_problem_at(report, 715)) << report.text;
  EXPECT_TRUE(has_problem_at(report, 715 + 2)) << report.text;
  EXPECT_TRUE(has_problem_at(report, 715 + 28)) << report.text;
  EXPECT_TRUE(has_problem_at(report, 715 + 215)) << report.text;
  EXPECT_TRUE(has_problem_at(report, 1430)) << report.text;
  EXPECT_NE(report.text.find("offset 1430: torn record: 300 of 715 bytes"), std::string::npos)
      << report.text;
  EXPECT_EQ(report.problems.size(), 5u) << report.text;
  // The first record is still shown whole.
  EXPECT_NE(report.text.find("bones change of the visit so far: -150"), std::string::npos);
}

TEST(InspectNote, BonesFieldIsTheChangeOfTheVisitSoFar) {
  const std::pair<std::string, std::string> cases[] = {
      {"`G0", "bones change of the visit so far: 0"},  // a sale gave back a purchase's price
      {"`G-150", "bones change of the visit so far: -150"},
      {"`G75", "bones change of the visit so far: +75"},
      {"`G-2147483648", "bones change of the visit so far: -2147483648"},
  };
  for (const auto& [code, shown] : cases) {
    const Report report = inspect_note_file(
        note_bytes("`a-1", code, "0", "``" + kRule, "`9Rex`0 sold"), TextStyle::Plain);
    EXPECT_NE(report.text.find("  bones change  " + code + std::string(18 - code.size(), ' ') +
                               shown + "\n"),
              std::string::npos)
        << report.text;
    EXPECT_TRUE(report.problems.empty()) << report.text;
  }
}

TEST(InspectNote, HeadingWithoutRuleAndBonesFieldWithoutBonesCode) {
  const std::string bytes =
      note_bytes("`a1", "`a-150", "0", "Scruffy", "`9Rex`$ bought `@1`% agility point!  `n");
  const Report report = inspect_note_file(bytes, TextStyle::Plain);
  EXPECT_TRUE(has_problem_at(report, 18)) << report.text;
  EXPECT_TRUE(has_problem_at(report, 50)) << report.text;
  EXPECT_EQ(report.problems.size(), 2u) << report.text;
}

TEST(InspectNote, ControlBytesInATextCannotReachTheTerminal) {
  const std::string bytes =
      note_bytes("`a1", "`G-1", "0", kFirstHeading, "`9R\x1b[2Jex\x82 bought");
  const Report report = inspect_note_file(bytes, TextStyle::Ansi);
  EXPECT_EQ(report.text.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(report.text.find("R\\x1B[2Jex\xc3\xa9 bought"), std::string::npos) << report.text;
}

// The ledger layout from its table: a 37-byte zero-filled name, then day and visits as
// little-endian 16-bit numbers.
std::string ledger_bytes(std::string_view name, int day, int plays) {
  std::string record(41, '\0');
  std::copy(name.begin(), name.end(), record.begin());
  record[37] = static_cast<char>(day & 0xff);
  record[38] = static_cast<char>((day >> 8) & 0xff);
  record[39] = static_cast<char>(plays & 0xff);
  record[40] = static_cast<char>((plays >> 8) & 0xff);
  return record;
}

TEST(InspectLedger, RecordsAndTheirProblems) {
  std::string bytes = ledger_bytes("Rex", 14, 2) + ledger_bytes("Fido Barker", 14, 1);
  const Report clean = inspect_ledger_file(bytes);
  EXPECT_TRUE(clean.problems.empty()) << clean.text;
  EXPECT_NE(clean.text.find("    1       0   14       2  Rex"), std::string::npos) << clean.text;
  EXPECT_NE(clean.text.find("    2      41   14       1  Fido Barker"), std::string::npos)
      << clean.text;

  bytes += ledger_bytes("REX", 14, 1);                 // the same name in other case: 82
  bytes += ledger_bytes("Lassie", 13, 1);              // another day: 123 + 37
  bytes += ledger_bytes("", 14, 0);                    // empty, no visits: 164 and 164 + 39
  bytes += ledger_bytes("Spot", 14, 1).substr(0, 20);  // torn: 205
  const Report report = inspect_ledger_file(bytes);
  EXPECT_TRUE(has_problem_at(report, 82)) << report.text;
  EXPECT_TRUE(has_problem_at(report, 160)) << report.text;
  EXPECT_TRUE(has_problem_at(report, 164)) << report.text;
  EXPECT_TRUE(has_problem_at(report, 203)) << report.text;
  EXPECT_TRUE(has_problem_at(report, 205)) << report.text;
  EXPECT_EQ(report.problems.size(), 5u) << report.text;
}

const std::string kNewsRuleLine = "                            `@---`$:`@---`$:`@---`$";

std::string news_item(std::string_view name, std::string_view verb) {
  return "`!`9" + std::string(name) + std::string(verb) +
         " `@1`% agility point`0 in `$Scruffy's VEDIDAD AZER`!!\r\n" + kNewsRuleLine + "\r\n";
}

TEST(InspectNews, LastItemsInPairsAndHostLinesOnTheirOwn) {
  const std::string bytes = "`2The host's own line\r\n" + news_item("Rex", "`$ bought") +
                            news_item("Fido", "`0 sold") + news_item("Spot", "`$ bought");
  const Report all = inspect_news_file(bytes, 0, TextStyle::Plain);
  EXPECT_TRUE(all.problems.empty()) << all.text;
  EXPECT_NE(all.text.find("4 items in 7 lines"), std::string::npos) << all.text;
  EXPECT_NE(all.text.find("item 1, offset 0\n  The host's own line\n"), std::string::npos)
      << all.text;
  const Report last = inspect_news_file(bytes, 2, TextStyle::Plain);
  EXPECT_EQ(last.text.find("Rex bought"), std::string::npos) << last.text;
  EXPECT_NE(last.text.find("item 3"), std::string::npos) << last.text;
  EXPECT_NE(last.text.find("  Fido sold 1 agility point in Scruffy's VEDIDAD AZER!\n"
                           "                              ---:---:---\n"),
            std::string::npos)
      << last.text;
  EXPECT_NE(last.text.find("Spot bought"), std::string::npos) << last.text;
}

TEST(InspectNews, TornEndsStrayRulesAndZeroBytesAreReported) {
  const std::string first = news_item("Rex", "`$ bought");
  const std::string stray_rule = kNewsRuleLine + "\r\n";
  const std::string zeros = std::string("`9Fi\0\0do", 8) + "\r\n";
  const std::string torn = "`!`9Spot`$ bou";
  const std::string bytes = first + stray_rule + zeros + torn;
  const Report report = inspect_news_file(bytes, 10, TextStyle::Plain);
  EXPECT_TRUE(has_problem_at(report, first.size())) << report.text;
  EXPECT_TRUE(has_problem_at(report, first.size() + stray_rule.size())) << report.text;
  EXPECT_TRUE(has_problem_at(report, first.size() + stray_rule.size() + zeros.size()))
      << report.text;
  EXPECT_EQ(report.problems.size(), 3u) << report.text;
}

TEST(InspectNews, LinesWithoutTheirRuleAndTornOrGluedLinesAreReported) {
  const std::string rex = news_item("Rex", "`$ bought");
  const std::string fido = news_item("Fido", "`0 sold");
  const std::string rex_line = rex.substr(0, rex.find("\r\n") + 2);
  struct Case {
    const char* what;
    std::string before;  // whole items and lines before the faulty one
    std::string faulty;
    std::string after;
    std::string problem;  // empty: none
  } cases[] = {
      {"a line without its rule", rex, rex_line, fido, "news line without its rule line"},
      {"the last line without its rule", fido, rex_line, "", "news line without its rule line"},
      {"a post glued onto a torn line", rex, "`!`9Spot`$ bou" + fido.substr(0, fido.find('\r')),
       "\r\n" + kNewsRuleLine + "\r\n", "news line glued onto the end of a torn line"},
      {"a line cut short", rex, "`!`9Spot`$ bought `@1\r\n", fido,
       "news line cut short (torn write)"},
      {"a torn rule", rex, "              `@---`$:`@-\r\n", fido, "torn rule line"},
      {"the host's own line", rex, "`2A dragon flew by`!!\r\n", fido, ""},
  };
  for (const Case& c : cases) {
    const Report report = inspect_news_file(c.before + c.faulty + c.after, 10, TextStyle::Plain);
    if (c.problem.empty()) {
      EXPECT_TRUE(report.problems.empty()) << c.what << "\n" << report.text;
      continue;
    }
    ASSERT_EQ(report.problems.size(), 1u) << c.what << "\n" << report.text;
    EXPECT_EQ(report.problems[0].offset, c.before.size()) << c.what;
    EXPECT_EQ(report.problems[0].what, c.problem) << c.what;
  }
}

TEST(InspectFiles, KindFromTheFileNameInAnyCase) {
  EXPECT_EQ(kind_from_name("/bbs/kennelia/NOTE.3"), FileKind::Note);
  EXPECT_EQ(kind_from_name("note.-12"), FileKind::Note);
  EXPECT_EQ(kind_from_name("doors/kram/kram.dat"), FileKind::Ledger);
  EXPECT_EQ(kind_from_name("KNL.NWS"), FileKind::News);
  EXPECT_EQ(kind_from_name("/NOTE.3/INFO.1"), FileKind::Unknown);
  EXPECT_EQ(kind_from_name("KRAM.CFG"), FileKind::Unknown);
  EXPECT_EQ(inspect_note_file("", TextStyle::Plain).problems.size(), 0u);
  EXPECT_EQ(inspect_news_file("", 10, TextStyle::Plain).problems.size(), 0u);
}

}  // namespace
}  // namespace kram::inspect
