// The play ledger's 41-byte records (KRAM.DAT) and what one visit does to a ledger, decided
// from its bytes alone. The layout lives here; the program and kram-inspect share it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kram {

inline constexpr std::size_t kLedgerRecordSize = 41;
inline constexpr std::size_t kLedgerNameSize = 37;  // at most 36 characters, zero-filled

struct LedgerRecord {
  std::array<char, kLedgerNameSize> player_name{};
  std::int16_t day_of_month = 0;
  std::int16_t plays_today = 0;
};

// The name cut at 36 characters (or at a NUL byte), the rest of the field zero.
LedgerRecord make_ledger_record(std::string_view name, int day_of_month, int plays);
std::array<unsigned char, kLedgerRecordSize> encode_ledger_record(const LedgerRecord& record);
LedgerRecord decode_ledger_record(const unsigned char* bytes);  // kLedgerRecordSize bytes
// Names compared whole, without regard to the case of a to z.
bool ledger_names_match(const LedgerRecord& a, const LedgerRecord& b);

// The first whole record of the ledger's bytes from `from` on (counting from 1) whose name
// matches the current record's, or 0. A torn last record is not compared.
int find_ledger_record(std::string_view ledger, const LedgerRecord& current, int from);

// What one visit does to the ledger, decided from the bytes it holds while it is held.
struct LedgerUpdate {
  enum class Write {
    None,     // the day's visits are used up: the file stays as it is
    Restart,  // another day's (or an empty) ledger: the current record becomes its only one
    Append,   // the caller's first visit today: the current record goes at `offset`
    Update,   // a later visit: `record` (the stored one, counted) is written back at `offset`
  };
  Write write = Write::None;
  std::int64_t offset = 0;  // Append: the last whole-record boundary, cutting a torn tail
  LedgerRecord record;
  bool allowed = true;  // false: the day's visits are used up
};
LedgerUpdate plan_ledger_visit(std::string_view ledger, const LedgerRecord& current,
                               std::int16_t plays_per_day);

}  // namespace kram
