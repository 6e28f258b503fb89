// The keys waiting for kit_get_key. A caller never types more than a screen's worth ahead, so
// the queue holds a few kilobytes and drops what comes beyond: a paste of megabytes, or junk
// on a standard input that never ends, must cost neither memory nor a redraw per byte.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace kram::doorkit {

inline constexpr std::size_t kKeyQueueCapacity = 4096;

class KeyQueue {
 public:
  // Appends the keys that fit; the rest are dropped.
  void push(std::string_view keys);
  // The oldest key; the queue must not be empty.
  char pop();
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  void clear() { head_ = count_ = 0; }

 private:
  std::array<char, kKeyQueueCapacity> ring_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace kram::doorkit
