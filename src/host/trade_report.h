// The report of every completed trade to the host game: the news item and the note record.
// It writes the host's files and says what became of them; showing the trade to the caller
// and telling the sysop are the shop's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/host_files.h"
#include "host/item_kinds.h"
#include "host/note_record.h"
#include "host/player_info.h"

namespace kram {

// The heading of a visit's first note: the shop's name and the news flash. The visit's later
// notes carry kLaterNoteHeading, so a record headed by the news flash begins a visit.
std::string news_flash_heading(std::string_view program_title);
inline constexpr std::string_view kLaterNoteHeading = "``";

// One completed trade of one item.
struct Trade {
  ItemKind kind;
  TradeDirection direction;
  std::int32_t price;        // the bones paid or received
  std::int32_t bones_after;  // the caller's bones with the trade applied
};

// How a direction is told, in the one place both tellings are kept: the verb of the trade
// message, colour code and all, and the word of the sysop's log.
struct DirectionWords {
  std::string_view verb;    // "`$ bought"
  std::string_view logged;  // "bought"
};
const DirectionWords& words_of(TradeDirection direction);

// What the report did with a trade.
struct TradeRecord {
  std::string message;  // the trade message with the note's ending, as the caller is shown it
  NoteOutcome note;     // whether the host was told, and why not
};

// One per visit: it owns what the reports of a visit share, the heading flag (only the
// visit's first note carries the news-flash heading) and the news switch.
class TradeReporter {
 public:
  TradeReporter(HostFiles files, PlayerStanding start, bool news_enabled,
                std::string program_title);

  // Writes the trade's note and, when the note is written and news is on, its news item. The
  // host is told the bones change of the whole visit so far: bones_after against line 7.
  TradeRecord record(const Trade& trade);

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
