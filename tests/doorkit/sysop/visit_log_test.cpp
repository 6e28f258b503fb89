#include "doorkit/sysop/visit_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "support/temp_dir.h"

namespace kram::doorkit {
namespace {

class VisitLogTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    saved_tz_ = tz ? tz : "";
    had_tz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    if (had_tz_) {
      setenv("TZ", saved_tz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::string saved_tz_;
  bool had_tz_ = false;
};

TEST_F(VisitLogTest, LineHoldsTimeNodeCallerAndEventWithControlBytesShown) {
  constexpr std::int64_t kWhen = 1798094656;  // 2026-12-24 06:44:16 UTC
  const struct {
    const char* why;
    int node;
    std::string caller;
    std::string event;
    std::string line;
  } cases[] = {
      {"plain", 3, "Rex", "start: kram 1.01",
       "2026-12-24 06:44:16 node 3 [Rex] start: kram 1.01\n"},
      {"caller not known yet", 0, "", "error: x", "2026-12-24 06:44:16 node 0 [-] error: x\n"},
      {"a name that would split the line or drive a terminal", 12, "Re\nx\x1b[2J", "end\r\x7f",
       "2026-12-24 06:44:16 node 12 [Re\\x0Ax\\x1B[2J] end\\x0D\\x7F\n"},
      {"CP437 letters stay as they are", 2, "R\x82x", "ok",
       "2026-12-24 06:44:16 node 2 [R\x82x] ok\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_log_line(kWhen, c.node, c.caller, c.event), c.line) << c.why;
  }
}

TEST_F(VisitLogTest, AppendsWholeLinesAfterWhatIsThere) {
  test::TempDir dir;
  const std::string path = dir.file("visits.log");
  test::write_file(path, "an older line\n");
  VisitLog log;
  ASSERT_TRUE(log.open(path));
  EXPECT_TRUE(log.append("one\n"));
  VisitLog second;  // a second node on the same file
  ASSERT_TRUE(second.open(path));
  EXPECT_TRUE(second.append("two\n"));
  EXPECT_TRUE(log.append("three\n"));
  EXPECT_EQ(test::read_file(path), "an older line\none\ntwo\nthree\n");
}

TEST_F(VisitLogTest, RefusesWhatIsNoRegularFileWithoutWaiting) {
  test::TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
  const struct {
    std::string path;
    int error;
  } cases[] = {
      {dir.path(), EISDIR},
      {dir.file("fifo"), port::kNotRegularFile},  // refused at once instead of held up
      {dir.file("missing/visits.log"), ENOENT},
  };
  for (const auto& c : cases) {
    VisitLog log;
    EXPECT_EQ(log.open(c.path).error(), c.error) << c.path;
    EXPECT_FALSE(log.is_open()) << c.path;
    EXPECT_FALSE(log.append("x\n")) << c.path;
  }
}

}  // namespace
}  // namespace kram::doorkit
