/*
 * Converts ledger records to and from their 41-byte stored form, and decides what one visit does
 * to the ledger without touching a file. plan_ledger_visit checks the day on the first record,
 * looks the caller up by name, then returns a restart, an append, an update or a refusal. The
 * offsets it returns hold only for the bytes it was given.
 */
#include "host/ledger_record.h"

#include "doorkit/text/letter_case.h"
#include "host/le16.h"

namespace kram {
namespace {

constexpr std::size_t kDayOffset = 37;
constexpr std::size_t kPlaysOffset = 39;

// Records count from 1, so number must be at least 1 and the record must lie whole inside ledger;
// neither is checked here.
const unsigned char* record_bytes(std::string_view ledger, std::size_t number) {
  return reinterpret_cast<const unsigned char*>(ledger.data()) + (number - 1) * kLedgerRecordSize;
}

}  // namespace

LedgerRecord make_ledger_record(std::string_view name, int day_of_month, int plays) {
  LedgerRecord record;
  for (std::size_t i = 0; i < name.size() && i + 1 < kLedgerNameSize && name[i] != '\0'; ++i) {
    record.player_name[i] = name[i];
  }
  record.day_of_month = static_cast<std::int16_t>(day_of_month);
  record.plays_today = static_cast<std::int16_t>(plays);
  return record;
}

std::array<unsigned char, kLedgerRecordSize> encode_ledger_record(const LedgerRecord& record) {
  std::array<unsigned char, kLedgerRecordSize> bytes{};
  for (std::size_t i = 0; i < kLedgerNameSize; ++i) {
    bytes[i] = static_cast<unsigned char>(record.player_name[i]);
  }
  write_le16(bytes.data() + kDayOffset, record.day_of_month);
  write_le16(bytes.data() + kPlaysOffset, record.plays_today);
  return bytes;
}

LedgerRecord decode_ledger_record(const unsigned char* bytes) {
  LedgerRecord record;
  for (std::size_t i = 0; i < kLedgerNameSize; ++i) {
    record.player_name[i] = static_cast<char>(bytes[i]);
  }
  record.day_of_month = read_le16(bytes + kDayOffset);
  record.plays_today = read_le16(bytes + kPlaysOffset);
  return record;
}

bool ledger_names_match(const LedgerRecord& a, const LedgerRecord& b) {
  for (std::size_t i = 0; i < kLedgerNameSize; ++i) {
    if (doorkit::fold_case(a.player_name[i]) != doorkit::fold_case(b.player_name[i])) return false;
    // Whatever follows the terminator in either field is left out of the comparison.
    if (a.player_name[i] == '\0') return true;
  }
  return true;
}

int find_ledger_record(std::string_view ledger, const LedgerRecord& current, int from) {
  const std::size_t whole = ledger.size() / kLedgerRecordSize;
  for (std::size_t n = from < 1 ? 1 : static_cast<std::size_t>(from); n <= whole; ++n) {
    if (ledger_names_match(decode_ledger_record(record_bytes(ledger, n)), current)) {
      return static_cast<int>(n);
    }
  }
  return 0;
}

// The first record's day stands for the whole ledger, since the first visit of another day
// restarts the file. A restart leaves offset at 0 and record at its defaults.
LedgerUpdate plan_ledger_visit(std::string_view ledger, const LedgerRecord& current,
                               std::int16_t plays_per_day) {
  LedgerUpdate update;
  // An empty ledger, or one too short to hold a whole first record, counts as another day's.
  if (ledger.size() < kLedgerRecordSize ||
      decode_ledger_record(record_bytes(ledger, 1)).day_of_month != current.day_of_month) {
    update.write = LedgerUpdate::Write::Restart;
    return update;
  }
  const int found = find_ledger_record(ledger, current, 1);
  if (found == 0) {
    update.write = LedgerUpdate::Write::Append;
    // Integer division drops a torn tail: 100 bytes hold two whole records, so the offset is 82
    // and the last 18 bytes are given up.
    update.offset =
        static_cast<std::int64_t>(ledger.size() / kLedgerRecordSize * kLedgerRecordSize);
    return update;
  }
  update.record = decode_ledger_record(record_bytes(ledger, static_cast<std::size_t>(found)));
  // plays_per_day is 16-bit as well, so a count at the 16-bit top is always refused here.
  if (update.record.plays_today >= plays_per_day) {
    update.allowed = false;
    return update;
  }
  // With plays_per_day at 3, a stored 2 goes back as 3, and a stored 3 was refused above.
  ++update.record.plays_today;
  update.write = LedgerUpdate::Write::Update;
  update.offset = static_cast<std::int64_t>((found - 1) * kLedgerRecordSize);
  return update;
}

}  // namespace kram
