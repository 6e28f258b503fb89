// Bytes the kit sends for a scripted run of colour changes to an ANSI caller, against the
// fewest bytes that would do. The minimum is found on its own, by a shortest-path search over
// what each SGR parameter an ANSI-BBS terminal accepts (0, 1, 5, 30-37, 40-47) does to the
// attribute; one sequence per change, since two sequences in a row always cost more than one
// holding both parameter lists.
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "doorkit/kit.h"
#include "doorkit/line/connection.h"
#include "doorkit/session/kit_state.h"
#include "doorkit/testing/kit_testing.h"

namespace {

constexpr int kUnknown = 256;

struct Parameter {
  int code;
  int cost;  // its digits and the separator before it
};

std::vector<Parameter> parameters() {
  std::vector<Parameter> out{{0, 2}, {1, 2}, {5, 2}};
  for (int i = 0; i < 8; ++i) out.push_back({30 + i, 3});
  for (int i = 0; i < 8; ++i) out.push_back({40 + i, 3});
  return out;
}

int pc_colour(int ansi) {
  return ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2);
}

int apply(int attr, int code) {
  if (code == 0) return 7;
  if (attr == kUnknown) return kUnknown;  // only a reset makes an unknown attribute known
  if (code == 1) return attr | 8;
  if (code == 5) return attr | 0x80;
  if (code >= 30 && code <= 37) return (attr & ~7) | pc_colour(code - 30);
  return (attr & ~0x70) | (pc_colour(code - 40) << 4);
}

// Fewest bytes of one "ESC [ p;...;p m" that turns from into to (0 when they are equal).
int minimum_bytes(int from, int to) {
  if (from == to) return 0;
  static const std::vector<Parameter> params = parameters();
  std::array<int, 257> dist;
  dist.fill(1 << 30);
  std::array<bool, 257> done{};
  dist[static_cast<std::size_t>(from)] = 0;
  for (;;) {
    int best = -1;
    for (int s = 0; s <= 256; ++s) {
      if (!done[s] && (best < 0 || dist[s] < dist[best])) best = s;
    }
    if (best < 0 || dist[best] >= (1 << 30)) return -1;
    // Reaching to means the list so far is complete; "ESC [" and "m" add 3, less the
    // separator counted before the first parameter.
    if (best == to && best != from) return dist[best] + 3 - 1;
    done[best] = true;
    for (const Parameter& p : params) {
      const int next = apply(best, p.code);
      if (dist[best] + p.cost < dist[next]) dist[next] = dist[best] + p.cost;
    }
  }
}

// The module's own run of colours (key labels, prompts, separators, headings, the farewell's
// blinking red), then every attribute with a black or blue background in a scrambled order.
std::vector<int> script() {
  std::vector<int> out = {14, 12, 14, 12, 15, 12, 11,  12, 15, 12, 11, 11, 3, 11, 14, 3, 9, 14,
                          12, 15, 14, 7,  10, 7,  140, 11, 15, 8,  7,  12, 4, 12, 13, 5, 2, 10};
  std::uint32_t state = 12345;
  for (int i = 0; i < 400; ++i) {
    state = state * 22695477u + 1;
    const int fg = static_cast<int>((state >> 16) & 15);
    const int bg = ((state >> 24) & 7) == 0 ? 1 : 0;
    const int blink = ((state >> 28) & 7) == 0 ? 0x80 : 0;
    out.push_back(fg | (bg << 4) | blink);
  }
  return out;
}

}  // namespace

int main() {
  auto owned = std::make_unique<kram::doorkit::MemoryConnection>();
  kram::doorkit::MemoryConnection* line = owned.get();
  line->stay_connected();
  kram::doorkit::start_for_test(std::move(owned), kram::doorkit::TerminalKind::Ansi);

  const std::vector<int> changes = script();
  long sent = 0;
  long minimum = 0;
  int current = kUnknown;
  int changes_off_minimum = 0;
  for (int attr : changes) {
    kram::doorkit::kit_set_attribute(attr);
    kram::doorkit::kit_put_char('x');  // a cell shown in it, so every change counts
    kram::doorkit::flush_output();     // the kit holds output back until the next wait
    const std::string out = line->take_output();
    const long bytes = static_cast<long>(out.size()) - 1;
    const int least = minimum_bytes(current, attr);
    sent += bytes;
    minimum += least;
    if (bytes != least) ++changes_off_minimum;
    current = attr;
  }
  std::printf("colour changes: %zu\n", changes.size());
  std::printf("bytes sent: %ld   fewest possible: %ld   ratio: %.3f   goal: 1.000\n", sent, minimum,
              minimum ? static_cast<double>(sent) / static_cast<double>(minimum) : 0.0);
  std::printf("changes sent in more bytes than needed: %d\n", changes_off_minimum);
  return 0;
}
