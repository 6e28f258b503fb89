// The RIPscrip banner scene sent once at start-up to callers whose host graphics mode is RIP.
#pragma once

#include <string_view>

namespace kram {

void show_rip_scene(std::string_view title);

}  // namespace kram
