// The report of every completed trade to the host game: news item, note record and the
// trade shown to the caller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kram {

void report_trade(int kind, std::int32_t count, int direction, std::string_view verb);
std::string make_change_code(int kind, std::int32_t count, int direction);
std::string note_heading();

}  // namespace kram
