// The shared opens on a real folder: a clock that counts the wait's readings and a fixture
// that opens as a given node would.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_files.h"
#include "support/temp_dir.h"
#include "support/test_clock.h"

namespace kram {

// The test clock with its calendar seconds from a list (the last one repeats) or counting up
// one per reading, and a count of the kit's millisecond readings, which every kit_tick makes.
class CountingClock {
 public:
  explicit CountingClock(std::vector<std::int64_t> seconds = {}) : seconds_(std::move(seconds)) {
    clock_.source().seconds = [this] {
      const std::size_t i = seconds_reads++;
      if (seconds_.empty()) return 1000 + static_cast<std::int64_t>(i);
      if (on_read) on_read(i);
      return seconds_[i < seconds_.size() ? i : seconds_.size() - 1];
    };
    clock_.source().monotonic_ms = [this] {
      ++monotonic_reads;
      return clock_.now_ms();
    };
  }
  std::size_t seconds_reads = 0;
  std::size_t monotonic_reads = 0;
  std::function<void(std::size_t)> on_read;

 private:
  std::vector<std::int64_t> seconds_;
  test::TestClock clock_;
};

class SharedOpen : public testing::Test {
 protected:
  void on_node(int node) { sharing_ = sharing_for_node(node); }
  Sharing sharing_ = Sharing::Plain;
  std::string path(std::string_view name = "FILE") const { return dir_.file(name); }
  test::TempDir dir_;
};

}  // namespace kram
