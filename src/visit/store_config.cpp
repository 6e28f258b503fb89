#include "visit/store_config.h"

#include <functional>

#include "host/shared_file.h"
#include "term/text_util.h"
#include "visit/visit_state.h"

namespace kram {
namespace {

// Room for 125 characters, the line end included, and the terminating NUL: a longer line is
// cut there and its rest comes back as the next line.
constexpr std::size_t kLineRoom = 126;

using NextLine = std::function<bool(std::string&)>;

// A line as the C string it was read into: a NUL byte ends it.
std::string line_text(std::string line) {
  const std::size_t nul = line.find('\0');
  if (nul != std::string::npos) line.resize(nul);
  trim_line_end(line);
  return line;
}

std::int16_t line_number(const std::string& line) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(read_long(line)));
}

std::optional<StoreConfig> read_lines(const NextLine& next_line) {
  StoreConfig config;
  std::string line;
  if (!next_line(line)) return std::nullopt;
  config.host_dir = line_text(line);

  config.plays_per_day = 1;
  if (next_line(line)) {
    const std::int16_t plays = line_number(line_text(line));
    config.plays_per_day = (plays == 0 || plays > 4) ? 1 : plays;
  }

  config.news_enabled = 1;
  if (next_line(line)) config.news_enabled = line_number(line_text(line));
  return config;
}

}  // namespace

std::optional<StoreConfig> parse_store_config(std::string_view content) {
  std::size_t at = 0;
  return read_lines([&](std::string& line) {
    if (at >= content.size()) return false;
    std::size_t end = at;
    while (end < content.size() && end - at < kLineRoom - 1) {
      if (content[end++] == '\n') break;
    }
    line.assign(content.substr(at, end - at));
    at = end;
    return true;
  });
}

int read_store_config() {
  VisitState& v = visit_state();
  std::optional<SharedFile> file = shared_open(v.program_dir + "KRAM.CFG", "rt");
  if (!file) return 1;
  const std::optional<StoreConfig> config =
      read_lines([&](std::string& line) { return file->read_line(line, kLineRoom); });
  shared_close(std::move(*file));
  if (!config) return 1;
  v.host_dir = config->host_dir;
  v.plays_per_day = config->plays_per_day;
  v.news_enabled = config->news_enabled;
  return 0;
}

}  // namespace kram
