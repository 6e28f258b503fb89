#include "host/trade_report.h"

#include <utility>

#include "doorkit/kit.h"
#include "host/news.h"
#include "host/note_record.h"
#include "term/colour_text.h"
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

}  // namespace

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

void TradeReporter::report(ItemKind kind, std::int32_t count, TradeDirection direction,
                           std::string_view verb, std::int32_t bones_after) {
  // Line 7 is the standing at the start of the visit, so this is the change of the whole
  // visit so far; the host applies it as the newest word on the caller's bones.
  const auto line7 = report_line(kInfoBones);
  const std::int32_t start_bones = line7 ? info_long_of(*line7) : 0;
  const auto change = static_cast<std::int32_t>(static_cast<std::uint32_t>(bones_after) -
                                                static_cast<std::uint32_t>(start_bones));
  const std::string bones_code = std::string(kBonesCode) + signed_text(change);

  const std::string heading = take_heading();
  const std::string count_text = " `@" + signed_text(count);
  const std::string item_code = make_change_code(kind, count, direction);
  std::string item = item_text(kind, count, kWhite);
  trim_line_end(item);

  std::string message = "`9";
  trim_line_end(message);
  append_trimmed(message, report_line(kInfoShownName).value_or("0"));
  append_trimmed(message, verb);
  append_trimmed(message, count_text);
  append_trimmed(message, item);

  // The news only follows a note the host will receive: an item must never announce a
  // trade the host never hears of.
  const std::string news_message = message;
  message += "!  `n";
  const auto line1 = report_line(kInfoNoteNumber);
  const NoteResult noted = append_note(files_, line1 ? info_long_of(*line1) : 0,
                                       {heading, message, item_code, bones_code, "0"});
  if (noted == NoteResult::Written && news_enabled_) {
    post_news(files_, news_message, shop_name(program_title_));
  }

  show_separator();
  doorkit::kit_show("\n\r");
  doorkit::kit_set_colour(kYellow, kBlack);
  doorkit::kit_repeat(' ', 16);
  show_host_text(message);
  doorkit::kit_show("\n\r\n\r");
  show_separator();
  doorkit::kit_show("\n\r\n\r");
  wait_paw_key();
}

}  // namespace kram
