// The system's own readings behind the kit's clock, one implementation per system.
#pragma once

#include <cstdint>
#include <ctime>

namespace kram::doorkit {

std::int64_t system_seconds();  // calendar time in whole seconds
// The local date and time of a calendar second; false when the system cannot tell.
bool local_time(std::int64_t seconds, std::tm& out);
int system_day_of_month();           // by the local time
std::int64_t system_monotonic_ms();  // never set back
// Sleeps ms milliseconds, all of them though signals come in; 0 or less gives up the processor.
void system_sleep_ms(std::int64_t ms);

}  // namespace kram::doorkit
