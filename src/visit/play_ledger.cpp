#include "visit/play_ledger.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "doorkit/clock.h"
#include "host/shared_file.h"
#include "doorkit/kit.h"
#include "visit/visit_state.h"

namespace kram {
namespace {

constexpr std::size_t kDayOffset = 37;
constexpr std::size_t kPlaysOffset = 39;

char fold_letter(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::int16_t read_le16(const unsigned char* bytes) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

void write_le16(unsigned char* bytes, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  bytes[0] = static_cast<unsigned char>(bits & 0xff);
  bytes[1] = static_cast<unsigned char>(bits >> 8);
}

const unsigned char* record_bytes(std::string_view ledger, std::size_t number) {
  return reinterpret_cast<const unsigned char*>(ledger.data()) + (number - 1) * kLedgerRecordSize;
}

std::string_view as_bytes(const std::array<unsigned char, kLedgerRecordSize>& record) {
  return {reinterpret_cast<const char*>(record.data()), record.size()};
}

bool write_record_at(SharedFile& file, std::int64_t offset, const LedgerRecord& record) {
  const auto bytes = encode_ledger_record(record);
  return file.seek(offset, SEEK_SET) && file.write(as_bytes(bytes)) == bytes.size();
}

std::string read_all(SharedFile& file) {
  std::string bytes;
  char chunk[4096];
  for (std::size_t got; (got = file.read(chunk, sizeof chunk)) > 0;) bytes.append(chunk, got);
  return bytes;
}

bool file_missing(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) != 0 && errno == ENOENT;
}

// The ledger held for the whole check. A missing ledger is first created by an open that
// never empties the file: nodes that all found it missing must not let a later creation wipe
// the record an earlier one has already written. Who comes first is then settled under the
// hold, where an empty ledger restarts like another day's. The look comes before the first
// open, since a failed open cannot tell a missing file from one held beyond the wait, and a
// file another node creates meanwhile must be held, not restarted.
std::optional<SharedFile> hold_ledger(const std::string& path) {
  if (file_missing(path)) {
    if (std::optional<SharedFile> created = shared_open_append(path, "ab")) {
      shared_close(std::move(*created));
    }
  }
  return shared_open(path, "r+b");
}

void apply_update(SharedFile& file, const LedgerUpdate& update, const LedgerRecord& current) {
  switch (update.write) {
    case LedgerUpdate::Write::None:
      break;
    case LedgerUpdate::Write::Restart:
      // Emptied first: a crash between the two steps leaves an empty ledger, which the next
      // visit restarts, rather than old records behind today's first one.
      if (file.truncate(0)) write_record_at(file, 0, current);
      break;
    case LedgerUpdate::Write::Append:
      // A torn tail is shorter than a record, so the record written at the boundary covers it.
      write_record_at(file, update.offset, current);
      break;
    case LedgerUpdate::Write::Update:
      write_record_at(file, update.offset, update.record);
      break;
  }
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
    if (fold_letter(a.player_name[i]) != fold_letter(b.player_name[i])) return false;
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
    update.offset =
        static_cast<std::int64_t>(ledger.size() / kLedgerRecordSize * kLedgerRecordSize);
    return update;
  }
  update.record = decode_ledger_record(record_bytes(ledger, static_cast<std::size_t>(found)));
  // plays_per_day is 16-bit as well, so a count at the 16-bit top is always refused here.
  if (update.record.plays_today >= plays_per_day) {
    update.result = 1;
    return update;
  }
  ++update.record.plays_today;
  update.write = LedgerUpdate::Write::Update;
  update.offset = static_cast<std::int64_t>((found - 1) * kLedgerRecordSize);
  return update;
}

void restart_ledger(const LedgerRecord& current) {
  std::optional<SharedFile> file = shared_open_truncate(visit_state().ledger_path, "wb");
  if (!file) return;
  write_record_at(*file, 0, current);
  shared_close(std::move(*file));
}

int check_play_ledger() {
  const VisitState& v = visit_state();
  const LedgerRecord current =
      make_ledger_record(kit_caller_name(), doorkit::clock_day_of_month(), 1);
  std::optional<SharedFile> file = hold_ledger(v.ledger_path);
  if (!file) {
    // A ledger held by another node beyond the wait is left alone: emptying it once that
    // node lets go would hand every player of the day their visits back. The visit goes on
    // uncounted. Only a ledger that is not there is made afresh.
    if (file_missing(v.ledger_path)) restart_ledger(current);
    return 0;
  }
  const LedgerUpdate update = plan_ledger_visit(read_all(*file), current, v.plays_per_day);
  apply_update(*file, update, current);
  shared_close(std::move(*file));
  return update.result;
}

}  // namespace kram
