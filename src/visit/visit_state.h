// The one module-wide record of a visit. Every field is zero or empty at program start.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kram {

inline constexpr std::string_view kProgramVersion = "1.01";
inline constexpr std::string_view kStatusLineText = "Scruffy's VEDIDAD AZER v.1.00";

// What the host's player information file said when the visit began. The file does not
// change while the module runs, so a report whose own read fails can use these instead of
// the readers' fallbacks (which would send the note to another player's file).
struct StartStanding {
  bool read = false;  // every value below was read from the file
  std::int32_t note_number = 0;  // line 1
  std::string player_name;       // line 4
  std::int32_t bones = 0;        // line 7
};

struct VisitState {
  std::string host_dir;     // prefix of the host's files, used unchanged
  std::string program_dir;  // ends with '/'
  std::string ledger_path;
  std::int16_t plays_per_day = 0;
  std::int16_t node_number = 0;
  std::int16_t news_enabled = 0;
  std::int16_t purchases_this_visit = 0;
  std::int16_t sales_this_visit = 0;
  std::array<std::int16_t, 9> holdings{};
  std::int32_t bones_in_paw = 0;

  // Run-wide state of the helpers: the pseudo-random generator, the note heading's flag.
  std::uint32_t random_state = 1;
  bool note_heading_given = false;
  StartStanding start;
};

VisitState& visit_state();
// Back to the program-start state (tests).
void reset_visit_state();

// "Scruffy's VEDIDAD AZER v.1.01"
std::string program_title();

}  // namespace kram
