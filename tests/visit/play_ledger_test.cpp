#include "visit/play_ledger.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "doorkit/clock.h"
#include "host/expected_ledger.h"
#include "host/ledger_record.h"
#include "host/shared_file.h"
#include "support/captured_kit.h"
#include "support/temp_dir.h"
#include "support/test_clock.h"

namespace kram {
namespace {
using testing::CapturedKit;
using testing::ledger_record_bytes;
using testing::read_file;
using testing::TempDir;
using testing::TestClock;
using testing::write_file;

constexpr int kToday = 15;

// The check against real files: each case starts from a ledger (or none), lets one caller
// visit and looks at the file's bytes afterwards.
class PlayLedgerFile : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_.source().day_of_month = [] { return kToday; };
  }
  // 0: the visit is allowed (and counted), 1: the day's visits are used up.
  int visit(const std::string& caller, int plays_per_day, int node) {
    CapturedKit kit("", doorkit::TerminalKind::Ansi, caller);
    kit.stay_connected();
    return check_play_ledger(ledger_path_, sharing_for_node(node), caller,
                             static_cast<std::int16_t>(plays_per_day)) == LedgerVerdict::Allowed
               ? 0
               : 1;
  }
  std::string ledger() const { return read_file(ledger_path_); }

  TempDir dir_;
  std::string ledger_path_ = dir_.file("KRAM.DAT");
  doorkit::ClockSource real_time_;  // declared first: outlives the test clock that resets it
  TestClock clock_;
};

TEST_F(PlayLedgerFile, EdgeCasesLeaveTheExpectedBytes) {
  const std::string long_name = "Sir Barksalot of the Very Long Name Kennels";  // 42 characters
  struct Case {
    const char* what;
    bool exists;
    std::string before;
    std::string caller;
    int plays_per_day;
    int result;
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
  for (int node : {0, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " on node " + std::to_string(node));
      std::remove(ledger_path_.c_str());
      if (c.exists) write_file(ledger_path_, c.before);
      EXPECT_EQ(visit(c.caller, c.plays_per_day, node), c.result);
      EXPECT_EQ(ledger(), c.after);
    }
  }
}

TEST_F(PlayLedgerFile, CountsEachVisitUpToTheLimitFromTheSecondOn) {
  struct Case {
    int plays_per_day;
    std::vector<int> results;  // five visits in a row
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
    for (int i = 0; i < 5; ++i) results.push_back(visit("Tester", c.plays_per_day, 2));
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(ledger(), ledger_record_bytes("Tester", 15, c.last_count));
  }
}

TEST_F(PlayLedgerFile, AnUnopenableLedgerAllowsTheVisit) {
  ledger_path_ = dir_.file("no-such-folder/KRAM.DAT");
  EXPECT_EQ(visit("Tester", 1, 0), 0);
  EXPECT_EQ(visit("Tester", 1, 2), 0);
  EXPECT_FALSE(testing::file_exists(ledger_path_));
}

// Starts a process that holds path exclusively (as another node) until the returned pipe's
// write end is closed; returns once the hold is taken.
struct Holder {
  pid_t pid;
  int release;
};
Holder hold_elsewhere(const std::string& path) {
  int ready[2], release[2];
  if (pipe(ready) != 0 || pipe(release) != 0) ADD_FAILURE() << "pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    close(release[1]);
    std::optional<SharedFile> held = shared_open(path, "r+b", Sharing::Locked);
    const char answer = held ? 'y' : 'n';
    if (write(ready[1], &answer, 1) != 1) _exit(1);
    char c;
    while (read(release[0], &c, 1) > 0) {
    }
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  char answer = 'n';
  EXPECT_EQ(read(ready[0], &answer, 1), 1);
  EXPECT_EQ(answer, 'y');
  close(ready[0]);
  return {pid, release[1]};
}

TEST_F(PlayLedgerFile, ALedgerHeldBeyondTheWaitAllowsTheVisitAndStaysUntouched) {
  // Every reading of the calendar clock is a second later, so the 20-second wait ends soon.
  std::int64_t seconds = 1000;
  clock_.source().seconds = [&seconds] { return seconds++; };
  const std::string before = ledger_record_bytes("Tester", 15, 2);
  write_file(ledger_path_, before);
  const Holder holder = hold_elsewhere(ledger_path_);
  EXPECT_EQ(visit("Tester", 2, 3), 0);
  close(holder.release);
  int status = 0;
  waitpid(holder.pid, &status, 0);
  EXPECT_EQ(ledger(), before);
}

TEST_F(PlayLedgerFile, ALedgerLetGoJustAfterTheWaitKeepsTheDaysCounts) {
  // The holder lets go as soon as the first 20-second wait has run out: a restart attempted
  // then would empty the ledger and give every player of the day their visits back.
  const std::string before =
      ledger_record_bytes("Somebody", 15, 2) + ledger_record_bytes("Tester", 15, 1);
  write_file(ledger_path_, before);
  Holder holder = hold_elsewhere(ledger_path_);
  std::int64_t seconds = 1000;
  clock_.source().seconds = [&] {
    if (seconds == 1022 && holder.release >= 0) {
      close(holder.release);
      holder.release = -1;
      int status = 0;
      waitpid(holder.pid, &status, 0);
    }
    return seconds++;
  };
  EXPECT_EQ(visit("Tester", 2, 3), 0);
  if (holder.release >= 0) {
    close(holder.release);
    int status = 0;
    waitpid(holder.pid, &status, 0);
  }
  EXPECT_EQ(ledger(), before);
}

// Many nodes making their first visit of a new day at the same moment: each must end up with
// exactly one record of today, whoever restarts the ledger and whoever appends.
TEST_F(PlayLedgerFile, NodesVisitingAtOnceEachKeepTheirRecord) {
  // The nodes are real processes racing for the ledger's lock, so they wait in real time: on
  // the test clock a node would use up its 20 seconds of retries at once.
  real_time_.day_of_month = [] { return kToday; };
  doorkit::set_clock_for_test(&real_time_);
  constexpr int kNodes = 20;
  std::set<std::string> expected;
  for (int i = 0; i < kNodes; ++i)
    expected.insert(ledger_record_bytes("Player " + std::to_string(i + 2), 15, 1));
  const std::string yesterday = ledger_record_bytes("Player 2", 14, 3) +
                                ledger_record_bytes("Somebody", 14, 1) +
                                ledger_record_bytes("Player 9", 14, 2);
  for (bool ledger_exists : {true, false}) {
    SCOPED_TRACE(ledger_exists ? "yesterday's ledger" : "no ledger");
    std::remove(ledger_path_.c_str());
    if (ledger_exists) write_file(ledger_path_, yesterday);
    int barrier[2];
    ASSERT_EQ(pipe(barrier), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kNodes; ++i) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        close(barrier[1]);
        int code = 90;
        try {
          const int node = i + 2;
          const std::string name = "Player " + std::to_string(node);
          CapturedKit kit("", doorkit::TerminalKind::Ansi, name);
          kit.stay_connected();
          char c;
          while (read(barrier[0], &c, 1) > 0) {
          }
          code = check_play_ledger(ledger_path_, sharing_for_node(node), name, 1) ==
                         LedgerVerdict::Allowed
                     ? 0
                     : 1;
        } catch (...) {
          code = 91;
        }
        _exit(code);
      }
      children.push_back(pid);
    }
    close(barrier[0]);
    close(barrier[1]);  // every node starts now
    for (pid_t pid : children) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const std::string after = ledger();
    ASSERT_EQ(after.size(), kNodes * kLedgerRecordSize);
    std::set<std::string> records;
    for (std::size_t at = 0; at < after.size(); at += kLedgerRecordSize) {
      records.insert(after.substr(at, kLedgerRecordSize));
    }
    EXPECT_EQ(records, expected);
  }
}

}  // namespace
}  // namespace kram
