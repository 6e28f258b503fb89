// What every drop-file reader promises the kit, whatever the file held: a name without
// control bytes that fits the status line, time and node in range.
#pragma once

#include <cstdlib>
#include <optional>

#include "doorkit/bbs_files/drop_file.h"

namespace kram::fuzzing {

inline void check_drop_info(const std::optional<doorkit::DropInfo>& info) {
  if (!info) return;
  for (char c : info->caller_name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f) std::abort();
  }
  if (info->caller_name.size() > 35) std::abort();
  if (info->time_left_minutes < 0 || info->time_left_minutes > 24 * 60) std::abort();
  if (info->node < 1 || info->handle < -1) std::abort();
}

}  // namespace kram::fuzzing
