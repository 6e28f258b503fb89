// The system's clocks and its one way to sleep. The kit's own clock (doorkit/clock/clock.h)
// reads these unless a test has set another.
#pragma once

#include <cstdint>
#include <ctime>

namespace kram::port {

std::int64_t system_seconds();  // calendar time in whole seconds
// The local date and time of a calendar second; false when the system cannot tell.
bool local_time(std::int64_t seconds, std::tm& out);
int system_day_of_month();           // by the local time; 1 when it cannot be told
std::int64_t system_monotonic_ms();  // never set back
// Sleeps ms milliseconds, all of them though signals come in; 0 or less gives up the processor.
void system_sleep_ms(std::int64_t ms);

}  // namespace kram::port
