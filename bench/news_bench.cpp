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

#include "host/news.h"
#include "term/kit.h"
#include "visit/visit_state.h"

namespace {

constexpr off_t kLongFile = 50 * 1024 * 1024;
constexpr int kRounds = 201;

// The median time of one post, with the file brought back to length before each round.
double median_post_micros(const std::string& path, off_t length) {
  std::vector<double> times;
  for (int i = 0; i < kRounds; ++i) {
    if (truncate(path.c_str(), length) != 0) std::perror("truncate");
    const auto start = std::chrono::steady_clock::now();
    kram::post_news("`9Rex`$ bought `@1`% agility point");
    const auto end = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  char pattern[] = "/tmp/kram-news-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string folder = std::string(pattern) + "/";
  kram::visit_state().host_dir = folder;
  kram::visit_state().node_number = 0;
  kram::kit_set_program_name(kram::program_title());
  const std::string path = kram::news_path();

  // A long file of real news lines, so its end is where the host's own file would have it.
  {
    const std::string item = "`!`9Max`$ bought `@1`% pup`0 in `$Scruffy's VEDIDAD AZER`!!\r\n" +
                             std::string(kram::kNewsRule) + "\r\n";
    std::string block;
    while (block.size() < 1 << 20) block += item;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    off_t written = 0;
    while (written < kLongFile) {
      const ssize_t n = write(fd, block.data(), block.size());
      if (n <= 0) return 1;
      written += n;
    }
    close(fd);
    if (truncate(path.c_str(), kLongFile) != 0) return 1;
  }
  const double long_file = median_post_micros(path, kLongFile);
  const double empty_file = median_post_micros(path, 0);
  std::remove(path.c_str());
  rmdir(folder.c_str());

  std::printf("news post, empty file:  %8.1f us (median of %d)\n", empty_file, kRounds);
  std::printf("news post, 50 MB file:  %8.1f us (median of %d)\n", long_file, kRounds);
  std::printf("ratio 50 MB / empty:    %8.2f (goal: under 1.5)\n", long_file / empty_file);
  return 0;
}
