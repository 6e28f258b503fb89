/*
 * Keeps typed keys in arrival order in a fixed ring, located by head_ and count_ alone.
 */
#include "doorkit/line/key_queue.h"

namespace kram::doorkit {

void KeyQueue::push(std::string_view keys) {
  for (char c : keys) {
    if (count_ == ring_.size()) return;
    // With head_ at 4095 and count_ at 1, the next key wraps to slot 0.
    ring_[(head_ + count_) % ring_.size()] = c;
    ++count_;
  }
}

char KeyQueue::pop() {
  const char c = ring_[head_];
  head_ = (head_ + 1) % ring_.size();
  --count_;
  return c;
}

}  // namespace kram::doorkit
