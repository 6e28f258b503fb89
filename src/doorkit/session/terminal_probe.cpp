#include "doorkit/session/terminal_probe.h"

#include <algorithm>
#include <string>

#include "doorkit/clock/clock.h"
#include "doorkit/session/kit_state.h"
#include "doorkit/session/supervision.h"
#include "doorkit/text/letter_case.h"

namespace kram::doorkit {
namespace {

constexpr int kQuietGapMs = 30;
// What is kept of the bytes received while a probe waits: before the reply's start only a
// tail that may hold its first bytes, from the start on no more than any reply is long. Keys
// typed ahead by the megabyte are dropped as they come, not gathered and searched again and
// again.
constexpr std::size_t kStartTail = 2;  // the longest reply start ("rip") less one
constexpr std::size_t kReplyMost = 32;

std::size_t find_ansi_reply(const std::string& got) {
  return got.find("\x1b[");
}

std::size_t find_rip_reply(const std::string& got) {
  return fold_case(got).find("rip");
}

// The whole reply is in: "ESC [ row ; col R", or "RIPSCRIP" and its six digits.
bool ansi_complete(const std::string& got, std::size_t at) {
  return got.find('R', at + 2) != std::string::npos;
}
bool rip_complete(const std::string& got, std::size_t at) {
  return got.size() >= at + 14;
}

void keep_window(std::string& got, std::size_t (*find)(const std::string&)) {
  const std::size_t at = find(got);
  if (at == std::string::npos) {
    if (got.size() > kStartTail) got.erase(0, got.size() - kStartTail);
    return;
  }
  got.erase(0, at);
  if (got.size() > kReplyMost) got.resize(kReplyMost);
}

// Sends the probe and waits up to kProbeWaitMs for its answer. Once the answer begins, the
// rest of it is awaited briefly so that none of it is left to be taken for keys.
bool probe(std::string_view request, std::size_t (*find)(const std::string&),
           bool (*complete)(const std::string&, std::size_t)) {
  KitState& k = kit_state();
  discard_input();
  send_raw(request);
  const std::int64_t deadline = clock_monotonic_ms() + kProbeWaitMs;
  std::string got;
  bool found = false;
  for (;;) {
    const std::size_t at = find(got);
    if (at != std::string::npos) {
      found = true;
      if (complete(got, at)) break;
    }
    const std::int64_t left = deadline - clock_monotonic_ms();
    if (left <= 0) break;
    const std::size_t before = got.size();
    const int wait = static_cast<int>(std::min<std::int64_t>(left, found ? kQuietGapMs : 20));
    receive_raw(got, wait);
    const bool quiet = got.size() == before;
    keep_window(got, find);
    // A caller who does not answer must not keep a signal waiting for the whole probe: it is
    // answered within one slice of the wait, as every other wait of the kit answers it.
    end_if_signalled();
    if (k.in.input_ended || k.out.line_dead) supervision_pass(0);  // the caller has gone
    if (found && quiet) break;
  }
  discard_input();
  return found;
}

}  // namespace

void detect_terminal() {
  KitState& k = kit_state();
  if (!k.line) return;
  if (!k.line->remote()) {
    // The console counts as ANSI; a drop file that put the console on the line keeps the
    // emulation it gave.
    k.caller.ansi_marked = true;
    return;
  }
  // The door asks the terminal; the caller has nothing to answer meanwhile. A probe that ends
  // the program does so without coming back here.
  begin_own_wait();
  if (!k.caller.ansi_marked && probe(kAnsiProbe, find_ansi_reply, ansi_complete)) {
    k.caller.ansi_marked = true;
  }
  if (!k.caller.rip_marked && probe(kRipProbe, find_rip_reply, rip_complete)) {
    k.caller.rip_marked = true;
  }
  end_own_wait();
  if ((k.caller.ansi_marked || k.caller.rip_marked) &&
      k.out.encoder.kind() == TerminalKind::Plain) {
    k.out.encoder.set_kind(TerminalKind::Ansi);
  }
}

}  // namespace kram::doorkit
