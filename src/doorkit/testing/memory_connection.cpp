#include "doorkit/testing/memory_connection.h"

#include "doorkit/clock/clock.h"

namespace kram::doorkit {
namespace {
// The caller's pace is the kit's clock: on a test clock a wait costs no real time.
void sleep_ms(std::int64_t ms) {
  if (ms > 0) clock_sleep_ms(ms);
}
}  // namespace

bool MemoryConnection::send(std::string_view bytes) {
  output_.append(bytes);
  for (auto it = answers_.begin(); it != answers_.end(); ++it) {
    if (bytes.find(it->request) == std::string_view::npos) continue;
    pending_reply_ += it->reply;
    reply_due_ms_ = clock_monotonic_ms() + it->delay_ms;
    answers_.erase(it);
    break;
  }
  return true;
}

void MemoryConnection::answer(std::string_view request, std::string_view reply, int delay_ms) {
  answers_.push_back({std::string(request), std::string(reply), delay_ms});
}

ReadStatus MemoryConnection::receive(std::string& keys, int timeout_ms) {
  if (!typed_ahead_.empty()) {
    keys.append(typed_ahead_);
    typed_ahead_.clear();
    return ReadStatus::Data;
  }
  if (!pending_reply_.empty()) {
    const std::int64_t wait = reply_due_ms_ - clock_monotonic_ms();
    if (wait <= 0 || wait <= timeout_ms) {
      sleep_ms(wait);
      keys.append(pending_reply_);
      pending_reply_.clear();
      return ReadStatus::Data;
    }
    // The terminal is still composing its answer: the caller types nothing meanwhile.
    sleep_ms(timeout_ms);
    return ReadStatus::Timeout;
  }
  if (timeout_ms <= 0) return ReadStatus::Timeout;
  if (next_ < keys_.size()) {
    keys.push_back(keys_[next_++]);
    return ReadStatus::Data;
  }
  if (stay_connected_) {
    sleep_ms(timeout_ms);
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
