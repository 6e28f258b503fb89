// The BBS builds the door's command line from its own settings, which a sysop may get wrong
// in any way: whatever the arguments, the node is the last node argument's, arguments that
// are not options change nothing but the warnings, asking for help, the version or the usage
// takes no node, and the program's folder is a folder.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "visit/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kram;
  // Arguments are separated by zero bytes, as the system hands them over; the first is argv[0].
  std::vector<std::string> argv;
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      argv.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  argv.push_back(current);
  const std::string argv0 = argv.front();
  const std::vector<std::string> arguments(argv.begin() + 1, argv.end());

  const CommandLine line = parse_command_line(arguments);
  if (line.show_usage != (arguments.empty() || !line.unknown_option.empty())) std::abort();

  // Arguments that are not options change nothing but the warnings.
  std::vector<std::string> more = arguments;
  more.push_back("X");
  more.insert(more.begin(), "Q:12");
  const CommandLine padded = parse_command_line(more);
  if ((padded.show_usage && line.unknown_option.empty()) || padded.show_help != line.show_help ||
      padded.show_version != line.show_version || padded.check != line.check ||
      padded.unknown_option != line.unknown_option || padded.node_number != line.node_number) {
    std::abort();
  }
  // Asked for help, the version or the usage, the program starts no visit and takes no node.
  const bool no_visit = line.show_help || line.show_version || !line.unknown_option.empty();
  if (no_visit && line.node_number != 0) std::abort();
  // A warning names an argument that was given.
  for (const CommandLineWarning& warning : line.warnings) {
    if (std::find(arguments.begin(), arguments.end(), warning.argument) == arguments.end()) {
      std::abort();
    }
  }
  more.push_back("-n:7");
  if (parse_command_line(more).node_number != (no_visit ? 0 : 7)) std::abort();

  const std::string dir = find_program_dir(argv0);
  if (dir.empty() || dir.back() != '/') std::abort();
  if (argv0.find('/') != std::string::npos && argv0.compare(0, dir.size(), dir) != 0) std::abort();
  return 0;
}
