#include "doorkit/sysop/sysop_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "port/paths.h"
#include "port/stream.h"
#include "support/temp_dir.h"

namespace kram::doorkit {
namespace {

std::vector<std::pair<port::LogSeverity, std::string>> g_system_log;

void capture(port::LogSeverity severity, std::string_view text) {
  g_system_log.emplace_back(severity, std::string(text));
}

// The lines of a log without their date and time.
std::vector<std::string> events_in(const std::string& path) {
  std::vector<std::string> events;
  const std::string text = test::read_file(path);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    events.push_back(text.substr(at + 20, end - at - 20));
    at = end + 1;
  }
  return events;
}

class Channel : public testing::Test {
 protected:
  void SetUp() override {
    g_system_log.clear();
    channel_.use_system_log(capture);
    channel_.set_node(3);
    // Standard error taken as the caller's line: the test's own stays quiet.
    channel_.set_caller_fds(port::kStderr, port::kStderr);
  }
  SysopChannel channel_;
  test::TempDir dir_;
};

TEST_F(Channel, TheFirstLogTakesEveryLineAndAMoveRepeatsThemAtTheHeadOfTheNext) {
  const std::string first = dir_.file("KRAM.LOG");
  const std::string moved = dir_.file("visits.log");
  channel_.log_to(first);
  channel_.warning("KRAM.CFG", "a warning before the move");
  channel_.set_caller("Rex");
  channel_.event("start");
  channel_.log_to(moved);
  channel_.event("trade");
  channel_.log_to(moved);  // the same again: nothing moves
  channel_.event("end");
  channel_.log_to(first);  // a second move repeats nothing
  channel_.event("after");
  EXPECT_EQ(events_in(first), (std::vector<std::string>{
                                  "node 3 [-] warning: a warning before the move",
                                  "node 3 [Rex] start",
                                  "node 3 [Rex] after",
                              }));
  EXPECT_EQ(events_in(moved), (std::vector<std::string>{
                                  "node 3 [-] warning: a warning before the move",
                                  "node 3 [Rex] start",
                                  "node 3 [Rex] trade",
                                  "node 3 [Rex] end",
                              }));
  EXPECT_TRUE(g_system_log.empty()) << g_system_log.front().second;
}

TEST_F(Channel, AnEmptyPathTurnsTheLogOffButErrorsStillReachTheSystemLog) {
  const std::string first = dir_.file("KRAM.LOG");
  channel_.log_to(first);
  channel_.event("before");
  channel_.log_to("");
  channel_.event("after");
  channel_.warning("x", "not logged");
  channel_.error("the end");
  EXPECT_EQ(events_in(first), (std::vector<std::string>{"node 3 [-] before"}));
  ASSERT_EQ(g_system_log.size(), 1u);
  EXPECT_EQ(g_system_log[0].first, port::LogSeverity::Error);
  EXPECT_EQ(g_system_log[0].second, "node 3 [-] error: the end");
}

// LogFile naming KRAM.LOG itself, by another spelling of its path, moves nothing.
TEST_F(Channel, TheSameFileNamedAnotherWayIsNoMove) {
  const std::string log = dir_.file("KRAM.LOG");
  channel_.log_to(log);
  channel_.event("before");
  channel_.log_to(dir_.path() + "." + std::string(1, port::path_separator()) + "KRAM.LOG");
  channel_.event("after");
  EXPECT_EQ(events_in(log), (std::vector<std::string>{"node 3 [-] before", "node 3 [-] after"}));
}

// A log that cannot be opened is told where it can be, and every line meant for it goes to
// the system log instead; an error goes there once.
TEST_F(Channel, WhatTheLogCannotTakeGoesToTheSystemLog) {
  channel_.log_to(dir_.path());  // a folder
  channel_.event("start");
  channel_.warning("INFO.3", "a warning");
  channel_.warning("INFO.3", "the same file again");
  channel_.error("the end");
  const std::vector<std::pair<port::LogSeverity, std::string>> expected = {
      {port::LogSeverity::Warning,
       "node 3 [-] warning: cannot open the visit log " + dir_.path() + ": Is a directory"},
      {port::LogSeverity::Notice, "node 3 [-] start"},
      {port::LogSeverity::Warning, "node 3 [-] warning: a warning"},
      {port::LogSeverity::Error, "node 3 [-] error: the end"},
  };
  EXPECT_EQ(g_system_log, expected);
}

// Before the program names its log nothing is written anywhere: tests and tools that use the
// kit have none.
TEST_F(Channel, NoLogUntilOneIsNamed) {
  SysopChannel quiet;
  quiet.set_caller_fds(port::kStderr, port::kStderr);
  quiet.event("start");
  quiet.error("no system log given either");
  EXPECT_TRUE(g_system_log.empty());
}

}  // namespace
}  // namespace kram::doorkit
