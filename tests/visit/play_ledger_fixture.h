// A play ledger in a scratch folder, today the 15th, and a visit by one caller against it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "doorkit/clock/clock.h"
#include "host/host_files.h"
#include "support/captured_kit.h"
#include "support/temp_dir.h"
#include "support/test_clock.h"
#include "visit/play_ledger.h"

namespace kram {

constexpr int kToday = 15;

// The check against real files: each case starts from a ledger (or none), lets one caller
// visit and looks at the file's bytes afterwards.
class PlayLedgerFile : public testing::Test {
 protected:
  void SetUp() override {
    clock_.source().day_of_month = [] { return kToday; };
  }
  // 0: the visit is allowed (and counted), 1: the day's visits are used up.
  int visit(const std::string& caller, int plays_per_day, int node) {
    test::CapturedKit kit("", doorkit::TerminalKind::Ansi, caller);
    kit.stay_connected();
    return check_play_ledger(ledger_path_, sharing_for_node(node), caller,
                             static_cast<std::int16_t>(plays_per_day)) == LedgerVerdict::Allowed
               ? 0
               : 1;
  }
  std::string ledger() const { return test::read_file(ledger_path_); }

  test::TempDir dir_;
  std::string ledger_path_ = dir_.file("KRAM.DAT");
  doorkit::ClockSource real_time_;  // declared first: outlives the test clock that resets it
  test::TestClock clock_;
};

}  // namespace kram
