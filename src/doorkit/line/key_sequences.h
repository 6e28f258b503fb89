// Cursor and function keys reach the kit as escape sequences: ESC [ A for up, ESC O P for F1,
// ESC [ 1 1 ~ and so on. Handed over byte by byte they would be three or four keys, the last
// of them a letter that a menu takes for a choice (an arrow key in the item list bought an
// item). A sequence that arrives as one piece is therefore one key, kSequenceKey, which no
// menu uses. Whether bytes belong together is told by their arrival times: a terminal sends a
// key's sequence at once, while a person who presses ESC and then letters is far slower.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kram::doorkit {

// The extended-key marker alone: the scan code that would follow it is left out, since it is
// a letter's code (72 for up is 'H') that a menu would read as that letter.
inline constexpr char kSequenceKey = 0;
// How long after its ESC a sequence may still be coming.
inline constexpr int kSequenceGapMs = 50;

class KeySequences {
 public:
  // Takes bytes (already decoded from telnet) that arrived at now_ms and appends the keys they
  // make to keys. An ESC and what follows it are held until they form a sequence, prove not
  // to, or their time is up.
  void feed(std::string_view bytes, std::int64_t now_ms, std::string& keys);
  // Lets held bytes go as plain keys once their time is up.
  void settle(std::int64_t now_ms, std::string& keys);
  // Lets held bytes go as plain keys now (the line has ended: nothing more can follow).
  void release(std::string& keys);
  // Milliseconds until settle would let held bytes go; -1 when nothing is held.
  int wait_left(std::int64_t now_ms) const;
  void clear() { held_.clear(); }

 private:
  void take(char c, std::int64_t now_ms, std::string& keys);
  std::string held_;  // an ESC and the bytes of its sequence so far
  std::int64_t esc_ms_ = 0;
};

}  // namespace kram::doorkit
