#include "visit/command_line.h"

#include <algorithm>
#include <cstdio>

#include "host/number_text.h"
#include "kram_version.h"
#include "port/paths.h"
#include "term/text_util.h"

namespace kram {

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine line;
  if (arguments.empty()) {
    line.show_usage = true;
    return line;
  }
  // The host game passes none of these, so taking them changes nothing it relies on.
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") line.show_help = true;
    if (argument == "--version") line.show_version = true;
  }
  if (line.show_help || line.show_version) return line;
  // Only the second character marks a node argument, so /N:3, -n:3 and /N=3 all count; the
  // last one given wins. Without any, the visit runs locally.
  std::string node_text;
  for (const std::string& argument : arguments) {
    if (argument.size() >= 2 && (argument[1] == 'N' || argument[1] == 'n')) {
      node_text = argument.size() > 3 ? argument.substr(3) : std::string();
    }
  }
  trim_line_end(node_text);
  line.node_number = read_int16(node_text);
  return line;
}

void console_line(std::string_view text) {
  // The local console was a text stream: every line feed reached it as CR LF.
  std::string bytes;
  bytes.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n') bytes.push_back('\r');
    bytes.push_back(c);
  }
  bytes.append("\r\n");
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

void show_usage() {
  console_line("\n\rMake sure that the command line is as follows:\n\r\n\r");
  console_line("        KRAM.EXE /N:n\n\r\n\r");
  console_line("Where \"n\" is the node number. \n\rCheck KRAM.DOC for more help.\n\r");
  console_line("\n\r\n\rTry running DEVAVED.EXE for easy installation!");
}

void show_help() {
  show_usage();
  console_line("\n\rThe full guide: man kram (and man kram-inspect for the sysop's tool), or the");
  console_line("README installed in share/doc/kram/.");
}

void show_version() {
  console_line("kram " + std::string(kVersion));
}

std::string find_program_dir(std::string_view argv0) {
  std::string path(argv0);
  if (std::none_of(path.begin(), path.end(), port::is_path_separator)) {
    // Started through PATH: only the system knows where the file lies.
    path = port::executable_path();
  }
  const auto slash = std::find_if(path.rbegin(), path.rend(), port::is_path_separator);
  if (slash == path.rend()) return std::string(".") + port::path_separator();
  return std::string(path.begin(), slash.base());
}

}  // namespace kram
