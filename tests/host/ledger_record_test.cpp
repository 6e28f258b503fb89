// The ledger's 41-byte record: its layout, names compared as the host compares them, and
// finding a caller's record in the ledger's bytes.
#include "host/ledger_record.h"

#include <gtest/gtest.h>

#include <string>

#include "host/expected_ledger.h"

namespace kram {
namespace {
using test::ledger_record_bytes;

std::string encoded(const LedgerRecord& record) {
  const auto bytes = encode_ledger_record(record);
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST(LedgerRecord, EncodesTheFortyOneByteLayout) {
  EXPECT_EQ(encoded(make_ledger_record("Tester", 31, 2)), ledger_record_bytes("Tester", 31, 2));
  EXPECT_EQ(encoded(make_ledger_record("", 1, 1)), ledger_record_bytes("", 1, 1));
  EXPECT_EQ(encoded(make_ledger_record("x", -2, 300)),
            std::string("x") + std::string(36, '\0') + "\xfe\xff\x2c\x01");
  // At most 36 characters: byte 36 stays zero; a NUL ends the name.
  const std::string long_name(40, 'N');
  EXPECT_EQ(encoded(make_ledger_record(long_name, 9, 1)),
            ledger_record_bytes(std::string(36, 'N'), 9, 1));
  EXPECT_EQ(encoded(make_ledger_record(std::string("ab\0cd", 5), 9, 1)),
            ledger_record_bytes("ab", 9, 1));
}

TEST(LedgerRecord, DecodesWhatIsStoredWithSignedCounts) {
  std::string bytes = ledger_record_bytes("Alice", 0, 0);
  bytes.replace(37, 4, "\x10\x00\xff\xff", 4);
  bytes[20] = 'j';  // junk after the name's end survives a rewrite unchanged
  const LedgerRecord record =
      decode_ledger_record(reinterpret_cast<const unsigned char*>(bytes.data()));
  EXPECT_EQ(record.day_of_month, 16);
  EXPECT_EQ(record.plays_today, -1);
  EXPECT_EQ(encoded(record), bytes);
}

TEST(LedgerRecord, NamesMatchWholeIgnoringTheCaseOfLettersOnly) {
  struct Case {
    std::string stored, caller;
    bool match;
  } cases[] = {
      {"Tester", "Tester", true},
      {"TESTER", "tester", true},
      {"tEsTeR", "TeStEr", true},
      {"Test", "Tester", false},
      {"Tester", "Test", false},
      {"Tester ", "Tester", false},
      {"\x8e"
       "bc",
       "\x84"
       "bc",
       false},                // CP437 A-umlaut and a-umlaut are other letters
      {"[x]", "{x}", false},  // '[' and '{' differ by the case bit but are no letters
      {"@", "`", false},
      {"", "", true},
      {std::string(36, 'Z'), std::string(36, 'z'), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        ledger_names_match(make_ledger_record(c.stored, 1, 1), make_ledger_record(c.caller, 1, 1)),
        c.match)
        << c.stored << " / " << c.caller;
  }
  // A stored name that fills all 37 bytes is never the caller's (at most 36 characters).
  LedgerRecord full = make_ledger_record(std::string(36, 'Z'), 1, 1);
  full.player_name[36] = 'Z';
  EXPECT_FALSE(ledger_names_match(full, make_ledger_record(std::string(36, 'Z'), 1, 1)));
}

TEST(LedgerRecord, FindsTheFirstWholeRecordFromTheGivenOne) {
  const LedgerRecord tester = make_ledger_record("tester", 15, 1);
  const std::string two = ledger_record_bytes("Alice", 15, 1) +
                          ledger_record_bytes("TESTER", 15, 3) +
                          ledger_record_bytes("Tester", 15, 1);
  EXPECT_EQ(find_ledger_record(two, tester, 1), 2);
  EXPECT_EQ(find_ledger_record(two, tester, 3), 3);
  EXPECT_EQ(find_ledger_record(two, tester, 4), 0);
  EXPECT_EQ(find_ledger_record("", tester, 1), 0);
  // A torn last record is not compared, even when its name is the caller's.
  const std::string torn =
      ledger_record_bytes("Alice", 15, 1) + ledger_record_bytes("tester", 15, 1).substr(0, 40);
  EXPECT_EQ(find_ledger_record(torn, tester, 1), 0);
}

// What one visit of "Tester" on the 15th does to a ledger, decided from its bytes alone.
TEST(LedgerPlan, RestartsAppendsCountsOrRefuses) {
  using Write = LedgerUpdate::Write;
  const auto r = [](std::string_view name, int day, int plays) {
    return ledger_record_bytes(name, day, plays);
  };
  struct Case {
    const char* what;
    std::string ledger;
    std::int16_t plays_per_day;
    Write write;
    std::int64_t offset;
    bool allowed;
    std::int16_t plays;  // Update: the count written back
  } cases[] = {
      {"no records", "", 2, Write::Restart, 0, true, 0},
      {"a torn first record", r("Tester", 15, 1).substr(0, 40), 2, Write::Restart, 0, true, 0},
      {"yesterday's ledger", r("Tester", 14, 1) + r("Alice", 15, 1), 2, Write::Restart, 0, true, 0},
      {"first visit today, after a torn tail", r("Alice", 15, 1) + r("Bob", 15, 3) + "torn", 2,
       Write::Append, 82, true, 0},
      {"second visit of two", r("Alice", 15, 1) + r("TESTER", 15, 1), 2, Write::Update, 41, true,
       2},
      {"third visit of two", r("Alice", 15, 1) + r("tester", 15, 2), 2, Write::None, 0, false, 0},
      {"a second visit with one a day", r("Tester", 15, 1), 1, Write::None, 0, false, 0},
      {"a second visit below one a day", r("Tester", 15, 1), -3, Write::None, 0, false, 0},
      {"the first of two records counts", r("Tester", 15, 1) + r("Tester", 15, 9), 3, Write::Update,
       0, true, 2},
  };
  const LedgerRecord current = make_ledger_record("Tester", 15, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LedgerUpdate update = plan_ledger_visit(c.ledger, current, c.plays_per_day);
    EXPECT_EQ(update.write, c.write);
    EXPECT_EQ(update.allowed, c.allowed);
    if (c.write == Write::Append || c.write == Write::Update) {
      EXPECT_EQ(update.offset, c.offset);
    }
    if (c.write == Write::Update) {
      EXPECT_EQ(update.record.plays_today, c.plays);
      EXPECT_TRUE(ledger_names_match(update.record, current));
    }
  }
}

}  // namespace
}  // namespace kram
