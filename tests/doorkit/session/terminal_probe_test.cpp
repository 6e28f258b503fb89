// kit_detect_terminal against a remote memory line whose terminal answers, or does not.
#include "doorkit/session/terminal_probe.h"
#include "doorkit/testing/kit_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "doorkit/clock/clock.h"
#include "doorkit/kit.h"
#include "doorkit/line/connection.h"
#include "doorkit/session/kit_state.h"
#include "port/signals.h"
#include "support/captured_kit.h"
#include "support/test_clock.h"

namespace kram {
namespace {
using doorkit::MemoryConnection;
using doorkit::ReadStatus;
using doorkit::TerminalKind;

const std::string kAnsi = "\x1b[6n\r    \r";
const std::string kRip = "\r\x1b[!\x18\r   \r";

class RemoteKit {
 public:
  explicit RemoteKit(TerminalKind kind, std::string keys = {}) {
    doorkit::reset_for_test();
    doorkit::set_exit_hook([](int code) { throw test::KitEnded{code}; });
    auto line = std::make_unique<MemoryConnection>(std::move(keys), true);
    line_ = line.get();
    doorkit::start_for_test(std::move(line), kind);
  }
  ~RemoteKit() {
    doorkit::reset_for_test();
    doorkit::set_exit_hook(nullptr);
  }
  MemoryConnection& line() { return *line_; }
  // Milliseconds kit_detect_terminal took on the test clock.
  long detect() {
    const std::int64_t start = clock_.now_ms();
    doorkit::kit_detect_terminal();
    return static_cast<long>(clock_.now_ms() - start);
  }

 private:
  test::TestClock clock_;
  MemoryConnection* line_;
};

TEST(TerminalProbe, NoProbeOnTheConsole) {
  test::CapturedKit kit({}, TerminalKind::Plain);  // a local line
  doorkit::kit_detect_terminal();
  EXPECT_EQ(kit.output(), "");
  EXPECT_TRUE(doorkit::kit_state().caller.ansi_marked);
  EXPECT_EQ(doorkit::kit_state().out.encoder.kind(), TerminalKind::Plain);
}

TEST(TerminalProbe, RepliesEndTheWaitEarlyAndNeverBecomeKeys) {
  RemoteKit kit(TerminalKind::Plain, "k");
  kit.line().stay_connected();
  kit.line().answer("\x1b[6n", "\x1b[24;80R", 40);
  kit.line().answer("\x1b[!", "RIPSCRIP015410", 40);
  const long ms = kit.detect();
  EXPECT_EQ(kit.line().output(), kAnsi + kRip);
  EXPECT_LT(ms, 500);
  EXPECT_TRUE(doorkit::kit_state().caller.ansi_marked);
  EXPECT_TRUE(doorkit::kit_state().caller.rip_marked);
  // The caller's plain terminal answered: colour from now on.
  EXPECT_EQ(doorkit::kit_state().out.encoder.kind(), TerminalKind::Ansi);
  EXPECT_TRUE(doorkit::kit_state().in.keys.empty());
  EXPECT_EQ(doorkit::kit_get_key(false), 0);
}

// A reply may come in several reads, and a key the caller typed may come just before it: the
// probe waits for the whole reply and takes all of it, so no piece of it is left to be read as
// the caller's keys.
TEST(TerminalProbe, RepliesInPiecesAndAKeyJustBeforeThemAreAllTheProbes) {
  using Pieces = std::vector<MemoryConnection::Piece>;
  struct Case {
    const char* what;
    bool rip_known;  // only the ANSI question is asked
    Pieces ansi;
    Pieces rip;
  } cases[] = {
      {"the ANSI reply in two reads", true, {{"\x1b[24", 40}, {";80R", 10}}, {}},
      {"an R typed just before the ANSI reply",
       true,
       {{"R", 40}, {"\x1b[24;8", 5}, {"0R", 10}},
       {}},
      {"the RIP reply in two reads",
       false,
       {{"\x1b[24;80R", 40}},
       {{"RIPSC", 40}, {"RIP015410", 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoteKit kit(TerminalKind::Plain, "k");
    doorkit::kit_state().caller.rip_marked = c.rip_known;
    kit.line().answer_in_pieces("\x1b[6n", c.ansi);
    if (!c.rip.empty()) kit.line().answer_in_pieces("\x1b[!", c.rip);
    kit.detect();
    EXPECT_TRUE(doorkit::kit_state().caller.ansi_marked);
    EXPECT_TRUE(doorkit::kit_state().caller.rip_marked);
    EXPECT_TRUE(doorkit::kit_state().in.keys.empty());
    // The caller's next key is the first that comes after the replies.
    EXPECT_EQ(doorkit::kit_get_key(true), 'k');
  }
}

TEST(TerminalProbe, RipAnswerInAnyCase) {
  RemoteKit kit(TerminalKind::Ansi);
  kit.line().stay_connected();
  kit.line().answer("\x1b[!", "ripscrip015400", 0);
  const long ms = kit.detect();
  EXPECT_EQ(kit.line().output(), kRip);  // ANSI is marked already: only the RIP question
  EXPECT_LT(ms, 400);
  EXPECT_TRUE(doorkit::kit_state().caller.rip_marked);
}

TEST(TerminalProbe, SilenceWaits660MillisecondsPerProbe) {
  RemoteKit kit(TerminalKind::Plain);
  kit.line().stay_connected();
  const long ms = kit.detect();
  EXPECT_EQ(kit.line().output(), kAnsi + kRip);
  EXPECT_GE(ms, 2 * 660 - 20);
  EXPECT_LT(ms, 2 * 660 + 400);
  EXPECT_FALSE(doorkit::kit_state().caller.ansi_marked);
  EXPECT_FALSE(doorkit::kit_state().caller.rip_marked);
  EXPECT_EQ(doorkit::kit_state().out.encoder.kind(), TerminalKind::Plain);
}

TEST(TerminalProbe, LateAnswerDoesNotMarkRip) {
  RemoteKit kit(TerminalKind::Ansi);
  kit.line().stay_connected();
  kit.line().answer("\x1b[!", "RIPSCRIP", 900);  // too late
  const long ms = kit.detect();
  EXPECT_GE(ms, 640);
  EXPECT_FALSE(doorkit::kit_state().caller.rip_marked);
}

TEST(TerminalProbe, KnownEmulationsAreNotAskedAgain) {
  RemoteKit kit(TerminalKind::Ansi);
  doorkit::kit_state().caller.rip_marked = true;
  kit.detect();
  EXPECT_EQ(kit.line().output(), "");
}

// A line whose caller never answers, and a signal that comes in 30 ms into the probe's first
// wait and cuts it short, as it cuts a real line's wait (whatever its length).
class SignalledLine : public MemoryConnection {
 public:
  explicit SignalledLine(port::SignalEnd end) : MemoryConnection({}, true), end_(end) {
    stay_connected();
  }
  ReadStatus receive(std::string& keys, int timeout_ms) override {
    if (timeout_ms > 30 && !signalled_) {
      signalled_ = true;
      doorkit::clock_sleep_ms(30);
      port::note_signal_end(end_);
      return ReadStatus::Timeout;
    }
    return MemoryConnection::receive(keys, timeout_ms);
  }

 private:
  port::SignalEnd end_;
  bool signalled_ = false;
};

TEST(TerminalProbe, ASignalInTheWaitEndsTheProgramWithinASlice) {
  const struct {
    port::SignalEnd end;
    int code;
  } cases[] = {{port::SignalEnd::Terminate, doorkit::kExitEndedBySysop},
               {port::SignalEnd::HangUp, doorkit::kExitCarrierLost}};
  for (const auto& c : cases) {
    doorkit::reset_for_test();
    doorkit::set_exit_hook([](int code) { throw test::KitEnded{code}; });
    doorkit::start_for_test(std::make_unique<SignalledLine>(c.end), TerminalKind::Plain);
    test::TestClock clock;
    const std::int64_t start = clock.now_ms();
    int code = -1;
    try {
      doorkit::kit_detect_terminal();
    } catch (const test::KitEnded& ended) {
      code = ended.code;
    }
    const std::int64_t spent = clock.now_ms() - start;
    port::clear_signal_flags();
    doorkit::reset_for_test();
    doorkit::set_exit_hook(nullptr);
    EXPECT_EQ(code, c.code);
    // Once the signal is in, the probe waits no more: far from its 660.
    EXPECT_LT(spent, 200);
  }
}

TEST(TerminalProbe, CallerGoneDuringAProbeIsALostCarrier) {
  RemoteKit kit(TerminalKind::Plain);  // no keys, not staying: the line hangs up
  int code = -1;
  try {
    doorkit::kit_detect_terminal();
  } catch (const test::KitEnded& ended) {
    code = ended.code;
  }
  EXPECT_EQ(code, doorkit::kExitCarrierLost);
}

// A terminal behind a paste: once asked, it delivers a megabyte of typed-ahead bytes and then
// its reply, in reads of 512 bytes as a pipe gives them, the reply's first bytes at the end
// of one read and the rest in the next.
class PastedLine : public doorkit::Connection {
 public:
  PastedLine(std::string request, std::string reply, std::size_t split)
      : request_(std::move(request)) {
    const std::size_t junk = (1 << 20) + kRead - split;
    pending_ = std::string(junk, 'x') + reply;
  }
  bool send(std::string_view bytes) override {
    if (bytes.find(request_) != std::string_view::npos) asked_ = true;
    return true;
  }
  doorkit::ReadStatus receive(std::string& keys, int timeout_ms) override {
    if (!asked_ || at_ >= pending_.size()) {
      if (timeout_ms > 0) doorkit::clock_sleep_ms(timeout_ms);
      return doorkit::ReadStatus::Timeout;
    }
    const std::size_t n = std::min(kRead, pending_.size() - at_);
    keys.append(pending_, at_, n);
    at_ += n;
    return doorkit::ReadStatus::Data;
  }
  bool remote() const override { return true; }

 private:
  static constexpr std::size_t kRead = 512;
  std::string request_;
  std::string pending_;
  std::size_t at_ = 0;
  bool asked_ = false;
};

TEST(TerminalProbe, RepliesBehindAPasteAreFoundWhereverAReadSplitsThem) {
  struct Case {
    const char* name;
    TerminalKind kind;
    std::string request, reply;
    std::size_t split;  // bytes of the reply in the first read
    bool ansi, rip;
  };
  const Case cases[] = {
      {"ANSI, ESC alone", TerminalKind::Plain, "\x1b[6n", "\x1b[24;80R", 1, true, false},
      {"ANSI, ESC [ and digits", TerminalKind::Plain, "\x1b[6n", "\x1b[24;80R", 4, true, false},
      {"RIP, R alone", TerminalKind::Ansi, "\x1b[!", "RIP015410", 1, false, true},
      {"RIP, RI", TerminalKind::Ansi, "\x1b[!", "rip015410", 2, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doorkit::reset_for_test();
    test::TestClock clock;
    doorkit::start_for_test(std::make_unique<PastedLine>(c.request, c.reply, c.split), c.kind);
    doorkit::kit_detect_terminal();
    EXPECT_EQ(doorkit::kit_state().caller.ansi_marked, c.ansi || c.kind == TerminalKind::Ansi);
    EXPECT_EQ(doorkit::kit_state().caller.rip_marked, c.rip);
    EXPECT_TRUE(doorkit::kit_state().in.keys.empty());
    doorkit::reset_for_test();
  }
}

}  // namespace
}  // namespace kram
