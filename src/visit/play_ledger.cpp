#include "visit/play_ledger.h"

// Placeholder until the play ledger lands.
namespace kram {
LedgerRecord make_ledger_record(std::string_view, int, int) { return {}; }
std::array<unsigned char, kLedgerRecordSize> encode_ledger_record(const LedgerRecord&) {
  return {};
}
LedgerRecord decode_ledger_record(const unsigned char*) { return {}; }
bool ledger_names_match(const LedgerRecord&, const LedgerRecord&) { return false; }
int check_play_ledger() { return 0; }
void restart_ledger(SharedFile&, const LedgerRecord&) {}
int find_ledger_record(SharedFile&, const LedgerRecord&, int) { return 0; }
void append_ledger_record(SharedFile&, const LedgerRecord&) {}
}  // namespace kram
