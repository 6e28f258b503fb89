// The command line: KRAM.EXE /N:n, and the program's own folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kram {

struct CommandLine {
  bool show_usage = false;  // no arguments at all
  std::int16_t node_number = 0;
};

CommandLine parse_command_line(const std::vector<std::string>& arguments);
// The usage text on the local console (standard output).
void show_usage();
// A text and one line end on the local console before the kit starts, every line feed
// written as CR LF.
void console_line(std::string_view text);

// The folder part of argv[0] when it holds a '/', else the folder of the running executable;
// always ends with '/'.
std::string find_program_dir(std::string_view argv0);

}  // namespace kram
