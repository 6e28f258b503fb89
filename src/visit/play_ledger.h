// KRAM.DAT beside the program: 41-byte records of one day's visits per player.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kram {

class SharedFile;

inline constexpr std::size_t kLedgerRecordSize = 41;
inline constexpr std::size_t kLedgerNameSize = 37;  // at most 36 characters, zero-filled

struct LedgerRecord {
  std::array<char, kLedgerNameSize> player_name{};
  std::int16_t day_of_month = 0;
  std::int16_t plays_today = 0;
};

LedgerRecord make_ledger_record(std::string_view name, int day_of_month, int plays);
std::array<unsigned char, kLedgerRecordSize> encode_ledger_record(const LedgerRecord& record);
LedgerRecord decode_ledger_record(const unsigned char* bytes);
// Names compared whole, without regard to the case of a to z.
bool ledger_names_match(const LedgerRecord& a, const LedgerRecord& b);

// 0: the caller may play, the visit counted; 1: the day's visits are used up.
int check_play_ledger();
void restart_ledger(SharedFile& file, const LedgerRecord& current);
// The first record from `from` on (counting from 1) whose name matches, or 0.
int find_ledger_record(SharedFile& file, const LedgerRecord& current, int from);
void append_ledger_record(SharedFile& file, const LedgerRecord& current);

}  // namespace kram
