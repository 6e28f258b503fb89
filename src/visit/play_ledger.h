// KRAM.DAT beside the program: one day's visits per player, counted at each visit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/host_files.h"
#include "host/ledger_record.h"
#include "port/result.h"

namespace kram {

enum class LedgerVerdict { Allowed, UsedUp };

// Allowed: the caller may play, and the visit is counted; UsedUp: the day's visits are used
// up. The ledger is held from its first read to its last write, so nodes checking at once
// never undo each other. A ledger that cannot be held or made is a warning, and the visit
// goes on uncounted; one the door folder refuses to make is given up at once, not waited for. Write
// failures: records are written whole at record boundaries; a short append leaves a torn tail that
// the next append covers, and a failed rewrite leaves the count as it was (the visit goes on
// uncounted).
LedgerVerdict check_play_ledger(const std::string& ledger_path, Sharing sharing,
                                std::string_view caller_name, std::int16_t plays_per_day);
// Creates KRAM.DAT anew (or empties it) with the current record as its only record; used
// when the ledger cannot be held for the check.
port::Result<void> restart_ledger(const std::string& ledger_path, Sharing sharing,
                                  const LedgerRecord& current);

}  // namespace kram
