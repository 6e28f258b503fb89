// How long one news post takes on an empty news file and on a 50 MB one. Reaching the end
// must not cost more on a long file: the ratio should stay under 1.5.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "doorkit/kit.h"
#include "host/host_files.h"
#include "host/news.h"

namespace {

constexpr off_t kLongFile = 50 * 1024 * 1024;
constexpr int kRounds = 201;

struct NewsFolder {
  std::string folder;  // ends with '/'
  off_t length;
  std::vector<double> micros;
};

// One post into the folder's news file, brought back to its length first.
void time_one_post(NewsFolder& news) {
  const kram::HostFiles files{news.folder, 0};
  const std::string path = files.news_path();
  if (truncate(path.c_str(), news.length) != 0) std::perror("truncate");
  const auto start = std::chrono::steady_clock::now();
  kram::post_news(files, "`9Rex`$ bought `@1`% agility point", "Scruffy's VEDIDAD AZER");
  const auto end = std::chrono::steady_clock::now();
  news.micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string make_folder() {
  char pattern[] = "/tmp/kram-news-bench-XXXXXX";
  if (!mkdtemp(pattern)) return {};
  return std::string(pattern) + "/";
}

// A long file of real news lines, so its end is where the host's own file would have it.
bool write_long_news(const std::string& path) {
  const std::string item = "`!`9Max`$ bought `@1`% pup`0 in `$Scruffy's VEDIDAD AZER`!!\r\n" +
                           std::string(kram::kNewsRule) + "\r\n";
  std::string block;
  while (block.size() < 1 << 20) block += item;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  off_t written = 0;
  while (written < kLongFile) {
    const ssize_t n = write(fd, block.data(), block.size());
    if (n <= 0) break;
    written += n;
  }
  close(fd);
  return written >= kLongFile && truncate(path.c_str(), kLongFile) == 0;
}

}  // namespace

int main() {
  NewsFolder empty{make_folder(), 0, {}};
  NewsFolder full{make_folder(), kLongFile, {}};
  if (empty.folder.empty() || full.folder.empty()) return 1;
  if (!write_long_news(full.folder + "KNL.NWS")) return 1;
  std::FILE* created = std::fopen((empty.folder + "KNL.NWS").c_str(), "wb");
  if (!created) return 1;
  std::fclose(created);

  // Interleaved, so that neither file gains from a warmer cache or a quieter moment.
  for (int i = 0; i < kRounds; ++i) {
    time_one_post(empty);
    time_one_post(full);
  }
  for (const NewsFolder* news : {&empty, &full}) {
    std::remove((news->folder + "KNL.NWS").c_str());
    rmdir(news->folder.c_str());
  }

  const double empty_micros = median(empty.micros);
  const double full_micros = median(full.micros);
  std::printf("news post, empty file:  %8.1f us (median of %d)\n", empty_micros, kRounds);
  std::printf("news post, 50 MB file:  %8.1f us (median of %d)\n", full_micros, kRounds);
  std::printf("ratio 50 MB / empty:    %8.2f (goal: under 1.5)\n", full_micros / empty_micros);
  return 0;
}
