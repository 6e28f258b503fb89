// Waiting for text in what a program or a caller's line has sent so far.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kram::test {

// Whether text appears in received after matched within timeout; matched then moves past it.
// read_more(left_ms) waits up to left_ms for more bytes and appends them to received; it
// returns false when no more can come.
inline bool expect_text(const std::string& received, std::size_t& matched, std::string_view text,
                        std::chrono::milliseconds timeout,
                        const std::function<bool(int left_ms)>& read_more) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const std::size_t at = received.find(text, matched);
    if (at != std::string::npos) {
      matched = at + text.size();
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0 || !read_more(static_cast<int>(left))) return false;
  }
}

}  // namespace kram::test
