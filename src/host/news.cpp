#include "host/news.h"

// Placeholder until the news lands.
namespace kram {
std::string news_path() { return {}; }
std::string news_line(std::string_view) { return {}; }
void post_news(std::string_view) {}
}  // namespace kram
