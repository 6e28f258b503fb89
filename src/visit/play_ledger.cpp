#include "visit/play_ledger.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "doorkit/clock/clock.h"
#include "doorkit/kit.h"
#include "host/shared_file.h"
#include "port/files.h"

namespace kram {
namespace {

std::string_view as_bytes(const std::array<unsigned char, kLedgerRecordSize>& record) {
  return {reinterpret_cast<const char*>(record.data()), record.size()};
}

bool write_record_at(SharedFile& file, std::int64_t offset, const LedgerRecord& record) {
  const auto bytes = encode_ledger_record(record);
  return file.seek(offset, SEEK_SET) && file.write(as_bytes(bytes)) == bytes.size();
}

// The ledger held for the whole check. A missing ledger is first created by an open that
// never empties the file: nodes that all found it missing must not let a later creation wipe
// the record an earlier one has already written. Who comes first is then settled under the
// hold, where an empty ledger restarts like another day's. The look comes before the first
// open, since a failed open cannot tell a missing file from one held beyond the wait, and a
// file another node creates meanwhile must be held, not restarted.
port::Result<SharedFile> hold_ledger(const std::string& path, Sharing sharing) {
  if (port::path_missing(path)) {
    port::Result<SharedFile> created = shared_open_append(path, "ab", sharing);
    if (created) {
      shared_close(std::move(*created));
    } else if (created.error() == port::kFolderNotWritable) {
      return created.failure();  // no other try will make it
    }
  }
  return shared_open(path, "r+b", sharing);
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

port::Result<void> restart_ledger(const std::string& ledger_path, Sharing sharing,
                                  const LedgerRecord& current) {
  port::Result<SharedFile> file = shared_open_truncate(ledger_path, "wb", sharing);
  if (!file) return file.failure();
  write_record_at(*file, 0, current);
  shared_close(std::move(*file));
  return {};
}

LedgerVerdict check_play_ledger(const std::string& ledger_path, Sharing sharing,
                                std::string_view caller_name, std::int16_t plays_per_day) {
  const LedgerRecord current = make_ledger_record(caller_name, doorkit::clock_day_of_month(), 1);
  port::Result<SharedFile> file = hold_ledger(ledger_path, sharing);
  if (!file) {
    // A ledger held by another node beyond the wait is left alone: emptying it once that
    // node lets go would hand every player of the day their visits back. The visit goes on
    // uncounted. Only a ledger that is not there is made afresh.
    port::Failure failure = file.failure();
    std::string_view tried = "hold the play ledger";
    if (failure.error == port::kFolderNotWritable) {
      tried = "create the play ledger";
    } else if (port::path_missing(ledger_path)) {
      const port::Result<void> restarted = restart_ledger(ledger_path, sharing, current);
      if (restarted) return LedgerVerdict::Allowed;
      failure = restarted.failure();
      tried = "create the play ledger";
    }
    doorkit::kit_sysop_warning(ledger_path,
                               failed_open_problem(tried, ledger_path, failure, "door folder") +
                                   "; the visit is not counted");
    return LedgerVerdict::Allowed;
  }
  const LedgerUpdate update = plan_ledger_visit(read_to_end(*file), current, plays_per_day);
  apply_update(*file, update, current);
  shared_close(std::move(*file));
  return update.allowed ? LedgerVerdict::Allowed : LedgerVerdict::UsedUp;
}

}  // namespace kram
