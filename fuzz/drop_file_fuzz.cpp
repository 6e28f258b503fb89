// Every drop-file reader over arbitrary bytes: no crash, and what comes out stays in the
// ranges the kit relies on.
#include <cstdint>
#include <string_view>

#include "doorkit/bbs_files/drop_file.h"
#include "drop_info_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  using kram::fuzzing::check_drop_info;
  check_drop_info(kram::doorkit::parse_door32(bytes));
  check_drop_info(kram::doorkit::parse_door_sys(bytes));
  check_drop_info(kram::doorkit::parse_dorinfo(bytes));
  return 0;
}
