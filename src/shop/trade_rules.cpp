#include <cstdint>
#include <limits>

#include "doorkit/kit.h"
#include "host/player_info.h"
#include "shop/shop.h"
#include "term/colour_text.h"
#include "term/display.h"

namespace kram {

namespace {

// The sysop's record of a trade, beside the host's note of it, and what kept the note from
// the host when one did.
void log_trade(const Trade& trade, const NoteOutcome& note) {
  std::string line = "trade: " + std::string(words_of(trade.direction).logged) + " 1" +
                     std::string(item_name(trade.kind)) + " (kind " +
                     std::to_string(static_cast<int>(trade.kind)) + ") for " +
                     std::to_string(trade.price) + " bones, bones after " +
                     std::to_string(trade.bones_after);
  if (note.result != NoteResult::Written) {
    line += "; the host was not told: " + note.failure.problem;
  }
  doorkit::kit_log_event(line);
}

// The trade as the caller sees it, between two rules, and the key that ends it. A note file
// that could not be opened is named first, at the cursor.
void show_trade(const TradeRecord& record) {
  if (record.note.result == NoteResult::NotOpened) {
    doorkit::kit_printf("Can't open file: %s.", record.note.path.c_str());
  }
  show_separator();
  doorkit::kit_show("\n\r");
  doorkit::kit_set_colour(kYellow, kBlack);
  doorkit::kit_repeat(' ', 16);
  show_host_text(record.message);
  doorkit::kit_show("\n\r\n\r");
  show_separator();
  doorkit::kit_show("\n\r\n\r");
  wait_paw_key();
}

}  // namespace

// The log line is written before the caller is shown anything: a visit can end at the key
// wait (a hang-up, a SIGTERM), and the host's files already hold the trade by then.
void Shop::report_trade(const Trade& trade) {
  const TradeRecord record = reporter_.record(trade);
  log_trade(trade, record.note);
  show_trade(record);
}

// Bones have no upper limit in the rules, but the host keeps them in 32 bits: a change that
// would leave that range stops at its end instead of wrapping to the other sign.
void Shop::change_bones(std::int64_t delta) {
  standing_.bones = clamp_to_bones(standing_.bones + delta);
}

void Shop::change_held_count(ItemKind kind, int delta) {
  const int slot = holdings_slot(kind);
  if (slot < 0) return;
  std::int16_t& count = standing_.holdings[static_cast<std::size_t>(slot)];
  const int changed = count + delta;
  if (changed <= std::numeric_limits<std::int16_t>::max()) {
    count = static_cast<std::int16_t>(changed);
  }
}

bool Shop::buy_item(std::int32_t price, ItemKind kind) {
  if (standing_.purchases >= 1) {
    show_message(Message::TooGreedy);
    return false;
  }
  if (price > standing_.bones) {
    show_message(Message::TooPoor);
    return false;
  }
  if (kind == ItemKind::InHeat) {
    const std::int16_t heat = info_int(files_, kInfoHeatState);
    if (heat == kHeatInHeat) {
      show_message(Message::InHeatAlready);
      return false;
    }
    if (heat == kHeatSafeDay) {
      show_message(Message::SafeDay);
      return false;
    }
  }
  // The report tells the host the bones change from the new value, so the bones change first.
  change_bones(-static_cast<std::int64_t>(price));
  show_line_ends(1);
  report_trade({kind, TradeDirection::Gains, price, standing_.bones});
  ++standing_.purchases;
  return true;
}

bool Shop::sell_item(std::int32_t amount, ItemKind kind) {
  if (standing_.sales >= 1) {
    show_message(Message::NoBankrupting);
    return false;
  }
  change_bones(amount);
  show_line_ends(1);
  report_trade({kind, TradeDirection::GivesUp, amount, standing_.bones});
  ++standing_.sales;
  return true;
}

void Shop::trade_item(ListMode mode, std::int32_t base, ItemKind kind) {
  if (mode == ListMode::ForSale) {
    show_line_ends(1);
    if (buy_item(scaled_price(files_, base), kind)) change_held_count(kind, 1);
    return;
  }
  // The held count is looked at before the sale limit: a caller without the item learns that
  // first, whatever else they sold.
  const int slot = holdings_slot(kind);
  if (slot < 0 || standing_.holdings[static_cast<std::size_t>(slot)] < 1) {
    show_message(Message::NotHeld);
    return;
  }
  if (sell_item(scaled_price(files_, base / 2), kind)) change_held_count(kind, -1);
}

}  // namespace kram
