// Nodes as real processes racing for one ledger, which only fork() starts fast enough.
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "doorkit/clock/clock.h"
#include "doorkit/kit.h"
#include "host/expected_ledger.h"
#include "host/ledger_record.h"
#include "support/captured_kit.h"
#include "support/other_user.h"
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

// A door folder its user may not write (a fresh install owned by another user): the ledger
// cannot be made, which no wait would mend. The visit goes on uncounted at once, and the
// sysop learns which folder refuses which user.
TEST_F(PlayLedgerFile, AFolderThatRefusesTheLedgerIsWarnedOfWithoutAWait) {
  const std::string door = dir_.file("door/");
  const std::string logs = dir_.file("logs/");
  ASSERT_EQ(mkdir(door.c_str(), 0555), 0);
  ASSERT_EQ(mkdir(logs.c_str(), 0755), 0);
  chmod(logs.c_str(), 0777);
  chmod(dir_.path().c_str(), 0755);
  for (int node : {0, 2}) {
    const std::string log = logs + "node" + std::to_string(node) + ".log";
    const std::optional<int> failures = test::exit_code_as_other_user([&] {
      CapturedKit kit("", doorkit::TerminalKind::Ansi, "Rex");
      kit.stay_connected();
      doorkit::kit_log_to(log);
      std::size_t readings = 0;
      clock_.source().seconds = [&] { return 1000 + static_cast<std::int64_t>(readings++); };
      const bool allowed = check_play_ledger(door + "KRAM.DAT", sharing_for_node(node), "Rex", 1) ==
                           LedgerVerdict::Allowed;
      // The log line's own time aside, the clock is not read for a wait.
      return (allowed ? 0 : 1) | (readings <= 3 ? 0 : 2);
    });
    if (!failures) GTEST_SKIP() << "cannot drop root's rights here";
    EXPECT_EQ(*failures, 0) << "node " << node << ": failure bits";
    const std::string text = test::read_file(log);
    EXPECT_NE(text.find("] warning: cannot create the play ledger " + door +
                        "KRAM.DAT: the door folder " + door + " is not writable by " +
                        getpwuid(test::kOtherUser)->pw_name + "; the visit is not counted\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("waiting"), std::string::npos) << text;
  }
  EXPECT_FALSE(test::file_exists(door + "KRAM.DAT"));
}

}  // namespace
}  // namespace kram
