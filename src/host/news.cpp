#include "host/news.h"

#include <cerrno>
#include <cstdio>

#include "doorkit/kit.h"
#include "host/shared_file.h"
#include "port/files.h"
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

namespace {

// Whether the file's last byte is the Ctrl-Z that ends a text file for MS-DOS readers.
bool ends_in_ctrl_z(SharedFile& file, std::int64_t length) {
  unsigned char last = 0;
  return length > 0 && port::read_at(file.fd(), &last, 1, length - 1) == 1 && last == kCtrlZ;
}

}  // namespace

void post_news(const HostFiles& files, std::string_view message, std::string_view shop) {
  const std::string item = news_line(message, shop) + "\n" + std::string(kNewsRule) + "\n";
  const std::string path = files.news_path();
  auto file = shared_open(path, "a+t", files.sharing());
  if (!file) {
    std::string problem = failed_open_problem("open the news file", path, file.failure());
    // The locking nodes never make the file; the host game does, and an empty one will do.
    if (file.error() == ENOENT && files.sharing() == Sharing::Locked) {
      problem += "; the host game creates it (an empty file will do)";
    }
    doorkit::kit_sysop_warning(path, problem + "; no news is posted");
    return;
  }
  const std::int64_t length = file->size();
  // A host that reads the file as text stops at a final Ctrl-Z: the item goes in its place,
  // as the MS-DOS runtime's appending text mode does. A Ctrl-Z elsewhere is the host's own.
  const bool ctrl_z = ends_in_ctrl_z(*file, length);
  // Writing at the end instead of reading the file through keeps a post as cheap on a long
  // news file as on a new one. One write, taken back when it does not land whole: a torn
  // line would have the next item glued onto it, a lone line would miss its rule.
  const bool whole =
      length >= 0 && file->write_whole_from(ctrl_z ? length - 1 : length, item, length);
  if (!whole && ctrl_z && file->size() == length - 1) {
    file->seek(0, SEEK_END);
    const char end_of_text = static_cast<char>(kCtrlZ);
    file->write(std::string_view(&end_of_text, 1));
  }
  shared_close(std::move(*file));
}

}  // namespace kram
