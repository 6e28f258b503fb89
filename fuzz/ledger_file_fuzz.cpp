// The day's ledger as it lies on disk, whatever another node or a crash left in it: checking
// a visit must write exactly what the plan for those bytes says, at the place it says, and
// leave every other byte of the file as it was.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "doorkit/clock/clock.h"
#include "support/temp_dir.h"
#include "visit/play_ledger.h"

namespace {
std::string record_text(const kram::LedgerRecord& record) {
  const auto bytes = kram::encode_ledger_record(record);
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kram;
  if (size < 4) return 0;
  // Bytes 0-3: the node, whether the ledger is there, the day, the visits allowed per day
  // and the caller's name length; the rest is the name, then the ledger.
  const int node = data[0] & 1 ? 2 : 0;
  const bool file_there = (data[0] & 2) != 0;
  static int day = 1;
  day = 1 + data[1] % 31;
  const auto plays_per_day = static_cast<std::int16_t>(static_cast<std::int8_t>(data[2]));
  const std::string_view rest(reinterpret_cast<const char*>(data) + 4, size - 4);
  const std::string_view name = rest.substr(0, data[3] % 45);
  const std::string ledger(rest.substr(name.size()));

  test::TempDir dir;
  doorkit::ClockSource clock;
  clock.day_of_month = [] { return day; };
  doorkit::set_clock_for_test(&clock);
  const std::string path = dir.file("KRAM.DAT");
  if (file_there) test::write_file(path, ledger);

  const LedgerRecord current = make_ledger_record(name, day, 1);
  const LedgerUpdate plan =
      plan_ledger_visit(file_there ? ledger : std::string(), current, plays_per_day);
  const LedgerVerdict verdict =
      check_play_ledger(path, sharing_for_node(node), name, plays_per_day);
  const std::string after = test::read_file(path);

  std::string expected = file_there ? ledger : std::string();
  const auto at = static_cast<std::size_t>(plan.offset);
  switch (plan.write) {
    case LedgerUpdate::Write::None:
      break;
    case LedgerUpdate::Write::Restart:
      expected = record_text(current);
      break;
    case LedgerUpdate::Write::Append:
      expected = expected.substr(0, at) + record_text(current);
      break;
    case LedgerUpdate::Write::Update:
      expected.replace(at, kLedgerRecordSize, record_text(plan.record));
      break;
  }
  if ((verdict == LedgerVerdict::Allowed) != plan.allowed || after != expected) std::abort();
  doorkit::set_clock_for_test(nullptr);
  return 0;
}
