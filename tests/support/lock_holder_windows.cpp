/*
 * Drives a helper program that opens the file with the wanted share mode. The constructor waits
 * for its "held" line, and a separate probe run answers through its exit code whether a writer
 * gets in.
 */
#include "support/lock_holder.h"

#include <gtest/gtest.h>

#include "support/program_run.h"

namespace kram::test {

struct LockHolder::Process {
  std::optional<ProgramRun> run;
};

LockHolder::LockHolder(const std::string& path, int hold_seconds, Hold hold)
    : process_(std::make_unique<Process>()) {
  RunOptions options;
  options.program = KRAM_FILE_HOLDER;
  options.arguments = {path, hold == Hold::Reader ? "reader" : "writer",
                       std::to_string(hold_seconds)};
  process_->run.emplace(options);
  EXPECT_TRUE(process_->run->expect("held"))
      << "the holder could not hold " << path << ": " << process_->run->output();
}

LockHolder::~LockHolder() {
  release();
}

// Let go once the holder has ended, so the file is free when this returns.
void LockHolder::release() {
  if (!process_->run) return;
  // End of input is what ends the helper early; without it the wait could last for the rest of
  // hold_seconds.
  process_->run->close_input();
  EXPECT_TRUE(process_->run->wait_exit().has_value());
  process_->run.reset();
}

bool held_against_others(const std::string& path) {
  RunOptions options;
  options.program = KRAM_FILE_HOLDER;
  options.arguments = {path, "probe"};
  ProgramRun probe(options);
  // The helper exits with 1 only for a sharing or lock violation; other open errors give 2 and
  // count as not held.
  return probe.wait_exit() == 1;
}

}  // namespace kram::test
