#include "doorkit/line/key_sequences.h"

namespace kram::doorkit {
namespace {

constexpr char kEsc = 0x1b;
// Longer than any key's sequence: a run of parameter bytes beyond it is not a key.
constexpr std::size_t kLongestSequence = 16;

bool is_parameter_or_intermediate(unsigned char b) {
  return b >= 0x20 && b <= 0x3f;
}
bool is_final(unsigned char b) {
  return b >= 0x40 && b <= 0x7e;
}

}  // namespace

void KeySequences::feed(std::string_view bytes, std::int64_t now_ms, std::string& keys) {
  settle(now_ms, keys);
  for (char c : bytes) take(c, now_ms, keys);
}

void KeySequences::take(char c, std::int64_t now_ms, std::string& keys) {
  const auto b = static_cast<unsigned char>(c);
  if (held_.empty()) {
    if (c == kEsc) {
      held_.push_back(c);
      esc_ms_ = now_ms;
    } else {
      keys.push_back(c);
    }
    return;
  }
  if (held_.size() == 1) {
    if (c == '[' || c == 'O') {
      held_.push_back(c);
      return;
    }
  } else if (is_final(b)) {
    held_.clear();
    keys.push_back(kSequenceKey);
    return;
  } else if (is_parameter_or_intermediate(b) && held_.size() < kLongestSequence) {
    held_.push_back(c);
    return;
  }
  // Not a sequence after all: what was held is keys as typed, and this byte starts afresh
  // (it may be the ESC of the next sequence).
  release(keys);
  take(c, now_ms, keys);
}

void KeySequences::settle(std::int64_t now_ms, std::string& keys) {
  if (!held_.empty() && now_ms - esc_ms_ > kSequenceGapMs) release(keys);
}

void KeySequences::release(std::string& keys) {
  keys.append(held_);
  held_.clear();
}

int KeySequences::wait_left(std::int64_t now_ms) const {
  if (held_.empty()) return -1;
  const std::int64_t left = esc_ms_ + kSequenceGapMs + 1 - now_ms;
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace kram::doorkit
