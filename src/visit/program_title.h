// The module's names for itself.
#pragma once

#include <string>
#include <string_view>

#include "kram_version.h"

namespace kram {

// The title's version suffix is always 7 characters (" v." and four), which the shop's name
// is cut from.
inline constexpr std::string_view kProgramVersion = kVersion;
static_assert(kProgramVersion.size() == 4, "the title's version suffix must stay 7 characters");
// The host's sysops have always seen version 1.00 on the status line while the title says
// 1.01: the status text stays as they know it.
inline constexpr std::string_view kStatusLineText = "Scruffy's VEDIDAD AZER v.1.00";
// The short title of the RIP banner. "Scrufy's" is how the host's RIP callers know it.
inline constexpr std::string_view kRipTitle = "Scrufy's";

// "Scruffy's VEDIDAD AZER v.1.01": always ends in a 7-character version suffix (" v.1.01"),
// which the news and the note heading cut off to name the shop.
inline std::string program_title() {
  return "Scruffy's VEDIDAD AZER v." + std::string(kProgramVersion);
}

}  // namespace kram
