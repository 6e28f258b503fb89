// The caller's terminal answers the probes with whatever it likes, in pieces and late: the
// probes must end within their wait, leave no part of an answer to be taken for keys, and
// give colour only to a terminal whose answer could be one of the two replies.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "doorkit/clock/clock.h"
#include "doorkit/kit.h"
#include "doorkit/session/kit_state.h"
#include "doorkit/session/terminal_probe.h"
#include "doorkit/testing/kit_testing.h"
#include "support/captured_kit.h"

namespace {
using namespace kram::doorkit;

std::int64_t g_now_ms = 0;

// A remote terminal whose bytes arrive in pieces, each a given time after the one before.
// Time moves only when the kit waits, so a run costs no real time.
class AnsweringLine : public Connection {
 public:
  struct Piece {
    std::int64_t due_ms;
    std::string bytes;
  };
  AnsweringLine(std::vector<Piece> pieces, bool hang_up_after)
      : pieces_(std::move(pieces)), hang_up_after_(hang_up_after) {}

  bool send(std::string_view) override { return true; }
  ReadStatus receive(std::string& keys, int timeout_ms) override {
    if (next_ == pieces_.size()) {
      if (hang_up_after_) return ReadStatus::HangUp;
      g_now_ms += std::max(timeout_ms, 0);
      return ReadStatus::Timeout;
    }
    const Piece& piece = pieces_[next_];
    if (piece.due_ms > g_now_ms + std::max(timeout_ms, 0)) {
      g_now_ms += std::max(timeout_ms, 0);
      return ReadStatus::Timeout;
    }
    g_now_ms = std::max(g_now_ms, piece.due_ms);
    keys += piece.bytes;
    ++next_;
    return ReadStatus::Data;
  }
  bool remote() const override { return true; }

 private:
  std::vector<Piece> pieces_;
  std::size_t next_ = 0;
  bool hang_up_after_;
};

bool holds_a_reply_start(std::string_view bytes) {
  if (bytes.find("\x1b[") != std::string_view::npos) return true;
  std::string upper(bytes);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper.find("RIP") != std::string::npos;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte: the drop file's emulation and whether the line hangs up once it has
  // said everything. Then pieces: a gap in 8 ms steps, a length, the bytes.
  const TerminalKind kind = static_cast<TerminalKind>(data[0] % 3);
  const bool hang_up_after = (data[0] & 0x80) != 0;
  std::vector<AnsweringLine::Piece> pieces;
  std::string everything;
  std::int64_t due = 0;
  for (std::size_t i = 1; i + 2 <= size;) {
    due += data[i] * 8;
    const std::size_t length = std::min<std::size_t>(data[i + 1], size - i - 2);
    const std::string bytes(reinterpret_cast<const char*>(data) + i + 2, length);
    pieces.push_back({due, bytes});
    everything += bytes;
    i += 2 + length;
  }

  g_now_ms = 0;
  ClockSource clock;
  clock.monotonic_ms = [] { return g_now_ms; };
  clock.sleep_ms = [](std::int64_t ms) { g_now_ms += ms; };
  clock.seconds = [] { return 1000000 + g_now_ms / 1000; };
  set_clock_for_test(&clock);
  reset_for_test();
  set_exit_hook([](int code) { throw kram::test::KitEnded{code}; });
  start_for_test(std::make_unique<AnsweringLine>(std::move(pieces), hang_up_after), kind);

  bool ended = false;
  try {
    kram::doorkit::kit_detect_terminal();
  } catch (const kram::test::KitEnded& end) {
    if (end.code != kram::doorkit::kExitCarrierLost) std::abort();
    ended = true;
  }
  const KitState& k = kit_state();
  // Two probes, each waiting no longer than its limit.
  if (g_now_ms > 2 * kProbeWaitMs) std::abort();
  if (!ended) {
    if (!k.in.keys.empty()) std::abort();
    const bool marked_here =
        (kind == TerminalKind::Plain) && (k.caller.ansi_marked || k.caller.rip_marked);
    if (marked_here && !holds_a_reply_start(everything)) std::abort();
    if (marked_here && k.out.encoder.kind() != TerminalKind::Ansi) std::abort();
    if (kind != TerminalKind::Plain && k.out.encoder.kind() != kind) std::abort();
  }
  reset_for_test();
  set_exit_hook(nullptr);
  set_clock_for_test(nullptr);
  return 0;
}
