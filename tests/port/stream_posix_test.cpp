// The drain limit on a caller's line that drains slowly: a pipe of one page, read by a thread
// at the pace the test sets. The limit is shortened for the test; the program keeps its
// minute.
#include "port/stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace kram::port {
namespace {
using namespace std::chrono_literals;

constexpr std::size_t kPage = 4096;

// A pipe that holds one page, whose reader takes a page every period until it has taken
// pages_read of them, then reads no more until the line is closed. The writing end blocks, as
// the sysop's console and standard error do, or not, as the caller's line on standard output
// does.
class SlowReader {
 public:
  SlowReader(bool blocking, std::chrono::milliseconds period, std::size_t pages_read) {
    std::signal(SIGPIPE, SIG_IGN);  // a write after the reader has gone fails, as on a line
    EXPECT_EQ(pipe2(fds_, O_CLOEXEC), 0);
    EXPECT_GE(fcntl(fds_[1], F_SETPIPE_SZ, static_cast<int>(kPage)), static_cast<int>(kPage));
    if (!blocking) fcntl(fds_[1], F_SETFL, fcntl(fds_[1], F_GETFL) | O_NONBLOCK);
    reader_ = std::thread([this, period, pages_read] {
      std::string page(kPage, '\0');
      for (std::size_t n = 0; n < pages_read && !closing_; ++n) {
        std::this_thread::sleep_for(period);
        if (read(fds_[0], page.data(), page.size()) <= 0) return;
      }
    });
  }
  ~SlowReader() {
    closing_ = true;
    reader_.join();
    close_reading_end();
    close(fds_[1]);
  }
  int line() const { return fds_[1]; }
  // The caller hangs up: a write held up on the line fails at once.
  void close_reading_end() {
    if (fds_[0] >= 0) close(fds_[0]);
    fds_[0] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
  std::atomic<bool> closing_{false};
  std::thread reader_;
};

struct DrainLimitForTest {
  explicit DrainLimitForTest(int ms) { set_drain_limit_ms(ms); }
  ~DrainLimitForTest() { set_drain_limit_ms(0); }
};

class DrainLimit : public testing::TestWithParam<bool> {};

// Eight pages at a page every 0.6 s take almost five seconds, more than twice the limit in
// all, while each stall is under a third of it.
TEST_P(DrainLimit, ACallerWhoDrainsSlowlyButSteadilyIsNotDropped) {
  const DrainLimitForTest limit(2000);
  SlowReader caller(GetParam(), 600ms, 8);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(write_all(caller.line(), std::string(8 * kPage, 'x')));
  EXPECT_GT(std::chrono::steady_clock::now() - start, 4000ms) << "the stalls were not waited for";
}

TEST_P(DrainLimit, ACallerWhoStallsForTheLimitIsDropped) {
  const DrainLimitForTest limit(1000);
  SlowReader caller(GetParam(), 100ms, 2);
  const auto start = std::chrono::steady_clock::now();
  auto written = std::async(std::launch::async,
                            [&] { return write_all(caller.line(), std::string(16 * kPage, 'x')); });
  if (written.wait_for(30s) != std::future_status::ready) {
    caller.close_reading_end();
    ADD_FAILURE() << "still waiting for the caller 30 s on";
  }
  EXPECT_FALSE(written.get());
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1000ms);
}

INSTANTIATE_TEST_SUITE_P(Lines, DrainLimit, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Blocking" : "NonBlocking";
                         });

}  // namespace
}  // namespace kram::port
