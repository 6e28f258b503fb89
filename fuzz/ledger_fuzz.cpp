// The ledger's bytes come from disk, left by other nodes or torn by a crash: deciding a visit
// from any of them must stay inside the buffer and give a write that keeps records aligned.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/ledger_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kram;
  if (size < 3) return 0;
  // The first bytes choose the limit, the day and the caller's name length; the rest is both
  // the caller's name and the ledger.
  const auto plays_per_day = static_cast<std::int16_t>(static_cast<std::int8_t>(data[0]));
  const int day = data[1] % 33;
  const std::size_t name_length = data[2] % 45;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
  const std::string_view name = rest.substr(0, name_length);
  const std::string_view ledger = rest.substr(name.size());

  const LedgerRecord current = make_ledger_record(name, day, 1);
  if (current.player_name[kLedgerNameSize - 1] != '\0') std::abort();
  const auto bytes = encode_ledger_record(current);
  const LedgerRecord again = decode_ledger_record(bytes.data());
  if (!ledger_names_match(current, again) || again.day_of_month != current.day_of_month) {
    std::abort();
  }

  const std::int64_t whole = static_cast<std::int64_t>(ledger.size() / kLedgerRecordSize);
  const int found = find_ledger_record(ledger, current, 1);
  if (found < 0 || found > whole) std::abort();

  const LedgerUpdate update = plan_ledger_visit(ledger, current, plays_per_day);
  const std::int64_t boundary = whole * static_cast<std::int64_t>(kLedgerRecordSize);
  switch (update.write) {
    case LedgerUpdate::Write::None:
      if (update.allowed || found == 0) std::abort();
      break;
    case LedgerUpdate::Write::Restart:
      if (!update.allowed) std::abort();
      break;
    case LedgerUpdate::Write::Append:
      if (!update.allowed || found != 0 || update.offset != boundary) std::abort();
      break;
    case LedgerUpdate::Write::Update:
      if (!update.allowed || found == 0 ||
          update.offset != (found - 1) * static_cast<std::int64_t>(kLedgerRecordSize) ||
          update.offset + static_cast<std::int64_t>(kLedgerRecordSize) > boundary ||
          !ledger_names_match(update.record, current)) {
        std::abort();
      }
      break;
  }
  return 0;
}
