// kram-inspect: shows the sysop what the shop wrote into the host's note files, its play
// ledger and the host's news, and where any of them is torn or malformed; and the files a
// visit reads first (INFO.<node>, KRAM.CFG, KNL<node>.CFG) as the door reads them.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/shared_file.h"
#include "kram_inspect/inspect.h"
#include "kram_version.h"
#include "port/console.h"
#include "port/files.h"
#include "port/paths.h"
#include "visit/store_config.h"

namespace {

using kram::inspect::FileKind;
using kram::inspect::TextStyle;

constexpr int kExitRead = 0;        // the file was read, problems in it reported or not
constexpr int kExitCannotRead = 1;  // the file could not be opened or read
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage =
    "usage: kram-inspect [--raw | --plain | --colour] [KIND] FILE [N]\n"
    "       kram-inspect --help | --version\n"
    "\n"
    "  note FILE         the records of a NOTE.<n> file, change codes explained, each\n"
    "                    visit's first record marked\n"
    "  ledger FILE       the records of KRAM.DAT: name, day of the month, visits\n"
    "  news FILE [N]     the last N items of KNL.NWS (10 when not given, 0 for all)\n"
    "  info FILE         the lines of INFO.<node> the door reads, each with what it makes\n"
    "                    of it\n"
    "  config FILE       KRAM.CFG as the door reads it: host folder, visits, news\n"
    "  door-config FILE  the keywords of KNL<node>.CFG, unknown ones with the likest known\n"
    "  Without KIND the kind is taken from the file name.\n"
    "\n"
    "  --raw     show colour codes as they stand (`9Rex)\n"
    "  --plain   remove colour codes\n"
    "  --colour  apply colour codes as ANSI colours\n"
    "  The default is --colour on a terminal, --plain otherwise (and with NO_COLOR set).\n"
    "\n"
    "Exit codes: 0 the file was read (torn or malformed records are reported, not fatal),\n"
    "1 the file cannot be read, 2 bad usage.\n"
    "For a node's whole set-up: kram --check /N:<node>.\n";

int usage_error(std::string_view why) {
  std::fprintf(stderr, "kram-inspect: %.*s\n\n%.*s", static_cast<int>(why.size()), why.data(),
               static_cast<int>(kUsage.size()), kUsage.data());
  return kExitUsage;
}

// The host's files are read whole; past this a file is no file the shop writes.
constexpr std::size_t kLargestFile = std::size_t{1} << 30;

std::string file_name(std::string_view path) {
  return std::string(path.substr(kram::port::folder_of(path).size()));
}

std::optional<std::size_t> read_count(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

TextStyle default_style() {
  const char* no_colour = std::getenv("NO_COLOR");
  if (no_colour && *no_colour) return TextStyle::Plain;
  return kram::port::stdout_is_terminal() ? TextStyle::Ansi : TextStyle::Plain;
}

// What the command line asks for.
struct Request {
  bool help = false;
  bool version = false;
  std::string error;  // not empty: the command line is bad usage, for this reason
  std::optional<TextStyle> style;
  FileKind kind = FileKind::Unknown;
  std::string path;
  std::size_t news_items = 10;
};

std::optional<TextStyle> style_option(std::string_view arg) {
  if (arg == "--raw") return TextStyle::Raw;
  if (arg == "--plain") return TextStyle::Plain;
  if (arg == "--colour" || arg == "--color") return TextStyle::Ansi;
  return std::nullopt;
}

FileKind kind_word(std::string_view word) {
  if (word == "note") return FileKind::Note;
  if (word == "ledger") return FileKind::Ledger;
  if (word == "news") return FileKind::News;
  if (word == "info") return FileKind::Info;
  if (word == "config") return FileKind::StoreConfig;
  if (word == "door-config") return FileKind::DoorConfig;
  return FileKind::Unknown;
}

// The kind, the file and the count of news items from the words that are no options; the
// reason they are bad usage, or nothing.
std::string read_words(std::vector<std::string_view> words, Request& request) {
  if (words.empty()) return "no file given";
  request.kind = kind_word(words.front());
  if (request.kind != FileKind::Unknown) {
    words.erase(words.begin());
    if (words.empty()) return "no file given";
  } else {
    request.kind = kram::inspect::kind_from_name(words.front());
    if (request.kind == FileKind::Unknown) {
      return "cannot tell the kind of " + std::string(words.front()) +
             " from its name: say note, ledger, news, info, config or door-config";
    }
  }
  request.path = std::string(words.front());
  if (words.size() > 2 || (words.size() == 2 && request.kind != FileKind::News)) {
    return "too many arguments";
  }
  if (words.size() == 2) {
    const std::optional<std::size_t> count = read_count(words[1]);
    if (!count) return "N must be a whole number";
    request.news_items = *count;
  }
  return {};
}

// Options are read in order: the first help or unknown option settles the matter.
Request read_command_line(int argc, char** argv) {
  Request request;
  std::vector<std::string_view> words;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      request.help = true;
      return request;
    }
    if (arg == "--version") {
      request.version = true;
      return request;
    }
    if (!arg.starts_with("--")) {
      words.push_back(arg);
      continue;
    }
    const std::optional<TextStyle> style = style_option(arg);
    if (!style) {
      request.error = "unknown option " + std::string(arg);
      return request;
    }
    request.style = style;
  }
  request.error = read_words(std::move(words), request);
  return request;
}

// What the host's texts are shown for: a file or a pipe gets UTF-8, the same bytes wherever
// it is read later; a terminal gets what its locale reads, since one whose locale is not
// UTF-8 may take UTF-8's own bytes for C1 controls.
kram::port::ScreenCharset output_charset() {
  return kram::port::stdout_is_terminal() ? kram::port::screen_charset()
                                          : kram::port::ScreenCharset::Utf8;
}

kram::inspect::Report inspect_bytes(const Request& request, std::string_view bytes,
                                    TextStyle style) {
  const kram::port::ScreenCharset charset = output_charset();
  switch (request.kind) {
    case FileKind::Note:
      return kram::inspect::inspect_note_file(bytes, style, charset);
    case FileKind::Ledger:
      return kram::inspect::inspect_ledger_file(bytes, charset);
    case FileKind::News:
      return kram::inspect::inspect_news_file(bytes, request.news_items, style, charset);
    case FileKind::Info:
      return kram::inspect::inspect_info_file(bytes, style, charset);
    case FileKind::StoreConfig:
      return kram::inspect::inspect_store_config(bytes, request.path, charset);
    case FileKind::DoorConfig:
      return kram::inspect::inspect_door_config(bytes, file_name(request.path),
                                                kram::inspect::node_of_door_config(request.path),
                                                charset);
    case FileKind::Unknown:
      break;
  }
  return {};
}

// The file as the door reads it: INFO.<node> and KRAM.CFG through the door's text stream,
// everything else as its bytes.
kram::port::Result<std::string> read_as_the_door(const Request& request) {
  switch (request.kind) {
    case FileKind::Info:
      return kram::read_whole_file(request.path, "rt", kram::Sharing::Plain);
    case FileKind::StoreConfig:
      return kram::read_store_config_text(request.path, kram::Sharing::Plain);
    default:
      return kram::port::read_small_file(request.path, kLargestFile);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // What it writes is UTF-8 (CP437 shown as UTF-8), the same bytes on every system, except
  // on a terminal whose locale is not UTF-8 (output_charset).
  kram::port::prepare_standard_streams(kram::port::ConsoleText::Utf8);
  const Request request = read_command_line(argc, argv);
  if (request.help) {
    std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
    return kExitRead;
  }
  if (request.version) {
    std::printf("kram-inspect %s\n", std::string(kram::kVersion).c_str());
    return kExitRead;
  }
  if (!request.error.empty()) return usage_error(request.error);

  const kram::port::Result<std::string> bytes = read_as_the_door(request);
  if (!bytes) {
    std::fprintf(stderr, "kram-inspect: cannot read %s: %s\n", request.path.c_str(),
                 kram::port::reason_of(bytes.error()).c_str());
    return kExitCannotRead;
  }
  const kram::inspect::Report report =
      inspect_bytes(request, *bytes, request.style.value_or(default_style()));
  std::printf("%s\n", request.path.c_str());
  std::fwrite(report.text.data(), 1, report.text.size(), stdout);
  return kExitRead;
}
