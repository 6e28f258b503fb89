// KRAM.CFG is written by hand: whatever it holds, reading it must neither crash nor give
// values outside what the rest of the visit expects.
#include <cstdlib>
#include <string_view>

#include "visit/store_config.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const std::optional<kram::StoreConfig> config = kram::parse_store_config(content);
  if (content.empty() != !config) std::abort();
  if (config) {
    if (config->host_dir.size() > 125) std::abort();
    if (config->host_dir.find('\0') != std::string::npos) std::abort();
    if (config->plays_per_day == 0 || config->plays_per_day > 4) std::abort();
  }
  return 0;
}
