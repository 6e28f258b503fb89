// The door configuration reader over arbitrary bytes: no crash, and a time-out that is never
// negative.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "doorkit/bbs_files/door_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kram::doorkit::DoorConfig config =
      kram::doorkit::parse_door_config(std::string_view(reinterpret_cast<const char*>(data), size));
  if (config.inactivity_seconds < 0) std::abort();
  return 0;
}
