#include "shop/trade_rules.h"

#include <array>
#include <cstdint>
#include <limits>

#include "host/player_info.h"
#include "host/trade_report.h"
#include "term/display.h"
#include "doorkit/kit.h"
#include "visit/visit_state.h"

namespace kram {

namespace {

// Every message is exactly 50 characters, the inside width of the box.
constexpr std::array<std::string_view, kMessageCount> kMessages{
    "Go back and dig up some BONES! You don't have any!",
    "Maximum turns for today! Call back again tomorrow!",
    "Hey! Don't be so greedy!  Leave some for others!!!",
    "You do not have enough bones to make the purchase!",
    "Hey! Bankrupting the VEDIDAD AZER is not allowed!!",
    "You can't sell the item because you don't have it!",
    "You can't buy that item!  You are already in heat!",
    "You can't buy that item! You are in your safe day!",
    "This is a Kennelia v.2.02+ feture.  Try upgrading!"};

enum Message : int {
  kTooGreedy = 3,
  kTooPoor = 4,
  kNoBankrupting = 5,
  kNotHeld = 6,
  kInHeatAlready = 7,
  kSafeDay = 8,
};

// Heat state, line 26 of the player information file.
constexpr int kHeatLine = 26;
constexpr std::int16_t kHeatInHeat = 1;
constexpr std::int16_t kHeatSafeDay = 2;

constexpr std::string_view kBoughtVerb = "`$ bought";
constexpr std::string_view kSoldVerb = "`0 sold";

// The box is 54 columns wide, from column 13 to column 66.
constexpr std::uint8_t kBoxIndent = 12;
constexpr std::uint8_t kBoxInside = 52;

// Bones have no upper limit in the rules, but the host keeps them in 32 bits: a change that
// would leave that range stops at its end instead of wrapping to the other sign.
void change_bones(std::int64_t delta) {
  visit_state().bones_in_paw = clamp_to_bones(visit_state().bones_in_paw + delta);
}

void change_held_count(ItemKind kind, int delta) {
  const int slot = holdings_slot(kind);
  if (slot < 0) return;
  std::int16_t& count = visit_state().holdings[static_cast<std::size_t>(slot)];
  const int changed = count + delta;
  if (changed <= std::numeric_limits<std::int16_t>::max()) {
    count = static_cast<std::int16_t>(changed);
  }
}

}  // namespace

std::string_view message_text(int number) {
  if (number < 1 || number > kMessageCount) return {};
  return kMessages[static_cast<std::size_t>(number - 1)];
}

void show_message(int number) {
  const std::string_view text = message_text(number);
  if (text.empty()) return;
  show_line_ends(11);
  show_box_edge(kBoxIndent, kBoxInside, kBoxTopLeft, kBoxTopRight);
  show_line_ends(1);

  kit_repeat(' ', kBoxIndent);
  kit_set_colour(kLightBlue, kBlack);
  kit_put_char(kBoxVertical);
  kit_set_colour(kBlack, kBlack);
  kit_show(" ");
  kit_set_colour(kYellow, kBlack);
  kit_show(text);
  kit_set_colour(kBlack, kBlack);
  kit_show(" ");
  kit_set_colour(kLightBlue, kBlack);
  kit_put_char(kBoxVertical);
  kit_set_colour(kBlack, kBlack);
  show_line_ends(1);

  show_box_edge(kBoxIndent, kBoxInside, kBoxBottomLeft, kBoxBottomRight);
  show_line_ends(10);
  wait_paw_key();
}

bool buy_item(std::int32_t price, ItemKind kind) {
  VisitState& v = visit_state();
  if (v.purchases_this_visit >= 1) {
    show_message(kTooGreedy);
    return false;
  }
  if (price > v.bones_in_paw) {
    show_message(kTooPoor);
    return false;
  }
  if (kind == kInHeat) {
    const std::int16_t heat = info_int(kHeatLine);
    if (heat == kHeatInHeat) {
      show_message(kInHeatAlready);
      return false;
    }
    if (heat == kHeatSafeDay) {
      show_message(kSafeDay);
      return false;
    }
  }
  // The report works out the host's bones change from the new value, so it comes first.
  change_bones(-static_cast<std::int64_t>(price));
  show_line_ends(1);
  report_trade(kind, 1, 1, kBoughtVerb);
  ++v.purchases_this_visit;
  return true;
}

bool sell_item(std::int32_t amount, ItemKind kind) {
  VisitState& v = visit_state();
  if (v.sales_this_visit >= 1) {
    show_message(kNoBankrupting);
    return false;
  }
  change_bones(amount);
  show_line_ends(1);
  report_trade(kind, 1, 0, kSoldVerb);
  ++v.sales_this_visit;
  return true;
}

void trade_item(ListMode mode, std::int32_t base, ItemKind kind) {
  if (mode == kForSale) {
    show_line_ends(1);
    if (buy_item(scaled_price(base), kind)) change_held_count(kind, 1);
    return;
  }
  // The held count is looked at before the sale limit: a caller without the item learns that
  // first, whatever else they sold.
  const int slot = holdings_slot(kind);
  if (slot < 0 || visit_state().holdings[static_cast<std::size_t>(slot)] < 1) {
    show_message(kNotHeld);
    return;
  }
  if (sell_item(scaled_price(base / 2), kind)) change_held_count(kind, -1);
}

}  // namespace kram
