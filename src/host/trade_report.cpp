#include "host/trade_report.h"

// Placeholder until the trade report lands.
namespace kram {
void report_trade(int, std::int32_t, int, std::string_view) {}
std::string make_change_code(int, std::int32_t, int) { return {}; }
std::string note_heading() { return {}; }
}  // namespace kram
