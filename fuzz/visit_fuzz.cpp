// A whole visit in this process, on a memory line, from the command line to the kit's end,
// with whatever the caller's side sends: keys one by one as prompts ask for them, a burst
// typed ahead, and on a telnet line the raw bytes with commands and line ends in them. The
// visit must end through the kit, and the files it hands back to the host must stay whole:
// note files in whole records, the ledger in whole records, news in item pairs and only when
// the shop posts news, the player information untouched.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "doorkit/clock/clock.h"
#include "doorkit/line/telnet_decoder.h"
#include "doorkit/session/terminal_probe.h"
#include "doorkit/terminal/terminal_encoder.h"
#include "host/ledger_record.h"
#include "host/news.h"
#include "host/note_record.h"
#include "host/player_info.h"
#include "shop/catalogue.h"
#include "support/captured_kit.h"
#include "support/temp_dir.h"
#include "visit/visit_flow.h"

namespace {
std::int64_t g_now_ms = 0;

std::size_t count(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++n;
  }
  return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kram;
  if (size < 5) return 0;
  // Byte 0: the node, the terminal, news on or off, a telnet line or a plain one, RIP
  // graphics, the in-heat item listed. Byte 1: the caller's bones, the price factor, the
  // host's version, the jump flag. Byte 2: whether the caller stays on the line once the bytes
  // are used up (the visit then ends on the time limit), and how many of the bytes are typed
  // ahead at once. Byte 3: which of the nine kinds of goods the caller holds; byte 4: how many
  // of each, a caller's remote line or the console, whether the caller's terminal answers the
  // probes, and the in-heat state.
  const int node = (data[0] & 3) == 0 ? 0 : (data[0] & 3) + 1;
  const auto kind = static_cast<doorkit::TerminalKind>((data[0] >> 2) % 3);
  const bool news = (data[0] & 0x10) != 0;
  const bool telnet = (data[0] & 0x20) != 0;
  static const char* const kBones[] = {"5000", "0", "1", "-5", "2147483647", "99999", "37", "x"};
  static const char* const kFactors[] = {"1", "0.5", "2.02", "-3", "x", "100", "0", "1e9"};
  static const char* const kCounts[] = {"2", "1", "32767", "-1", "-32768", "9", "x", "100"};
  std::string sent(reinterpret_cast<const char*>(data) + 5, size - 5);
  if (telnet) {
    doorkit::TelnetDecoder decoder;
    std::string keys;
    decoder.feed(sent, keys);
    sent = keys;
  }
  const std::string ahead = sent.substr(0, std::min<std::size_t>(data[2] >> 1, sent.size()));
  const std::string keys = sent.substr(ahead.size());

  std::vector<std::string> lines(40, "0");
  lines[1] = "3";
  lines[2] = kFactors[(data[1] >> 3) % 8];
  lines[3] = data[0] & 0x80 ? "1" : "0";
  lines[4] = lines[5] = "Rex";
  lines[6] = data[0] & 0x40 ? "2" : "0";
  lines[7] = kBones[data[1] % 8];
  for (std::size_t slot = 0; slot < kHoldingsLine.size(); ++slot) {
    if ((data[3] >> (slot % 8)) & 1) lines[kHoldingsLine[slot]] = kCounts[(data[4] + slot) % 8];
  }
  lines[kInfoHeatState] = std::to_string(data[4] >> 6);
  lines[38] = data[1] & 0x40 ? "2.02" : "2.00";
  lines[39] = data[1] & 0x80 ? "1" : "0";
  std::string info;
  for (std::size_t n = 1; n < lines.size(); ++n) info += lines[n] + "\r\n";

  test::TempDir dir;
  const std::string info_name = "INFO." + std::to_string(node);
  test::write_file(dir.file("KRAM.CFG"), dir.path() + "\r\n4\r\n" + (news ? "1" : "0") + "\r\n");
  test::write_file(dir.file(info_name), info);

  g_now_ms = 0;
  doorkit::ClockSource clock;
  clock.monotonic_ms = [] { return g_now_ms; };
  clock.sleep_ms = [](std::int64_t ms) { g_now_ms += ms; };
  clock.seconds = [] { return 1700000000 + g_now_ms / 1000; };
  clock.day_of_month = [] { return 24; };
  doorkit::set_clock_for_test(&clock);

  int code = -1;
  {
    test::CapturedKit kit(keys, kind, "Rex");
    kit.line().set_remote((data[4] & 0x08) != 0);
    if (data[4] & 0x10) kit.line().answer(doorkit::kAnsiProbe, "\x1b[24;80R", 40);
    if (data[4] & 0x20) kit.line().answer(doorkit::kRipProbe, "RIPSCRIP015410", 40);
    kit.line().type_ahead(ahead);
    if (data[2] & 1) kit.stay_connected();
    std::string argv0 = dir.file("kram"), argument = "/N:" + std::to_string(node);
    char* argv[] = {argv0.data(), argument.data(), nullptr};
    try {
      run_visit(2, argv);
    } catch (const test::KitEnded& end) {
      code = end.code;
    }
  }
  // The visit ends through the kit: done, the caller gone when the keys run out, or the
  // caller's time used up by one who stays.
  if (code != 0 && code != 2 && !(code == 3 && (data[2] & 1))) std::abort();

  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    const std::string bytes = test::read_file(entry.path().string());
    if (name.rfind("NOTE.", 0) == 0 && bytes.size() % kNoteRecordSize != 0) std::abort();
    if (name == "KRAM.DAT" && bytes.size() % kLedgerRecordSize != 0) std::abort();
    if (name == "KNL.NWS" &&
        (!news || count(bytes, "\r\n") != 2 * count(bytes, std::string(kNewsRule)))) {
      std::abort();
    }
    if (name == info_name && bytes != info) std::abort();
  }
  doorkit::set_clock_for_test(nullptr);
  return 0;
}
