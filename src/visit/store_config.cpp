#include "visit/store_config.h"

#include "host/number_text.h"
#include "host/shared_file.h"
#include "port/paths.h"
#include "term/text_util.h"

namespace kram {
namespace {

// Room for 125 characters, the line end included, and the terminating NUL: a longer line is
// cut there and its rest comes back as the next line.
constexpr std::size_t kLineRoom = 126;

// Only the first three lines are read.
constexpr std::size_t kLinesRead = 3;

// A line as the C string it was read into: a NUL byte ends it.
std::string line_text(std::string_view line) {
  std::string text(line.substr(0, line.find('\0')));
  trim_line_end(text);
  return text;
}

}  // namespace

std::optional<StoreConfig> parse_store_config(std::string_view content) {
  std::size_t at = 0;
  const auto next_line = [&](std::string_view& line) {
    if (at >= content.size()) return false;
    std::size_t end = at;
    while (end < content.size() && end - at < kLineRoom - 1) {
      if (content[end++] == '\n') break;
    }
    line = content.substr(at, end - at);
    at = end;
    return true;
  };

  StoreConfig config;
  std::string_view line;
  if (!next_line(line)) return std::nullopt;
  config.host_dir = line_text(line);

  config.plays_per_day = 1;
  if (next_line(line)) {
    const std::int16_t plays = read_int16(line_text(line));
    config.plays_per_day = (plays == 0 || plays > 4) ? 1 : plays;
  }

  config.news_enabled = 1;
  if (next_line(line)) config.news_enabled = read_int16(line_text(line));
  return config;
}

port::Result<StoreConfig> read_store_config(const std::string& program_dir, Sharing sharing) {
  const std::string path = program_dir + "KRAM.CFG";
  const auto unreadable = [&](int error, std::string_view reason) {
    return port::Failure{
        error, port::file_problem("read the store configuration", port::full_path(path), reason)};
  };
  // A folder or any other file that is not a regular one is refused by the open itself.
  port::Result<SharedFile> file = shared_open(path, "rt", sharing);
  if (!file) return unreadable(file.error(), port::reason_of(file.error()));
  // The text stream's content as far as three lines can reach; the rest is never looked at.
  std::string content(kLinesRead * (kLineRoom - 1), '\0');
  content.resize(file->read(content.data(), content.size()));
  shared_close(std::move(*file));
  const std::optional<StoreConfig> config = parse_store_config(content);
  if (!config) return unreadable(0, "it holds nothing");
  return *config;
}

}  // namespace kram
