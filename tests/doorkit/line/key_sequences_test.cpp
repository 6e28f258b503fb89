// Cursor and function keys as one key: the recogniser fed bytes and arrival times directly,
// then the same through kit_get_key on a line whose bytes arrive by a test clock.
#include "doorkit/line/key_sequences.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "doorkit/clock/clock.h"
#include "doorkit/kit.h"
#include "doorkit/session/kit_state.h"
#include "doorkit/testing/kit_testing.h"
#include "support/captured_kit.h"

namespace kram::doorkit {
namespace {

const std::string ESC = "\x1b";
const std::string SEQ(1, kSequenceKey);

struct Arrival {
  std::int64_t ms;
  std::string bytes;
};

struct Case {
  std::string what;
  std::vector<Arrival> arrivals;
  std::int64_t settle_ms;  // a last look at the clock, with no bytes
  std::string keys;
};

std::string run(const Case& c) {
  KeySequences sequences;
  std::string keys;
  for (const Arrival& a : c.arrivals) sequences.feed(a.bytes, a.ms, keys);
  sequences.settle(c.settle_ms, keys);
  return keys;
}

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"plain keys pass", {{0, "ab\r"}}, 0, "ab\r"},
      {"cursor up", {{0, ESC + "[A"}}, 0, SEQ},
      {"cursor up in application mode", {{0, ESC + "OA"}}, 0, SEQ},
      {"home", {{0, ESC + "[H"}}, 0, SEQ},
      {"insert", {{0, ESC + "[2~"}}, 0, SEQ},
      {"F1 as CSI", {{0, ESC + "[11~"}}, 0, SEQ},
      {"F1 as SS3", {{0, ESC + "OP"}}, 0, SEQ},
      {"shifted cursor key", {{0, ESC + "[1;2A"}}, 0, SEQ},
      // A terminal's answer to the cursor-position question that comes after the probe's wait
      // ends in 'R', which the street takes for Return.
      {"a late cursor position report", {{0, ESC + "[24;80R"}}, 0, SEQ},
      {"keys around a sequence", {{0, "a" + ESC + "[Bb"}}, 0, "a" + SEQ + "b"},
      {"two sequences in a row", {{0, ESC + "[A" + ESC + "[B"}}, 0, SEQ + SEQ},
      {"a sequence split across reads", {{0, ESC}, {20, "["}, {40, "A"}}, 40, SEQ},
      {"the last byte just in time", {{0, ESC + "["}, {50, "A"}}, 50, SEQ},
      {"ESC alone, once its time is up", {{0, ESC}}, 51, ESC},
      {"ESC alone is held while it may still begin a sequence", {{0, ESC}}, 50, ""},
      {"ESC then a letter is ESC and the letter", {{0, ESC + "x"}}, 0, ESC + "x"},
      {"ESC ESC: the first is a key, the second waits", {{0, ESC + ESC}}, 10, ESC},
      {"ESC ESC [ A", {{0, ESC + ESC + "[A"}}, 0, ESC + SEQ},
      {"a late final byte makes plain keys", {{0, ESC + "["}, {60, "A"}}, 60, ESC + "[A"},
      {"an introducer too late", {{0, ESC}, {51, "[A"}}, 51, ESC + "[A"},
      {"an unfinished sequence let go as typed", {{0, ESC + "[12"}}, 100, ESC + "[12"},
      {"a control byte breaks the sequence", {{0, ESC + "[\r"}}, 0, ESC + "[\r"},
      {"a byte above 127 breaks the sequence", {{0, ESC + "O\xe9"}}, 0, ESC + "O\xe9"},
      {"a sequence broken by the next ESC", {{0, ESC + "[1" + ESC + "[A"}}, 0, ESC + "[1" + SEQ},
      {"an endless parameter run is not a key",
       {{0, ESC + "[" + std::string(40, '1') + "A"}},
       0,
       ESC + "[" + std::string(40, '1') + "A"},
      {"NUL passes as a key", {{0, std::string(1, '\0') + "q"}}, 0, std::string(1, '\0') + "q"},
  };
  return all;
}

TEST(KeySequences, TableOfArrivals) {
  for (const Case& c : cases()) EXPECT_EQ(run(c), c.keys) << c.what;
}

TEST(KeySequences, WaitLeftCountsDownFromTheEsc) {
  KeySequences s;
  std::string keys;
  EXPECT_EQ(s.wait_left(0), -1);
  s.feed(ESC, 1000, keys);
  EXPECT_EQ(s.wait_left(1000), kSequenceGapMs + 1);
  EXPECT_EQ(s.wait_left(1030), kSequenceGapMs - 29);
  EXPECT_EQ(s.wait_left(2000), 0);
  s.release(keys);
  EXPECT_EQ(keys, ESC);
  EXPECT_EQ(s.wait_left(2000), -1);
}

// A caller's line whose bytes arrive at set times of a test clock; a wait moves the clock to
// the next arrival or by the whole wait, and even a look takes a millisecond, so that a kit
// looking in a loop still sees time pass. No real time passes.
class TimedLine : public Connection {
 public:
  TimedLine(std::vector<Arrival> arrivals, std::int64_t* now)
      : arrivals_(arrivals.begin(), arrivals.end()), now_(now) {}
  bool send(std::string_view) override { return true; }
  ReadStatus receive(std::string& keys, int timeout_ms) override {
    if (timeout_ms <= 0) timeout_ms = 1;
    if (arrivals_.empty()) {
      if (*now_ > quiet_until_) return ReadStatus::HangUp;
      *now_ += timeout_ms;
      return ReadStatus::Timeout;
    }
    const Arrival& next = arrivals_.front();
    if (next.ms > *now_ + timeout_ms) {
      *now_ += timeout_ms;
      return ReadStatus::Timeout;
    }
    if (next.ms > *now_) *now_ = next.ms;
    keys.append(next.bytes);
    arrivals_.pop_front();
    quiet_until_ = *now_ + 10000;
    return ReadStatus::Data;
  }
  bool remote() const override { return true; }

 private:
  std::deque<Arrival> arrivals_;
  std::int64_t* now_;
  std::int64_t quiet_until_ = 0;
};

class TimedKit {
 public:
  explicit TimedKit(std::vector<Arrival> arrivals) {
    source_.monotonic_ms = [this] { return now_; };
    set_clock_for_test(&source_);
    reset_for_test();
    set_exit_hook([](int code) { throw test::KitEnded{code}; });
    start_for_test(std::make_unique<TimedLine>(std::move(arrivals), &now_), TerminalKind::Ansi);
  }
  ~TimedKit() {
    reset_for_test();
    set_exit_hook(nullptr);
    set_clock_for_test(nullptr);
  }
  std::int64_t now() const { return now_; }

 private:
  std::int64_t now_ = 0;
  ClockSource source_;
};

// Every key kit_get_key hands over until the line ends.
std::string all_keys() {
  std::string keys;
  try {
    for (;;) keys.push_back(doorkit::kit_get_key(true));
  } catch (const test::KitEnded&) {
  }
  return keys;
}

TEST(KeySequences, KitGetKeyGivesOneKeyPerSequence) {
  TimedKit kit({{0, "a"}, {100, ESC + "[A"}, {200, ESC}, {220, "OP"}, {400, "b"}});
  EXPECT_EQ(all_keys(), "a" + SEQ + SEQ + "b");
}

TEST(KeySequences, KitGetKeyGivesALoneEscWithinTheGap) {
  TimedKit kit({{1000, ESC}});
  EXPECT_EQ(doorkit::kit_get_key(true), '\x1b');
  // Handed over once its time was up, not at the end of a longer wait for input.
  EXPECT_GE(kit.now(), 1000 + kSequenceGapMs);
  EXPECT_LE(kit.now(), 1000 + kSequenceGapMs + 10);
}

TEST(KeySequences, KitGetKeyGivesSlowKeysAsTyped) {
  TimedKit kit({{0, ESC}, {300, "["}, {600, "A"}});
  EXPECT_EQ(all_keys(), ESC + "[A");
}

TEST(KeySequences, AnEscHeldWhenTheLineEndsIsStillAKey) {
  test::CapturedKit kit("q" + ESC);
  EXPECT_EQ(all_keys(), "q" + ESC);
}

TEST(KeySequences, FlushingInputForgetsAHeldEsc) {
  TimedKit kit({{0, ESC + "["}, {30, "A"}});
  EXPECT_EQ(doorkit::kit_get_key(false), 0);  // the ESC is held
  doorkit::kit_flush_input();
  // The rest of the sequence, on its own, is a plain key.
  EXPECT_EQ(all_keys(), "A");
}

}  // namespace
}  // namespace kram::doorkit
