// The command line: KRAM.EXE /N:n, and the program's own folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kram {

struct CommandLine {
  bool show_usage = false;    // no arguments at all
  bool show_help = false;     // --help or -h: the usage text and where the guide is
  bool show_version = false;  // --version
  std::int16_t node_number = 0;
};

CommandLine parse_command_line(const std::vector<std::string>& arguments);
// The usage text on the local console (standard output).
void show_usage();
// The usage text, then where the full guide is.
void show_help();
// "kram 1.01"
void show_version();
// A text and one line end on the local console before the kit starts, every line feed
// written as CR LF.
void console_line(std::string_view text);

// The folder part of argv[0] when it holds a '/', else the folder of the running executable;
// always ends with '/'.
std::string find_program_dir(std::string_view argv0);

}  // namespace kram
