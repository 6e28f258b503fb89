// One visit from the command line to the kit's exit.
#pragma once

namespace kram {

// Returns the exit code of the console phase; the door phase ends through kit_finish.
int run_visit(int argc, char** argv);

}  // namespace kram
