// Readers of the host's player information file INFO.<node>: one open, read and close per
// call, nothing cached. The host game writes the file before it starts the module and waits
// for the visit to end, so every read gives what the visit began with, unless it cannot be
// read at that moment (PlayerStanding keeps the start for that case).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/host_files.h"

namespace kram {

// The lines the module reads, by what the host keeps on them; plain, as the readers take the
// line's number.
enum InfoLine : int {
  kInfoNoteNumber = 1,    // n of the player's note file NOTE.<n>
  kInfoPriceFactor = 2,   // every price is a base price times this
  kInfoHeatListed = 3,    // 1: the in-heat item is listed and can be bought
  kInfoShownName = 4,     // the player's name as the host shows it, colour codes and all
  kInfoCallerName = 5,    // the caller's name in local mode; "1" refuses the visit
  kInfoGraphicsMode = 6,  // 2: RIP graphics
  kInfoBones = 7,         // bones carried when the visit began
  kInfoHitPoints = 13,
  kInfoMaxHitPoints = 14,
  kInfoAlleyFights = 17,
  kInfoPlayerFights = 18,
  kInfoDefensePoints = 19,
  kInfoStrengthPoints = 20,
  kInfoAgilityPoints = 21,
  kInfoLiverSnacks = 23,
  kInfoPups = 24,
  kInfoHeatState = 26,    // 1 in heat, 2 a safe day
  kInfoHostVersion = 38,  // the host game's version as a number
  kInfoJumpFlag = 39,     // read only from version 2.02 on: not 0 hides the hot-dog jump
};

inline constexpr int kGraphicsModeRip = 2;
// Line 26: the heat state.
inline constexpr std::int16_t kHeatInHeat = 1;
inline constexpr std::int16_t kHeatSafeDay = 2;
// Line 38 above this (in single precision) is a host game of version 2.02 or later, whose
// features (the hot-dog jump, line 39) the shop offers.
inline constexpr float kHostVersionBefore202 = 2.01f;

// The value of line n of a file's content (trailing CR, LF and blanks removed, at most 39
// characters); a line number past the end gives the last line's value. Nothing for a file
// with no lines.
std::optional<std::string> info_value_in(std::string_view content, int line);

// The value of line n of INFO.<node>, or nothing when the file cannot be read.
std::optional<std::string> info_line(const HostFiles& files, int line);

// The four readers keep the names of a 16-bit C compiler's types; their widths: info_int 16
// bits (read_int16 of the line), info_long 32 bits (read_int32), info_real a single-precision
// float (info_real_of), info_text the line's text.
std::string info_text(const HostFiles& files, int line);   // "0" when the file cannot be read
std::int16_t info_int(const HostFiles& files, int line);   // 0 when the file cannot be read
std::int32_t info_long(const HostFiles& files, int line);  // 0 when the file cannot be read
float info_real(const HostFiles& files, int line);         // 0.0 when the file cannot be read

// The decimal form alone, as strtod reads it, rounded to single precision.
float info_real_of(std::string_view value);

// What the player information file said when the visit began. The file does not change while
// the module runs, so a report whose own read fails can use these instead of the readers'
// fallbacks (which would send the note to another player's file).
struct PlayerStanding {
  bool read = false;             // every value below was read from the file
  std::int32_t note_number = 0;  // line 1
  std::string player_name;       // line 4
  // Line 7, the bones the visit starts with (0 when it could not be read), `read` or not; the
  // shop's standing carries the live figure from there.
  std::int32_t bones = 0;
};

// Lines 1 and 4 read now, with the bones line the visit read already; not `read` unless
// every one of them came from the file.
PlayerStanding read_player_standing(const HostFiles& files,
                                    const std::optional<std::string>& bones_line);

}  // namespace kram
