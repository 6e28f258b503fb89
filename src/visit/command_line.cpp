#include "visit/command_line.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "host/number_text.h"
#include "kram_version.h"
#include "port/paths.h"
#include "term/text_util.h"

namespace kram {
namespace {

bool is_node_argument(const std::string& argument) {
  return argument.size() >= 2 && (argument[1] == 'N' || argument[1] == 'n');
}

bool is_option(const std::string& argument) {
  return !argument.empty() && (argument[0] == '-' || argument[0] == '/');
}

// Whether the node text holds a number as atol reads one: blanks, a sign, then a digit.
bool holds_digits(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

constexpr std::string_view kLocalMode =
    "the visit runs in local mode, node 0, on the caller's line";

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine line;
  if (arguments.empty()) {
    line.show_usage = true;
    return line;
  }
  // The host game passes none of these, so taking them changes nothing it relies on.
  for (const std::string& argument : arguments) {
    if (!is_option(argument) || is_node_argument(argument)) continue;
    if (argument == "--help" || argument == "-h" || argument == "/?") {
      line.show_help = true;
    } else if (argument == "--version") {
      line.show_version = true;
    } else if (argument == "--check") {
      line.check = true;
    } else if (line.unknown_option.empty()) {
      line.unknown_option = argument;
    }
  }
  if (!line.unknown_option.empty()) {
    // Whatever else was asked, a command line the program cannot read gets the usage text.
    CommandLine usage;
    usage.show_usage = true;
    usage.unknown_option = line.unknown_option;
    return usage;
  }
  if (line.show_help || line.show_version) return line;
  // Only the second character marks a node argument, so /N:3, -n:3 and /N=3 all count; the
  // last one given wins. Without any, the visit runs locally.
  std::optional<std::string> node_argument;
  for (const std::string& argument : arguments) {
    if (is_node_argument(argument)) node_argument = argument;
  }
  std::string node_text =
      node_argument && node_argument->size() > 3 ? node_argument->substr(3) : std::string();
  trim_line_end(node_text);
  line.node_number = read_int16(node_text);

  // A node variable the BBS did not fill in, or an argument that lost its slash, runs a local
  // visit on a caller's line: the sysop must hear of it.
  for (const std::string& argument : arguments) {
    if (is_option(argument) || is_node_argument(argument) || argument == "--check") continue;
    line.warnings.push_back(
        {argument, "the argument \"" + argument + "\" is not an option" +
                       (node_argument ? std::string(" and is ignored")
                                      : ", and no node argument (/N:<node>) was given: " +
                                            std::string(kLocalMode))});
  }
  if (node_argument && !holds_digits(node_text)) {
    line.warnings.push_back({*node_argument, "the node argument \"" + *node_argument +
                                                 "\" holds no node number (write it as /N:3): " +
                                                 std::string(kLocalMode)});
  }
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
  constexpr std::string_view kHelp[] = {
      ": Scruffy's trading post, one visit of one caller of the door",
      "game Kennelia, started by the host game.",
      "",
      "  kram /N:<node>          a visit on node <node>, 1 to 99 (0 is local mode:",
      "                          the console is the caller's line)",
      "  kram --check /N:<node>  every start-up step of a visit on the node, without",
      "                          a caller and changing no file; exit code 0 when a",
      "                          visit would run",
      "  kram --help, -h, /?     this text",
      "  kram --version          the name and version",
      "",
      "Beside the program, in the door folder: KRAM.CFG (line 1 the host game's",
      "folder, line 2 visits per day, line 3 news), KRAM.DAT (today's visits) and",
      "KRAM.LOG, the log every visit appends to (LogFile in KNL<node>.CFG puts it",
      "elsewhere). In the host game's folder: KNL<node>.CFG (BBSDir, the folder of",
      "the BBS's drop file), INFO.<node>, NOTE.<n> and KNL.NWS.",
      "",
      "Something wrong? Look in KRAM.LOG, and run kram --check /N:<node>.",
#ifdef _WIN32
      "The guide: README.md beside kram.exe.",
#else
      "The guide: man kram, man kram-inspect, and README.md in share/doc/kram/",
      "under the prefix the programs were installed to (/usr/share/doc/kram/ from",
      "the Debian package).",
#endif
  };
  console_line("kram " + std::string(kVersion) + std::string(kHelp[0]));
  for (std::size_t i = 1; i < std::size(kHelp); ++i) console_line(kHelp[i]);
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
  const std::string folder = port::folder_of(path);
  return folder.empty() ? std::string(".") + port::path_separator() : folder;
}

}  // namespace kram
