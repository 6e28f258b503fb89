/*
 * Runs the daily visit limit against real ledger files and compares the whole file byte for byte
 * afterwards. Each case lays down a ledger, or none, and calls the fixture's visit(), which passes
 * ledger_path_, a node's sharing mode and the caller to check_play_ledger. A result of 0 means
 * only that the visit may go on, counted or not, so the bytes have to be checked as well. The last
 * two tests also hold the ledger's lock and drive the test clock, so that a wait for the lock runs
 * out without real time passing.
 */
#include "visit/play_ledger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/expected_ledger.h"
#include "support/lock_holder.h"
#include "support/temp_dir.h"
#include "visit/play_ledger_fixture.h"

namespace kram {
namespace {
using test::ledger_record_bytes;
using test::LockHolder;
using test::write_file;

// The day is the 15th. A ledger whose first record is from the 14th or is torn starts again with
// the caller alone; otherwise a known caller's count is raised in place and a new caller is
// appended.
TEST_F(PlayLedgerFile, EdgeCasesLeaveTheExpectedBytes) {
  const std::string long_name = "Sir Barksalot of the Very Long Name Kennels";  // 42 characters
  // When exists is false, before is not used. An empty before with exists true is a separate case:
  // a file of zero bytes.
  struct Case {
    const char* what;
    bool exists;
    std::string before;
    std::string caller;
    int plays_per_day;
    int result;
    // The complete file, torn bytes included: an append replaces a 30-byte tail, but raising an
    // earlier record's count leaves a 5-byte tail where it was.
    std::string after;
  } cases[] = {
      {"no ledger yet", false, "", "Tester", 2, 0, ledger_record_bytes("Tester", 15, 1)},
      {"yesterday's ledger", true,
       ledger_record_bytes("Alice", 14, 3) + ledger_record_bytes("Tester", 14, 1), "Tester", 2, 0,
       ledger_record_bytes("Tester", 15, 1)},
      {"today's ledger without the caller", true, ledger_record_bytes("Alice", 15, 2), "Tester", 2,
       0, ledger_record_bytes("Alice", 15, 2) + ledger_record_bytes("Tester", 15, 1)},
      {"the caller at 1 of 2", true,
       ledger_record_bytes("Alice", 15, 1) + ledger_record_bytes("Tester", 15, 1), "Tester", 2, 0,
       ledger_record_bytes("Alice", 15, 1) + ledger_record_bytes("Tester", 15, 2)},
      {"the caller at 2 of 2", true,
       ledger_record_bytes("Alice", 15, 1) + ledger_record_bytes("Tester", 15, 2), "Tester", 2, 1,
       ledger_record_bytes("Alice", 15, 1) + ledger_record_bytes("Tester", 15, 2)},
      {"other letter case, stored name kept", true, ledger_record_bytes("tESTER", 15, 1), "Tester",
       3, 0, ledger_record_bytes("tESTER", 15, 2)},
      {"an empty ledger", true, "", "Tester", 2, 0, ledger_record_bytes("Tester", 15, 1)},
      {"a torn first record", true, ledger_record_bytes("Alice", 15, 1).substr(0, 20), "Tester", 2,
       0, ledger_record_bytes("Tester", 15, 1)},
      {"a torn last record is cut by the append", true,
       ledger_record_bytes("Alice", 15, 1) + ledger_record_bytes("Tester", 15, 1).substr(0, 30),
       "Tester", 2, 0, ledger_record_bytes("Alice", 15, 1) + ledger_record_bytes("Tester", 15, 1)},
      {"a torn last record behind the caller", true,
       ledger_record_bytes("Tester", 15, 1) + ledger_record_bytes("Bob", 15, 1).substr(0, 5),
       "Tester", 2, 0,
       ledger_record_bytes("Tester", 15, 2) + ledger_record_bytes("Bob", 15, 1).substr(0, 5)},
      {"a negative limit still allows the first visit", true, ledger_record_bytes("Alice", 15, 1),
       "Tester", -3, 0, ledger_record_bytes("Alice", 15, 1) + ledger_record_bytes("Tester", 15, 1)},
      {"a negative limit refuses the second", true, ledger_record_bytes("Tester", 15, 1), "Tester",
       -3, 1, ledger_record_bytes("Tester", 15, 1)},
      {"the first of two records counts", true,
       ledger_record_bytes("Tester", 15, 2) + ledger_record_bytes("tester", 15, 1), "Tester", 2, 1,
       ledger_record_bytes("Tester", 15, 2) + ledger_record_bytes("tester", 15, 1)},
      {"a longer name is kept and found by its 36 characters", true,
       ledger_record_bytes(long_name, 15, 1), long_name, 4, 0,
       ledger_record_bytes(long_name, 15, 2)},
      {"a name that only begins like the caller's", true, ledger_record_bytes("Test", 15, 1),
       "Tester", 2, 0, ledger_record_bytes("Test", 15, 1) + ledger_record_bytes("Tester", 15, 1)},
  };
  // Node 0 and node 2 each get their sharing mode from sharing_for_node, and both must leave
  // identical bytes.
  for (int node : {0, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " on node " + std::to_string(node));
      // Clears what the previous case left, or "no ledger yet" would find a file.
      std::remove(ledger_path_.c_str());
      if (c.exists) write_file(ledger_path_, c.before);
      EXPECT_EQ(visit(c.caller, c.plays_per_day, node), c.result);
      EXPECT_EQ(ledger(), c.after);
    }
  }
}

// The first visit of the day passes whatever the limit, so limits of 0 and -1 give the same
// results as 1.
TEST_F(PlayLedgerFile, CountsEachVisitUpToTheLimitFromTheSecondOn) {
  struct Case {
    int plays_per_day;
    std::vector<int> results;  // five visits in a row
    // A refused visit leaves the count alone: with a limit of 2, five visits end at 2, not 5.
    int last_count;
  } cases[] = {{2, {0, 0, 1, 1, 1}, 2},
               {1, {0, 1, 1, 1, 1}, 1},
               {4, {0, 0, 0, 0, 1}, 4},
               {0, {0, 1, 1, 1, 1}, 1},
               {-1, {0, 1, 1, 1, 1}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plays_per_day);
    std::remove(ledger_path_.c_str());
    std::vector<int> results;
    // The ledger is carried from one visit to the next; only a new limit starts without one.
    for (int i = 0; i < 5; ++i) results.push_back(visit("Tester", c.plays_per_day, 2));
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(ledger(), ledger_record_bytes("Tester", 15, c.last_count));
  }
}

TEST_F(PlayLedgerFile, AnUnopenableLedgerAllowsTheVisit) {
  // The parent folder does not exist, so the ledger can be neither opened nor created.
  ledger_path_ = dir_.file("no-such-folder/KRAM.DAT");
  EXPECT_EQ(visit("Tester", 1, 0), 0);
  EXPECT_EQ(visit("Tester", 1, 2), 0);
  EXPECT_FALSE(test::file_exists(ledger_path_));
}

TEST_F(PlayLedgerFile, ALedgerHeldBeyondTheWaitAllowsTheVisitAndStaysUntouched) {
  // Every reading of the calendar clock is a second later, so the 20-second wait ends soon.
  std::int64_t seconds = 1000;
  clock_.source().seconds = [&seconds] { return seconds++; };
  const std::string before = ledger_record_bytes("Tester", 15, 2);
  write_file(ledger_path_, before);
  LockHolder holder(ledger_path_, 60);  // another node, exclusively
  // Tester already has 2 of 2 visits, so reading the ledger would give 1. The 0 shows that the
  // visit went on without it.
  EXPECT_EQ(visit("Tester", 2, 3), 0);
  holder.release();
  EXPECT_EQ(ledger(), before);
}

TEST_F(PlayLedgerFile, ALedgerLetGoJustAfterTheWaitKeepsTheDaysCounts) {
  // The holder lets go as soon as the first 20-second wait has run out: a restart attempted
  // then would empty the ledger and give every player of the day their visits back.
  const std::string before =
      ledger_record_bytes("Somebody", 15, 2) + ledger_record_bytes("Tester", 15, 1);
  write_file(ledger_path_, before);
  LockHolder holder(ledger_path_, 60);
  std::int64_t seconds = 1000;
  clock_.source().seconds = [&] {
    // The clock starts at 1000 and moves on one second per reading, so the lock goes at the 23rd
    // reading, 22 seconds in.
    if (seconds == 1022) holder.release();
    return seconds++;
  };
  EXPECT_EQ(visit("Tester", 2, 3), 0);
  holder.release();
  // Tester had 1 of 2 visits and would be allowed either way. Only the unchanged bytes show that
  // the late visit was neither counted nor restarted the ledger.
  EXPECT_EQ(ledger(), before);
}

}  // namespace
}  // namespace kram
