// kram --check /N:<node>: every start-up step a visit on the node would run, without a caller
// and without changing any file, each step a line on standard output with what the door takes
// from it or what is wrong and how to mend it. It reads with the visit's own readers, so it
// can never disagree with a visit.
#pragma once

#include <string_view>

#include "visit/command_line.h"

namespace kram {

// The exit code: 0 when every line is ok, so a visit would run as set up; 1 otherwise.
int run_set_up_check(const CommandLine& command, std::string_view argv0);

}  // namespace kram
