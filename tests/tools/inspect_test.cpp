/*
 * Feeds hand-built file contents to the inspectors of notes, the ledger, news, player information
 * and the two kinds of configuration file. An inspector returns a Report: text for the host to
 * read, and problems that carry an offset and a description. The helpers lay out sound records and
 * lines, and the tests damage them at known places. The text is then searched for expected pieces,
 * while the problems are matched by offset or wording and usually counted, so that an extra
 * complaint fails the test too.
 */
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
  // 715 is 215 + 500, the start of the message plus its length. The zero fill supplies the ending
  // zeros, so a text has to be shorter than its field to keep one.
  std::string record(715, '\0');
  // Copies without a length check: a text longer than its field would run on into the next one,
  // and past the record's end in the case of the message.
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
// Uses kRule, so it has to stay below it: constants of one source file are initialised in the
// order they are written.
const std::string kFirstHeading = "Scruffy's VEDIDAD AZER`%: NEWS FLASH!" + kRule;

std::string purchase_record() {
  return note_bytes("`a1", "`G-150", "0", kFirstHeading, "`9Rex`$ bought `@1`% agility point!  `n");
}

// The bones field fits a sale for 75 that follows the purchase above: -150 + 75 = -75. The heading
// has no words before its rule, unlike that of a visit's first note.
std::string sale_record() {
  return note_bytes("`a-1", "`G-75", "0", "``" + kRule, "`9Rex`0 sold `@1`% agility point!  `n");
}

// Says only that some problem lies at the offset. Two problems at one place look like one here,
// and the wording is not compared, which is why callers also check how many there are.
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
  // The line end in the searched text fixes where the number stops, so -1500 would not pass for
  // -150.
  EXPECT_NE(t.find("bones change of the visit so far: -150\n"), std::string::npos) << t;
  EXPECT_NE(t.find("bones change of the visit so far: -75\n"), std::string::npos) << t;
  // The heading and its rule each on a line of their own, neither past 80 columns.
  EXPECT_NE(t.find("  heading       Scruffy's VEDIDAD AZER: NEWS FLASH!\n"
                   "  rule          ---:---:---:---:---:---:---:---:---:---:---:---:---\n"),
            std::string::npos)
      << t;
  // The sale's heading is empty once its codes are removed, yet its line is still printed, with
  // the rule below it.
  EXPECT_NE(t.find("  heading       \n  rule          ---:"), std::string::npos) << t;
  std::size_t longest = 0;
  for (std::size_t at = 0; at < t.size();) {
    // find gives npos, the largest size, when no line end is left; min then makes the end of the
    // text close the last line, and at moves past it to stop the loop.
    const std::size_t end = std::min(t.find('\n', at), t.size());
    longest = std::max(longest, end - at);
    at = end + 1;
  }
  EXPECT_LE(longest, 80u) << t;
  EXPECT_NE(t.find("Rex bought 1 agility point!"), std::string::npos) << t;
  EXPECT_NE(t.find("Rex sold 1 agility point!"), std::string::npos) << t;
}

// The shop heads each visit's first note with the news flash: that is where a visit begins.
TEST(InspectNote, TheFirstRecordOfEachVisitIsMarked) {
  // Purchase, sale, purchase: three records but two visits, because the sale's heading has no news
  // flash. The second visit therefore begins at record 3, offset 2 x 715 = 1430.
  const Report report =
      inspect_note_file(purchase_record() + sale_record() + purchase_record(), TextStyle::Plain);
  const std::string& t = report.text;
  EXPECT_NE(t.find("3 records (2145 bytes), 2 visits"), std::string::npos) << t;
  const std::size_t first = t.find("== visit 1 begins ==\nrecord 1, offset 0\n");
  const std::size_t second = t.find("== visit 2 begins ==\nrecord 3, offset 1430\n");
  EXPECT_NE(first, std::string::npos) << t;
  EXPECT_NE(second, std::string::npos) << t;
  // The search starts one character after the first mark, so it stops at the next mark of any
  // kind. A mark wrongly put before record 2 would be found ahead of second.
  EXPECT_EQ(t.find("== visit", first + 1), second) << "record 2 begins no visit\n" << t;
  // A file that begins with a later record of a visit has no mark before it.
  EXPECT_EQ(inspect_note_file(sale_record(), TextStyle::Plain).text.find("== visit"),
            std::string::npos);
}

TEST(InspectNote, ColourCodesRawRenderedOrRemoved) {
  const std::string bytes = purchase_record();
  // Raw leaves the backtick codes in the text as they are stored.
  EXPECT_NE(inspect_note_file(bytes, TextStyle::Raw).text.find("`9Rex`$ bought `@1"),
            std::string::npos);
  // The second sequence carries only the colour, 33, because bright is still on from the first
  // one.
  const std::string ansi = inspect_note_file(bytes, TextStyle::Ansi).text;
  // Light blue for the name, yellow for the verb, each as bright + foreground.
  EXPECT_NE(ansi.find("\x1b[0;1;34mRex\x1b[33m bought"), std::string::npos) << ansi;
  // A plain reset has to appear as well, so that the last colour does not run on into what the
  // terminal shows next. The opening 0;1;34 sequence does not match this search.
  EXPECT_NE(ansi.find("\x1b[0m"), std::string::npos);
  EXPECT_EQ(inspect_note_file(bytes, TextStyle::Plain).text.find('\x1b'), std::string::npos);
}

TEST(InspectNote, TornAndMalformedRecordsAreReportedWithTheirOffsets) {
  // One sound record, one with four faults and one cut short: the faults of the second are
  // expected at 715 plus their place in the record, and the torn third at 2 x 715 = 1430.
  std::string bytes = purchase_record();
  std::string bad = sale_record();
  bad[0] = 1;                                    // reserved not 0
  // The explicit count of 4 takes the zero along. The four bytes of the old code `a-1 are replaced
  // by four new ones, so the record keeps its length and later fields stay in place.
  bad.replace(2, 4, "`x1\0", 4);                 // unknown code character
  // The bones code `G-75 fills bytes 18 to 22 and its ending zero is byte 23, so byte 28 lies in
  // what should be zero fill.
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
  // Four faults in the second record and the torn third make five: the sound first record adds
  // none, and a fault is not reported twice.
  EXPECT_EQ(report.problems.size(), 5u) << report.text;
  // The first record is still shown whole.
  EXPECT_NE(report.text.find("bones change of the visit so far: -150"), std::string::npos);
}

TEST(InspectNote, BonesFieldIsTheChangeOfTheVisitSoFar) {
  // The stored code has no plus sign, but a gain is shown with one: `G75 reads +75. The last case
  // is the lowest 32-bit number, which must not overflow on its way to the text.
  const std::pair<std::string, std::string> cases[] = {
      {"`G0", "bones change of the visit so far: 0"},  // a sale gave back a purchase's price
      {"`G-150", "bones change of the visit so far: -150"},
      {"`G75", "bones change of the visit so far: +75"},
      {"`G-2147483648", "bones change of the visit so far: -2147483648"},
  };
  for (const auto& [code, shown] : cases) {
    const Report report = inspect_note_file(
        note_bytes("`a-1", code, "0", "``" + kRule, "`9Rex`0 sold"), TextStyle::Plain);
    // The code is padded to a column of 18: `G0 is followed by 15 blanks and `G-2147483648, 13
    // characters long, by 5.
    EXPECT_NE(report.text.find("  bones change  " + code + std::string(18 - code.size(), ' ') +
                               shown + "\n"),
              std::string::npos)
        << report.text;
    // The message here lacks the closing `n of the shop's own notes, and that alone is no problem.
    EXPECT_TRUE(report.problems.empty()) << report.text;
  }
}

TEST(InspectNote, HeadingWithoutRuleAndBonesFieldWithoutBonesCode) {
  // `a-150 is a well-formed code but counts agility points, so it is wrong only for the field at
  // 18. The heading at 50 has words but no rule after them.
  const std::string bytes =
      note_bytes("`a1", "`a-150", "0", "Scruffy", "`9Rex`$ bought `@1`% agility point!  `n");
  const Report report = inspect_note_file(bytes, TextStyle::Plain);
  EXPECT_TRUE(has_problem_at(report, 18)) << report.text;
  EXPECT_TRUE(has_problem_at(report, 50)) << report.text;
  EXPECT_EQ(report.problems.size(), 2u) << report.text;
}

TEST(InspectNote, ControlBytesInATextCannotReachTheTerminal) {
  // The name hides a clear-screen sequence and the byte 0x82, which is an accented e in code page
  // 437.
  const std::string bytes =
      note_bytes("`a1", "`G-1", "0", kFirstHeading, "`9R\x1b[2Jex\x82 bought");
  const Report report = inspect_note_file(bytes, TextStyle::Ansi);
  // The whole sequence is searched for, not the escape byte alone, since the Ansi style writes
  // escape sequences of its own.
  EXPECT_EQ(report.text.find("\x1b[2J"), std::string::npos);
  // The escape byte comes out as the four visible characters \x1B, and 0x82 as the two UTF-8 bytes
  // of its letter.
  EXPECT_NE(report.text.find("R\\x1B[2Jex\xc3\xa9 bought"), std::string::npos) << report.text;
}

// The ledger layout from its table: a 37-byte zero-filled name, then day and visits as
// little-endian 16-bit numbers.
std::string ledger_bytes(std::string_view name, int day, int plays) {
  // 37 + 2 + 2 bytes. A name must fit in 37, or the numbers written after it overwrite its tail.
  std::string record(41, '\0');
  std::copy(name.begin(), name.end(), record.begin());
  // Low byte first: day 14 is stored as 14, 0, and 300 would be 44, 1. Bits above the sixteenth
  // are dropped.
  record[37] = static_cast<char>(day & 0xff);
  record[38] = static_cast<char>((day >> 8) & 0xff);
  record[39] = static_cast<char>(plays & 0xff);
  record[40] = static_cast<char>((plays >> 8) & 0xff);
  return record;
}

TEST(InspectLedger, RecordsAndTheirProblems) {
  // Records are 41 bytes long, so the second starts at 41. The columns expected below are record
  // number, offset, day, visits and name.
  std::string bytes = ledger_bytes("Rex", 14, 2) + ledger_bytes("Fido Barker", 14, 1);
  const Report clean = inspect_ledger_file(bytes);
  EXPECT_TRUE(clean.problems.empty()) << clean.text;
  EXPECT_NE(clean.text.find("    1       0   14       2  Rex"), std::string::npos) << clean.text;
  EXPECT_NE(clean.text.find("    2      41   14       1  Fido Barker"), std::string::npos)
      << clean.text;

  // The repeated name is charged to the later record, at its start, and not to the first Rex.
  bytes += ledger_bytes("REX", 14, 1);                 // the same name in other case: 82
  bytes += ledger_bytes("Lassie", 13, 1);              // another day: 123 + 37
  // One record with two problems: the name at its start and the visits field 39 bytes in, at 203.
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

// An item is two lines, the sentence and its rule, each ended by CR LF. The verb brings its own
// colour code and leading blank, which end the colour of the name.
std::string news_item(std::string_view name, std::string_view verb) {
  return "`!`9" + std::string(name) + std::string(verb) +
         " `@1`% agility point`0 in `$Scruffy's VEDIDAD AZER`!!\r\n" + kNewsRuleLine + "\r\n";
}

TEST(InspectNews, LastItemsInPairsAndHostLinesOnTheirOwn) {
  // The host's line is an item of its own with one line, and the three posts have two each: 4
  // items in 1 + 3 x 2 = 7 lines.
  const std::string bytes = "`2The host's own line\r\n" + news_item("Rex", "`$ bought") +
                            news_item("Fido", "`0 sold") + news_item("Spot", "`$ bought");
  // A limit of 0 shows every item, as the host's line at offset 0 proves.
  const Report all = inspect_news_file(bytes, 0, TextStyle::Plain);
  EXPECT_TRUE(all.problems.empty()) << all.text;
  EXPECT_NE(all.text.find("4 items in 7 lines"), std::string::npos) << all.text;
  EXPECT_NE(all.text.find("item 1, offset 0\n  The host's own line\n"), std::string::npos)
      << all.text;
  // With a limit of 2 only Fido and Spot are shown, but they keep their numbers from the whole
  // file, 3 and 4.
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
  // The count of 8 is needed because a string built from the literal alone would end at the first
  // zero byte.
  const std::string zeros = std::string("`9Fi\0\0do", 8) + "\r\n";
  const std::string torn = "`!`9Spot`$ bou";
  // The sound item comes first, so the stray rule is expected at first.size(), and each later
  // fault at the sum of the lengths before it.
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
  // Cuts after the first CR LF, which ends the sentence: a complete line whose rule is missing.
  const std::string rex_line = rex.substr(0, rex.find("\r\n") + 2);
  // The faulty part starts right after before, so the length of before is the expected offset. In
  // the glued case, after supplies the line end and the rule, leaving the gluing as the only
  // fault.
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
    // A host's line that ends like a post but has no rule is accepted. There is no problem to look
    // at then, so the checks below are skipped.
    if (c.problem.empty()) {
      EXPECT_TRUE(report.problems.empty()) << c.what << "\n" << report.text;
      continue;
    }
    // ASSERT leaves the test on a wrong count, before problems[0] is read from what may be an
    // empty list.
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
  // Only the last part of the path decides: a folder named like a note file does not make its
  // contents notes.
  EXPECT_EQ(kind_from_name("/NOTE.3/INFO.1"), FileKind::Info);
  EXPECT_EQ(kind_from_name("info.0"), FileKind::Info);
  EXPECT_EQ(kind_from_name("/bbs/doors/kram/KRAM.CFG"), FileKind::StoreConfig);
  EXPECT_EQ(kind_from_name("knl12.cfg"), FileKind::DoorConfig);
  EXPECT_EQ(node_of_door_config("/bbs/kennelia/KNL12.CFG"), 12);
  // Refused here are a missing number, a letter in its place, text after the extension, an
  // unrelated name and node 0.
  for (const char* other : {"KNL.CFG", "KNLx.CFG", "KNL3.CFG.bak", "KRAM.LOG", "KNL0.CFG"}) {
    EXPECT_EQ(kind_from_name(other), FileKind::Unknown) << other;
  }
  // An empty note or news file is no problem, unlike an empty information or store configuration
  // file further down.
  EXPECT_EQ(inspect_note_file("", TextStyle::Plain).problems.size(), 0u);
  EXPECT_EQ(inspect_news_file("", 10, TextStyle::Plain).problems.size(), 0u);
}

// The player information file as the door reads it: each line it uses with what it makes of
// it, numbers as its readers convert them, a long line cut and the lines after it in place.
TEST(InspectInfo, EachLineTheDoorReadsWithItsMeaning) {
  std::string content;
  for (int n = 1; n <= 39; ++n) {
    std::string line = "0";
    // 70000 - 65536 = 4464, the number expected in the note file's name below.
    if (n == 1) line = "70000";  // the note file's name takes the low 16 bits
    if (n == 2) line = "3";
    // 2 + 45 = 47 characters, of which the first 39 are taken: the code `9 and 37 times x.
    if (n == 4) line = std::string("`9") + std::string(45, 'x');
    if (n == 5) line = "1";
    if (n == 6) line = "2";
    // The number ends at the first character that is not a digit, so this reads as 12.
    if (n == 7) line = "12abc";
    if (n == 26) line = "70001";  // 4465 in 16 bits: neither heat state
    if (n == 38) line = "2.02";
    if (n == 39) line = "1";
    content += line + "\n";
  }
  const Report report = inspect_info_file(content, TextStyle::Raw);
  const std::string& t = report.text;
  for (const std::string wanted : {
           "line 1  note file number           70000   trades are reported to NOTE.4464\n",
           "line 2  price factor               3       every price is its base price times 3\n",
           "line 5  caller's name, local mode  1       refuses the visit",
           "line 6  graphics mode              2       RIP graphics\n",
           "line 7  bones                      12      (reads \"12abc\")\n",
           "line 26 heat                       4465 (70001 cut to 16 bits)  (reads \"70001\")  "
           "neither\n",
           "line 38 host game's version        2.02    2.02 or later",
           "line 39 hot-dog jump flag          1       the hot-dog jump is not offered\n",
           "line 4 holds 47 characters: the door reads its first 39 and counts the lines after it "
           "whole",
       }) {
    EXPECT_NE(t.find(wanted), std::string::npos) << wanted << "\n" << t;
  }
  // The name as the door takes it: 39 characters.
  EXPECT_NE(t.find("line 4  name as the host shows it  `9" + std::string(37, 'x') + "\n"),
            std::string::npos)
      << t;
  // A cut name, a heat value that means neither state and a flag that refuses the visit are
  // explained in the text but are not problems of the file.
  EXPECT_TRUE(report.problems.empty()) << t;
}

TEST(InspectInfo, ShortAndEmptyFilesAreProblems) {
  // Version 2.01 is not above 2.01: line 39 is not read, and line 38 is the last one needed.
  std::string upto38;
  for (int n = 1; n <= 38; ++n) upto38 += n == 38 ? "2.01\n" : "5\n";
  const Report complete = inspect_info_file(upto38, TextStyle::Plain);
  EXPECT_TRUE(complete.problems.empty()) << complete.text;
  EXPECT_NE(complete.text.find("not read (the host game is before 2.02)"), std::string::npos);

  const Report short_file = inspect_info_file("3\n1\n1\nRex\nRex\n0\n500\n", TextStyle::Plain);
  ASSERT_EQ(short_file.problems.size(), 1u) << short_file.text;
  EXPECT_EQ(short_file.problems[0].what,
            "the file ends at line 7: every later line the door reads gives the value of line 7");
  EXPECT_NE(short_file.text.find("line 21 agility points held        500"), std::string::npos)
      << short_file.text;

  // With no last line to repeat, the value read is 0, and the file counts as one problem, not one
  // for each missing line.
  const Report empty = inspect_info_file("", TextStyle::Plain);
  EXPECT_EQ(empty.problems.size(), 1u);
  EXPECT_NE(empty.text.find("the door reads \"0\""), std::string::npos);
}

TEST(InspectStoreConfig, LinesAsTheDoorReadsThemAndLineOneProblems) {
  const Report sound = inspect_store_config("/bbs/knl/\n2\n0\n", "KRAM.CFG");
  EXPECT_TRUE(sound.problems.empty()) << sound.text;
  EXPECT_NE(sound.text.find("line 2  visits per day  2  2 visits a day\n"), std::string::npos)
      << sound.text;
  EXPECT_NE(sound.text.find("line 3  news            0  no news is posted"), std::string::npos);

  const Report marked = inspect_store_config("\xEF\xBB\xBF/bbs/knl\n9\n", "KRAM.CFG");
  EXPECT_EQ(marked.problems.size(), 2u) << marked.text;
  EXPECT_NE(marked.text.find("begins with a UTF-8 byte-order mark"), std::string::npos);
  EXPECT_NE(marked.text.find("does not end with"), std::string::npos);
  EXPECT_NE(marked.text.find("1 visit a day: 0 and anything above 4 count as 1"),
            std::string::npos);
  EXPECT_NE(marked.text.find("no line 3, so every trade is posted"), std::string::npos);

  EXPECT_EQ(inspect_store_config("", "KRAM.CFG").problems.size(), 1u);
}

TEST(InspectDoorConfig, EachKeywordAndTheLikestKnownOneForATypo) {
  const Report report = inspect_door_config(
      "; node 3\nBBSDirectory /nowhere/\nInactivityTimeout 300\nCharset cp437\n", "KNL3.CFG", 3);
  const std::string& t = report.text;
  // The ignored line leaves BBSDir unset, but that is told in the text and not counted as a second
  // problem.
  ASSERT_EQ(report.problems.size(), 1u) << t;
  EXPECT_EQ(report.problems[0].what,
            "BBSDirectory is not a keyword the door knows (did you mean BBSDir?); the line is "
            "ignored");
  EXPECT_NE(t.find("KNL3.CFG line 3, InactivityTimeout 300  300 s without a key end the call\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("KNL3.CFG line 4, Charset cp437  CP437 is sent\n"), std::string::npos) << t;
  EXPECT_NE(t.find("KNL3.CFG BBSDir  not given, so the drop file is looked for in the working "
                   "folder"),
            std::string::npos)
      << t;
}

}  // namespace
}  // namespace kram::inspect
