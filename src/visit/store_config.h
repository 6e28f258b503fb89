// KRAM.CFG beside the program: host folder, visits per day, news switch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/host_files.h"
#include "port/result.h"

namespace kram {

struct StoreConfig {
  std::string host_dir;
  std::int16_t plays_per_day = 1;
  std::int16_t news_enabled = 1;
};

// The rules applied to the file's content as a text stream delivers it (CR LF already LF);
// nothing when there is no line 1.
std::optional<StoreConfig> parse_store_config(std::string_view content);

// Reads program_dir + "KRAM.CFG"; when it cannot be read or has no line 1, the failure says
// for the sysop which file and why.
port::Result<StoreConfig> read_store_config(const std::string& program_dir, Sharing sharing);

}  // namespace kram
