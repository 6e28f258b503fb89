// Every drop-file reader over arbitrary bytes: no crash, and what comes out stays in the
// ranges the kit relies on (a name without control bytes, time and node in range).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "doorkit/drop_file.h"

namespace {
void check(const std::optional<kram::doorkit::DropInfo>& info) {
  if (!info) return;
  for (char c : info->caller_name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f) std::abort();
  }
  if (info->caller_name.size() > 35) std::abort();
  if (info->time_left_minutes < 0 || info->time_left_minutes > 24 * 60) std::abort();
  if (info->node < 1 || info->handle < -1) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(kram::doorkit::parse_door32(bytes));
  check(kram::doorkit::parse_door_sys(bytes));
  check(kram::doorkit::parse_dorinfo(bytes));
  return 0;
}
