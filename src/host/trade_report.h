// The report of every completed trade to the host game: news item, note record and the
// trade shown to the caller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/host_files.h"
#include "host/item_kinds.h"
#include "host/player_info.h"

namespace kram {

// The heading of a visit's first note: the shop's name and the news flash. The visit's later
// notes carry kLaterNoteHeading, so a record headed by the news flash begins a visit.
std::string news_flash_heading(std::string_view program_title);
inline constexpr std::string_view kLaterNoteHeading = "``";

// One per visit: it owns what the reports of a visit share, the heading flag (only the
// visit's first note carries the news-flash heading) and the news switch.
class TradeReporter {
 public:
  TradeReporter(HostFiles files, PlayerStanding start, bool news_enabled,
                std::string program_title);

  // Reports count items of kind going the given way. bones_after is the caller's bones with
  // the trade applied: the host is told the change of the whole visit so far.
  void report(ItemKind kind, std::int32_t count, TradeDirection direction, std::string_view verb,
              std::int32_t bones_after);

  // The heading the next note carries; taking it uses up the first report's heading.
  std::string take_heading();

 private:
  // Line 1, 4 or 7 read now, or the value read at the start of the visit when the file
  // cannot be read now (it does not change while the module runs).
  std::optional<std::string> report_line(int line) const;

  HostFiles files_;
  PlayerStanding start_;
  bool news_enabled_;
  std::string program_title_;
  bool heading_given_ = false;
};

}  // namespace kram
