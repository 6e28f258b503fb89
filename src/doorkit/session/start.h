// Starting the kit from its settings: the door configuration and the drop file in node mode,
// the caller's line chosen from them, the sysop's local screen; the local console and the
// caller's name in local mode.
#pragma once

namespace kram::doorkit {

// Starts the kit once; a door configuration or drop file that cannot be read ends the
// program (exit codes 7 and 5), the caller shown the kit's one message for both.
void start_kit();

}  // namespace kram::doorkit
