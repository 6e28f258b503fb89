// kram-inspect: shows the sysop what the shop wrote into the host's note files, its play
// ledger and the host's news, and where any of them is torn or malformed.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "kram_inspect/inspect.h"

namespace {

using kram::inspect::FileKind;
using kram::inspect::TextStyle;

constexpr int kExitRead = 0;        // the file was read, problems in it reported or not
constexpr int kExitCannotRead = 1;  // the file could not be opened or read
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage =
    "usage: kram-inspect [--raw | --plain | --colour] [note | ledger | news] FILE [N]\n"
    "\n"
    "  note FILE     the records of a NOTE.<n> file, change codes explained\n"
    "  ledger FILE   the records of KRAM.DAT: name, day of the month, visits\n"
    "  news FILE [N] the last N items of KNL.NWS (10 when not given, 0 for all)\n"
    "  Without note, ledger or news the kind is taken from the file name.\n"
    "\n"
    "  --raw     show colour codes as they stand (`9Rex)\n"
    "  --plain   remove colour codes\n"
    "  --colour  apply colour codes as ANSI colours\n"
    "  The default is --colour on a terminal, --plain otherwise (and with NO_COLOR set).\n"
    "\n"
    "Exit codes: 0 the file was read (torn or malformed records are reported, not fatal),\n"
    "1 the file cannot be read, 2 bad usage.\n";

int usage_error(std::string_view why) {
  std::fprintf(stderr, "kram-inspect: %.*s\n\n%.*s", static_cast<int>(why.size()), why.data(),
               static_cast<int>(kUsage.size()), kUsage.data());
  return kExitUsage;
}

std::optional<std::string> read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    return std::nullopt;
  }
  std::ostringstream all;
  all << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return all.str();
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
  return isatty(STDOUT_FILENO) ? TextStyle::Ansi : TextStyle::Plain;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<TextStyle> style;
  std::vector<std::string_view> words;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--raw") {
      style = TextStyle::Raw;
    } else if (arg == "--plain") {
      style = TextStyle::Plain;
    } else if (arg == "--colour" || arg == "--color") {
      style = TextStyle::Ansi;
    } else if (arg == "-h" || arg == "--help") {
      std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
      return kExitRead;
    } else if (arg.starts_with("--")) {
      return usage_error("unknown option " + std::string(arg));
    } else {
      words.push_back(arg);
    }
  }
  if (words.empty()) return usage_error("no file given");

  FileKind kind = FileKind::Unknown;
  if (words.front() == "note") kind = FileKind::Note;
  if (words.front() == "ledger") kind = FileKind::Ledger;
  if (words.front() == "news") kind = FileKind::News;
  if (kind != FileKind::Unknown) {
    words.erase(words.begin());
    if (words.empty()) return usage_error("no file given");
  } else {
    kind = kram::inspect::kind_from_name(words.front());
    if (kind == FileKind::Unknown) {
      return usage_error("cannot tell the kind of " + std::string(words.front()) +
                         " from its name: say note, ledger or news");
    }
  }
  const std::string path(words.front());
  std::size_t news_items = 10;
  if (words.size() > 2 || (words.size() == 2 && kind != FileKind::News)) {
    return usage_error("too many arguments");
  }
  if (words.size() == 2) {
    const std::optional<std::size_t> count = read_count(words[1]);
    if (!count) return usage_error("N must be a whole number");
    news_items = *count;
  }

  const std::optional<std::string> bytes = read_whole(path);
  if (!bytes) {
    std::fprintf(stderr, "kram-inspect: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
    return kExitCannotRead;
  }
  const TextStyle chosen = style.value_or(default_style());
  kram::inspect::Report report;
  switch (kind) {
    case FileKind::Note:
      report = kram::inspect::inspect_note_file(*bytes, chosen);
      break;
    case FileKind::Ledger:
      report = kram::inspect::inspect_ledger_file(*bytes);
      break;
    case FileKind::News:
      report = kram::inspect::inspect_news_file(*bytes, news_items, chosen);
      break;
    case FileKind::Unknown:
      break;
  }
  std::printf("%s\n", path.c_str());
  std::fwrite(report.text.data(), 1, report.text.size(), stdout);
  return kExitRead;
}
