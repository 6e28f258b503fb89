// The boxed title that opens every visit and the farewell that closes it, and the RIP banner
// before the title for callers whose host graphics mode is RIP.
#pragma once

#include "host/host_files.h"

namespace kram {

// The RIP scene, only when line 6 of the player information file says RIP. The host's
// setting decides, not the kit's probe: the host game knows what its caller chose.
void show_start_rip_scene(const HostFiles& files);

void show_title_screen();
void show_farewell_screen();

}  // namespace kram
