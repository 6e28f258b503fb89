// The BBS builds the door's command line from its own settings, which a sysop may get wrong
// in any way: whatever the arguments, the node is the last node argument's, arguments that
// are not node arguments change nothing, asking for help or the version takes no node, and the
// program's folder is a folder.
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
  if (line.show_usage != arguments.empty()) std::abort();

  std::vector<std::string> more = arguments;
  more.push_back("X");
  more.insert(more.begin(), "/Q:12");
  const CommandLine padded = parse_command_line(more);
  if (padded.show_usage || padded.show_help != line.show_help ||
      padded.show_version != line.show_version || padded.node_number != line.node_number) {
    std::abort();
  }
  // Asked for help or the version, the program starts no visit and takes no node.
  const bool about_the_program = line.show_help || line.show_version;
  if (about_the_program && line.node_number != 0) std::abort();
  more.push_back("-n:7");
  if (parse_command_line(more).node_number != (about_the_program ? 0 : 7)) std::abort();

  const std::string dir = find_program_dir(argv0);
  if (dir.empty() || dir.back() != '/') std::abort();
  if (argv0.find('/') != std::string::npos && argv0.compare(0, dir.size(), dir) != 0) std::abort();
  return 0;
}
