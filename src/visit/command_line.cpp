#include "visit/command_line.h"

// Placeholder until the command line lands.
namespace kram {
CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine line;
  line.show_usage = arguments.empty();
  return line;
}
void show_usage() {}
std::string find_program_dir(std::string_view) { return "./"; }
}  // namespace kram
