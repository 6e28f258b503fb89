#include "visit/store_config.h"

#include "host/number_text.h"
#include "host/shared_file.h"
#include "port/paths.h"
#include "term/text_util.h"
#include "visit/door_files.h"

namespace kram {
namespace {

// Room for 125 characters, the line end included, and the terminating NUL: a longer line is
// cut there and its rest comes back as the next line.
constexpr std::size_t kLineRoom = 126;

// Only the first three lines are read.
constexpr std::size_t kLinesRead = 3;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// A line as the C string it was read into: a NUL byte ends it.
std::string line_text(std::string_view line) {
  std::string text(line.substr(0, line.find('\0')));
  trim_line_end(text);
  return text;
}

port::Failure unreadable(const std::string& path, int error, std::string_view reason) {
  return {error, port::file_problem("read the store configuration", port::full_path(path), reason)};
}

}  // namespace

std::vector<std::string> store_config_lines(std::string_view content) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (lines.size() < kLinesRead && at < content.size()) {
    std::size_t end = at;
    while (end < content.size() && end - at < kLineRoom - 1) {
      if (content[end++] == '\n') break;
    }
    lines.push_back(line_text(content.substr(at, end - at)));
    at = end;
  }
  return lines;
}

std::optional<StoreConfig> parse_store_config(std::string_view content) {
  const std::vector<std::string> lines = store_config_lines(content);
  if (lines.empty()) return std::nullopt;
  StoreConfig config;
  config.host_dir = lines[0];
  config.plays_per_day = 1;
  if (lines.size() >= 2) {
    const std::int16_t plays = read_int16(lines[1]);
    config.plays_per_day = (plays == 0 || plays > 4) ? 1 : plays;
  }
  config.news_enabled = 1;
  if (lines.size() >= 3) config.news_enabled = read_int16(lines[2]);
  return config;
}

port::Result<std::string> read_store_config_text(const std::string& path, Sharing sharing) {
  // A folder or any other file that is not a regular one is refused by the open itself.
  port::Result<SharedFile> file = shared_open(path, "rt", sharing);
  if (!file) {
    return unreadable(path, file.error(), port::reason_of(file.error(), port::full_path(path)));
  }
  // The text stream's content as far as three lines can reach; the rest is never looked at.
  std::string content(kLinesRead * (kLineRoom - 1), '\0');
  content.resize(file->read(content.data(), content.size()));
  shared_close(std::move(*file));
  return content;
}

port::Result<StoreConfig> read_store_config(const std::string& program_dir, Sharing sharing) {
  const std::string path = store_config_path(program_dir);
  const port::Result<std::string> content = read_store_config_text(path, sharing);
  if (!content) return content.failure();
  const std::optional<StoreConfig> config = parse_store_config(*content);
  if (!config) return unreadable(path, 0, "it holds nothing");
  return *config;
}

std::vector<StoreConfigProblem> host_dir_problems(const std::string& host_dir,
                                                  const std::string& path) {
  std::vector<StoreConfigProblem> problems;
  const std::string full = port::full_path(path);
  if (host_dir.starts_with(kUtf8Mark)) {
    problems.push_back(
        {full + " BOM", "line 1 of " + full +
                            " begins with a UTF-8 byte-order mark (bytes EF BB BF), which the "
                            "door takes as the start of the host folder's name: save KRAM.CFG "
                            "as plain text, without the mark"});
  }
  // The host's files are named by putting their names right behind line 1, so a line 1
  // without its final separator sends every path astray; the files' own errors would only
  // show the odd names.
  if (!host_dir.empty() && !port::is_path_separator(host_dir.back())) {
    problems.push_back({"KRAM.CFG line 1", "line 1 of KRAM.CFG (" + host_dir +
                                               ") does not end with '" + port::path_separator() +
                                               "': the host's files are looked for as " + host_dir +
                                               "INFO.<node> and the like"});
  }
  return problems;
}

std::string plays_per_day_meaning(const std::vector<std::string>& lines) {
  if (lines.size() < 2) return "no line 2, so 1 visit a day";
  const std::int16_t read = read_int16(lines[1]);
  if (read < 0) return "a negative number: 1 visit a day";
  if (read == 0 || read > 4) return "1 visit a day: 0 and anything above 4 count as 1";
  return std::to_string(read) + (read == 1 ? " visit" : " visits") + " a day";
}

std::string news_meaning(const std::vector<std::string>& lines) {
  if (lines.size() < 3) return "no line 3, so every trade is posted to KNL.NWS";
  return read_int16(lines[2]) == 1 ? "every trade is posted to KNL.NWS"
                                   : "no news is posted (only 1 switches it on)";
}

std::string missing_host_dir_problem(const std::string& host_dir, const std::string& path) {
  return "line 1 of " + port::full_path(path) + " names the host folder " + host_dir +
         ", which does not exist: write there the folder of the host game's INFO.<node> and "
         "KNL<node>.CFG, ending with '" +
         port::path_separator() + "'";
}

}  // namespace kram
