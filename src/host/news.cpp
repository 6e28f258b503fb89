#include "host/news.h"

#include <cstdio>

#include "host/shared_file.h"
#include "doorkit/kit.h"
#include "term/text_util.h"
#include "visit/visit_state.h"

namespace kram {
namespace {
// The line is built in 500 characters of storage, as the host's readers expect no more.
constexpr std::size_t kNewsLineStorage = 500;
constexpr std::size_t kVersionSuffixLength = 7;
}  // namespace

std::string shop_name() {
  const std::string& title = kit_program_name();
  if (title.size() <= kVersionSuffixLength) return {};
  return title.substr(0, title.size() - kVersionSuffixLength);
}

std::string news_path() {
  return visit_state().host_dir + "KNL.NWS";
}

std::string news_line(std::string_view message) {
  std::string line = "`!" + std::string(message) + "`0 in `$" + shop_name() + "`!!";
  if (line.size() > kNewsLineStorage - 1) line.resize(kNewsLineStorage - 1);
  trim_line_end(line);
  return line;
}

void post_news(std::string_view message) {
  const std::string line = news_line(message);
  auto file = shared_open(news_path(), "a+t");
  if (!file) return;
  // Seeking to the end instead of reading the file through keeps a post as cheap on a long
  // news file as on a new one; the lines land at the same place either way.
  file->seek(0, SEEK_END);
  file->write(line + "\n");
  file->write(std::string(kNewsRule) + "\n");
  shared_close(std::move(*file));
}

}  // namespace kram
