#include "host/trade_report.h"

#include <array>
#include <cstdio>

#include "host/news.h"
#include "host/note_record.h"
#include "host/player_info.h"
#include "shop/catalogue.h"
#include "term/colour_text.h"
#include "term/display.h"
#include "doorkit/kit.h"
#include "term/text_util.h"
#include "visit/visit_state.h"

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

std::string make_change_code(int kind, std::int32_t count, int direction) {
  const ChangeCodeFormat& format = kChangeCodes.at(static_cast<std::size_t>(kind));
  if (!format.counted) return std::string(format.prefix);
  // 0 - count as the host's 32-bit arithmetic does it: the lowest count stays itself.
  const auto number =
      direction != 0 ? count : static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(count));
  return std::string(format.prefix) + signed_text(number);
}

std::string note_heading() {
  VisitState& visit = visit_state();
  if (visit.note_heading_given) return "``";
  visit.note_heading_given = true;
  return shop_name() + "`%: NEWS FLASH!";
}

void report_trade(int kind, std::int32_t count, int direction, std::string_view verb) {
  VisitState& visit = visit_state();

  // Line 7 is the standing at the start of the visit, so this is the change of the whole
  // visit so far; the host applies it as the newest word on the caller's bones.
  const auto line7 = report_info_line(7);
  const std::int32_t start_bones = line7 ? info_long_of(*line7) : 0;
  const auto change = static_cast<std::int32_t>(static_cast<std::uint32_t>(visit.bones_in_paw) -
                                                static_cast<std::uint32_t>(start_bones));
  const std::string bones_code = std::string(kBonesCode) + signed_text(change);

  const std::string heading = note_heading();
  const std::string count_text = " `@" + signed_text(count);
  const std::string item_code = make_change_code(kind, count, direction);
  std::string item = item_text(kind, count, kWhite);
  trim_line_end(item);

  std::string message = "`9";
  trim_line_end(message);
  append_trimmed(message, report_info_line(4).value_or("0"));
  append_trimmed(message, verb);
  append_trimmed(message, count_text);
  append_trimmed(message, item);

  if (visit.news_enabled == 1) post_news(message);

  message += "!  `n";
  append_note(heading, message, item_code, bones_code, "0");

  show_separator();
  kit_show("\n\r");
  kit_set_colour(kYellow, kBlack);
  kit_repeat(' ', 16);
  show_colour_text(message);
  kit_show("\n\r\n\r");
  show_separator();
  kit_show("\n\r\n\r");
  wait_paw_key();
}

}  // namespace kram
