// The command line: KRAM.EXE /N:n, and the program's own folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kram {

// A mistake of the command line the visit goes on with, as the door has always gone on.
struct CommandLineWarning {
  std::string argument;  // the argument it is about
  std::string text;      // what the sysop is told
};

struct CommandLine {
  bool show_usage = false;     // no arguments at all, or an option the program does not know
  bool show_help = false;      // --help, -h or /?: how to call the program, the files, the guide
  bool show_version = false;   // --version
  bool check = false;          // --check: the set-up of the node checked, no visit
  std::string unknown_option;  // the first option not known, which asks for the usage text
  std::int16_t node_number = 0;
  std::vector<CommandLineWarning> warnings;
};

// Arguments that begin with '-' or '/' are options: a node argument (its second character N,
// in any case: /N:3, -n:3, /N=3, /N3 as the node rule reads them), --help, -h, /?, --version
// and --check. Any other option asks for the usage text. Other arguments are not options;
// one whose second character is N is still a node argument, as the node rule has it.
CommandLine parse_command_line(const std::vector<std::string>& arguments);
// The usage text on the local console (standard output), as a bare kram prints it.
void show_usage();
// The program's own help: how to call it, the files it reads, where the guide is.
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
