#include "host/news.h"

#include <cerrno>
#include <cstdio>

#include "doorkit/kit.h"
#include "doorkit/sysop_channel.h"
#include "host/shared_file.h"
#include "term/text_util.h"

namespace kram {
namespace {
// The line is built in 500 characters of storage, as the host's readers expect no more.
constexpr std::size_t kNewsLineStorage = 500;
constexpr std::size_t kVersionSuffixLength = 7;
}  // namespace

std::string shop_name(std::string_view program_title) {
  if (program_title.size() <= kVersionSuffixLength) return {};
  return std::string(program_title.substr(0, program_title.size() - kVersionSuffixLength));
}

std::string news_line(std::string_view message, std::string_view shop) {
  std::string line = "`!" + std::string(message) + "`0 in `$" + std::string(shop) + "`!!";
  if (line.size() > kNewsLineStorage - 1) line.resize(kNewsLineStorage - 1);
  trim_line_end(line);
  return line;
}

void post_news(const HostFiles& files, std::string_view message, std::string_view shop) {
  const std::string line = news_line(message, shop);
  const std::string path = files.news_path();
  auto file = shared_open(path, "a+t", files.sharing());
  if (!file) {
    const int error = errno;
    std::string problem = doorkit::file_problem("open the news file", doorkit::full_path(path),
                                                doorkit::system_reason(error));
    // The locking nodes never make the file; the host game does, and an empty one will do.
    if (error == ENOENT && files.sharing() == Sharing::Locked) {
      problem += "; the host game creates it (an empty file will do)";
    }
    kit_sysop_warning(path, problem + "; no news is posted");
    return;
  }
  // Seeking to the end instead of reading the file through keeps a post as cheap on a long
  // news file as on a new one; the lines land at the same place either way.
  file->seek(0, SEEK_END);
  file->write(line + "\n");
  file->write(std::string(kNewsRule) + "\n");
  shared_close(std::move(*file));
}

}  // namespace kram
