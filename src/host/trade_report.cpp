#include "host/trade_report.h"

#include <array>
#include <utility>

#include "host/news.h"
#include "host/number_text.h"
#include "term/display.h"
#include "term/text_util.h"

namespace kram {
namespace {

std::string signed_text(std::int32_t value) {
  return std::to_string(static_cast<long>(value));
}

void append_trimmed(std::string& text, std::string_view more) {
  text.append(more);
  trim_line_end(text);
}

// A trade moves one item, and the message says so.
constexpr std::string_view kCountText = " `@1";

// By direction: GivesUp, Gains.
constexpr std::array<DirectionWords, 2> kDirectionWords{{
    {"`0 sold", "sold"},
    {"`$ bought", "bought"},
}};

}  // namespace

const DirectionWords& words_of(TradeDirection direction) {
  return kDirectionWords[direction == TradeDirection::Gains ? 1 : 0];
}

TradeReporter::TradeReporter(HostFiles files, PlayerStanding start, bool news_enabled,
                             std::string program_title)
    : files_(std::move(files)),
      start_(std::move(start)),
      news_enabled_(news_enabled),
      program_title_(std::move(program_title)) {}

std::optional<std::string> TradeReporter::report_line(int line) const {
  if (auto value = info_line(files_, line)) return value;
  if (!start_.read) return std::nullopt;
  switch (line) {
    case kInfoNoteNumber:
      return std::to_string(start_.note_number);
    case kInfoShownName:
      return start_.player_name;
    case kInfoBones:
      return std::to_string(start_.bones);
    default:
      return std::nullopt;
  }
}

std::string news_flash_heading(std::string_view program_title) {
  return shop_name(program_title) + "`%: NEWS FLASH!";
}

std::string TradeReporter::take_heading() {
  if (heading_given_) return std::string(kLaterNoteHeading);
  heading_given_ = true;
  return news_flash_heading(program_title_);
}

TradeRecord TradeReporter::record(const Trade& trade) {
  // Line 7 is the standing at the start of the visit, so this is the change of the whole
  // visit so far; the host applies it as the newest word on the caller's bones.
  const auto line7 = report_line(kInfoBones);
  const std::int32_t start_bones = line7 ? read_int32(*line7) : 0;
  const auto change = static_cast<std::int32_t>(static_cast<std::uint32_t>(trade.bones_after) -
                                                static_cast<std::uint32_t>(start_bones));
  const std::string bones_change = std::string(kBonesCode) + signed_text(change);

  const std::string heading = take_heading();
  const std::string item_change = make_change_code(trade.kind, trade.direction);

  std::string message = "`9";
  append_trimmed(message, report_line(kInfoShownName).value_or("0"));
  append_trimmed(message, words_of(trade.direction).verb);
  append_trimmed(message, kCountText);
  append_trimmed(message, item_text(trade.kind, kWhite));

  // The news only follows a note the host will receive: an item must never announce a
  // trade the host never hears of.
  const std::string news_message = message;
  message += "!  `n";
  const auto line1 = report_line(kInfoNoteNumber);
  NoteOutcome note = append_note(files_, line1 ? read_int32(*line1) : 0,
                                 {heading, message, item_change, bones_change, "0"});
  if (note.result == NoteResult::Written && news_enabled_) {
    post_news(files_, news_message, shop_name(program_title_));
  }
  return {std::move(message), std::move(note)};
}

}  // namespace kram
