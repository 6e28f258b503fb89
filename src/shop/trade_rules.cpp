#include <cstdint>
#include <limits>

#include "doorkit/kit.h"
#include "host/player_info.h"
#include "shop/shop.h"
#include "term/display.h"

namespace kram {

namespace {

constexpr std::string_view kBoughtVerb = "`$ bought";
constexpr std::string_view kSoldVerb = "`0 sold";

// The sysop's record of a trade, beside the host's note of it.
void log_trade(std::string_view done, ItemKind kind, std::int32_t price, std::int32_t bones) {
  doorkit::kit_log_event("trade: " + std::string(done) + " 1" + std::string(item_name(kind)) +
                         " (kind " + std::to_string(kind) + ") for " + std::to_string(price) +
                         " bones, bones after " + std::to_string(bones));
}

}  // namespace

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
  if (kind == kInHeat) {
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
  reporter_.report(kind, 1, TradeDirection::Gains, kBoughtVerb, standing_.bones);
  log_trade("bought", kind, price, standing_.bones);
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
  reporter_.report(kind, 1, TradeDirection::GivesUp, kSoldVerb, standing_.bones);
  log_trade("sold", kind, amount, standing_.bones);
  ++standing_.sales;
  return true;
}

void Shop::trade_item(ListMode mode, std::int32_t base, ItemKind kind) {
  if (mode == kForSale) {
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
