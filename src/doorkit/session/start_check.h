// What the kit's start makes of the door configuration and the drop file, worded for the
// sysop: the warnings of a visit and the set-up check (kram --check) both take it from here,
// so they can never disagree.
#pragma once

#include <string>
#include <string_view>

#include "doorkit/bbs_files/door_config.h"
#include "doorkit/bbs_files/drop_file.h"

namespace kram::doorkit {

// The folder the drop file is looked for in: BBSDir, else the working folder.
std::string drop_folder(const DoorConfig& config);

// The caller's line the kit takes: "Connection stdio" first, then what the drop file says;
// a telnet socket only when its handle is one (socket_usable).
enum class LineChoice { Stdio, Console, Socket };
LineChoice choose_line(const DoorConfig& config, const DropInfo& drop, bool socket_usable);
std::string_view line_choice_name(LineChoice choice);

// An unknown keyword, with the known one it is likest.
std::string unknown_keyword_problem(const DoorConfigLine& line);
// A drop file that names another node than the visit's.
std::string other_node_problem(const DropFile& drop, int node, const DoorConfig& config,
                               const std::string& config_full_path);

}  // namespace kram::doorkit
