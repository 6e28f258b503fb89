/*
 * Plays the caller's side of a line from memory. send keeps the output and looks in it for a
 * request that has a prepared answer; a match moves that answer's pieces into a queue with due
 * times, and receive hands them out. receive serves typed-ahead keys first, then queued replies,
 * then the scripted keys.
 */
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
    // The request must lie whole within one send; one split over two calls is not recognised.
    if (bytes.find(it->request) == std::string_view::npos) continue;
    std::int64_t at = clock_monotonic_ms();
    for (Piece& piece : it->pieces) {
      // Delays add up: pieces of 100 and 50 ms fall due 100 and 150 ms after the request.
      at += piece.delay_ms;
      pending_reply_.push_back({std::move(piece.bytes), at});
    }
    // Each answer serves once, and one send sets off at most one. Erasing invalidates the
    // iterator, so the loop has to end here.
    answers_.erase(it);
    break;
  }
  return true;
}

void MemoryConnection::answer(std::string_view request, std::string_view reply, int delay_ms) {
  answer_in_pieces(request, {{std::string(reply), delay_ms}});
}

void MemoryConnection::answer_in_pieces(std::string_view request, std::vector<Piece> pieces) {
  answers_.push_back({std::string(request), std::move(pieces)});
}

ReadStatus MemoryConnection::receive(std::string& keys, int timeout_ms) {
  if (!typed_ahead_.empty()) {
    keys.append(typed_ahead_);
    typed_ahead_.clear();
    return ReadStatus::Data;
  }
  if (!pending_reply_.empty()) {
    const std::int64_t wait = pending_reply_.front().at_ms - clock_monotonic_ms();
    if (wait <= 0 || wait <= timeout_ms) {
      sleep_ms(wait);
      keys.append(pending_reply_.front().bytes);
      pending_reply_.pop_front();
      return ReadStatus::Data;
    }
    // The terminal is still composing its answer: the caller types nothing meanwhile.
    sleep_ms(timeout_ms);
    return ReadStatus::Timeout;
  }
  // A mere poll gets no scripted key and no hang-up; those come only when the kit is willing to
  // wait.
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
