// The RIPscrip banner scene sent once at start-up; the visit decides from the host's
// graphics mode whether the caller gets it.
#pragma once

#include <string_view>

namespace kram {

void show_rip_scene(std::string_view title);

}  // namespace kram
