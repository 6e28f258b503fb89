/*
 * Pure functions that turn parsed settings into a decision or a sentence: none prints, opens a
 * file or tests a socket, so the caller supplies what it found, such as socket_usable. The node
 * warning resolves its folder through the same fallback that the drop file search uses.
 */
#include "doorkit/session/start_check.h"

#include "port/paths.h"

namespace kram::doorkit {

std::string drop_folder(const DoorConfig& config) {
  return config.bbs_dir.empty() ? "." : config.bbs_dir;
}

// The order decides: Connection stdio wins even over a drop file that says Local, and a Telnet
// line without a usable socket falls through to Stdio.
LineChoice choose_line(const DoorConfig& config, const DropInfo& drop, bool socket_usable) {
  if (config.connection_stdio) return LineChoice::Stdio;
  if (drop.line == LineKind::Local) return LineChoice::Console;
  if (drop.line == LineKind::Telnet && socket_usable) return LineChoice::Socket;
  // No usable socket (some BBSes write -1 for doors they connect through standard input
  // and output), or a serial line, which reaches a door only that way.
  return LineChoice::Stdio;
}

std::string_view line_choice_name(LineChoice choice) {
  switch (choice) {
    case LineChoice::Stdio:
      return "standard input and output";
    case LineChoice::Console:
      return "console";
    case LineChoice::Socket:
      return "telnet socket";
  }
  // Reached only by a value outside the enumerators; it matches choose_line's own fallback.
  return "standard input and output";
}

std::string unknown_keyword_problem(const DoorConfigLine& line) {
  return line.keyword + " is not a keyword the door knows (did you mean " + line.nearest +
         "?); the line is ignored";
}

std::string other_node_problem(const DropFile& drop, int node, const DoorConfig& config,
                               const std::string& config_full_path) {
  return "the drop file " + drop.path + " is for node " + std::to_string(drop.info.node) +
         ", but this visit runs on node " + std::to_string(node) + ": BBSDir in " +
         config_full_path + " names " + port::full_path(drop_folder(config)) +
         "; name the folder the BBS writes node " + std::to_string(node) + "'s drop file to";
}

}  // namespace kram::doorkit
