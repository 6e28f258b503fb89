// A news post lands after whatever the news file holds (another writer's torn line, Ctrl-Zs,
// binary junk), leaving those bytes as they were but for a final Ctrl-Z, which the item takes
// the place of as a text-mode append does, and adds exactly one item: the line for the
// message and its rule line, each ended as the host's text files are.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/news.h"
#include "support/temp_dir.h"
#include "visit/program_title.h"

namespace {
std::string with_dos_line_ends(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kram;
  if (size < 2) return 0;
  // The first byte: the node (the plain path or the shared one) and whether the file is
  // there at all; the second splits the rest into the file's bytes and the message.
  const int node = data[0] & 1 ? 2 : 0;
  const bool file_there = (data[0] & 2) != 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::string_view before = rest.substr(0, std::min<std::size_t>(data[1] * 4, rest.size()));
  const std::string_view message = rest.substr(before.size());

  test::TempDir dir;
  const HostFiles files{dir.path(), static_cast<std::int16_t>(node)};
  const std::string shop = shop_name(program_title());
  if (file_there) test::write_file(files.news_path(), before);

  post_news(files, message, shop);

  const std::string after = test::read_file(files.news_path());
  const std::string line = news_line(message, shop);
  const std::string item = with_dos_line_ends(line + "\n" + std::string(kNewsRule) + "\n");
  if (file_there) {
    const std::string_view kept =
        !before.empty() && before.back() == '\x1A' ? before.substr(0, before.size() - 1) : before;
    if (after != std::string(kept) + item) std::abort();
  } else if (!after.empty() && after != item) {
    std::abort();
  }
  if (line.size() > 499) std::abort();
  return 0;
}
