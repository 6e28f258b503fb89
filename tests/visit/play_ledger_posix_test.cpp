// Nodes as real processes racing for one ledger, which only fork() starts fast enough.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "doorkit/clock/clock.h"
#include "host/expected_ledger.h"
#include "host/ledger_record.h"
#include "support/captured_kit.h"
#include "support/temp_dir.h"
#include "visit/play_ledger.h"
#include "visit/play_ledger_fixture.h"

namespace kram {
namespace {
using test::CapturedKit;
using test::ledger_record_bytes;
using test::write_file;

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
