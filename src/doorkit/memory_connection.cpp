/*
 * Plays a caller from memory: output piles up until take_output, while receive hands over
 * typed_ahead_ whole, then keys_ one per call.
 */
#include "doorkit/connection.h"

#include <ctime>

namespace kram::doorkit {

bool MemoryConnection::send(std::string_view bytes) {
  output_.append(bytes);
  return true;
}

ReadStatus MemoryConnection::receive(std::string& keys, int timeout_ms) {
  if (!typed_ahead_.empty()) {
    keys.append(typed_ahead_);
    typed_ahead_.clear();
    return ReadStatus::Data;
  }
  // A mere look gets nothing from keys_, so a caller that drains the line with zero timeouts does
  // not eat the script.
  if (timeout_ms <= 0) return ReadStatus::Timeout;
  if (next_ < keys_.size()) {
    keys.push_back(keys_[next_++]);
    return ReadStatus::Data;
  }
  if (stay_connected_) {
    timespec ts{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
    return ReadStatus::Timeout;
  }
  return ReadStatus::HangUp;
}

std::string MemoryConnection::take_output() {
  std::string out;
  out.swap(output_);
  return out;
}

}  // namespace kram::doorkit
