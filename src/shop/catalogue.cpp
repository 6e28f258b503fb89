#include "shop/catalogue.h"

#include <cstdint>
#include <limits>

#include "doorkit/kit.h"
#include "host/player_info.h"
#include "term/colour_text.h"
#include "term/display.h"

namespace kram {

namespace {

// The name (with its colour code) and the price share this many columns, so that the price
// ends in column 56, under the last letter of the list's "Bones" heading.
constexpr int kRowWidth = 44;

}  // namespace

const std::array<ShopItem, 11> kShopItems{{
    {'A', ItemKind::AgilityPoint, 150, 150},
    {'B', ItemKind::LiverSnack, 300, 300},
    {'C', ItemKind::Pup, 450, 450},
    {'D', ItemKind::StrengthPoint, 600, 600},
    {'E', ItemKind::DefensePoint, 750, 750},
    {'F', ItemKind::AlleyFight, 900, 900},
    {'G', ItemKind::PlayerFight, 1050, 1050},
    {'H', ItemKind::HitPoint, 1200, 1200},
    {'I', ItemKind::MaxHitPoint, 1350, 1350},
    {'J', ItemKind::HotDogJump, 1500, 1100},
    {'X', ItemKind::InHeat, 1650, 1000},
}};

// The order must match holdings_slot: slot 2, for example, is Pup there and kInfoPups here.
const std::array<int, 9> kHoldingsLine{kInfoAgilityPoints,  kInfoLiverSnacks,   kInfoPups,
                                       kInfoStrengthPoints, kInfoDefensePoints, kInfoAlleyFights,
                                       kInfoPlayerFights,   kInfoHitPoints,     kInfoMaxHitPoints};

// An unknown key yields item A rather than an error, so callers check the key before they trade on
// the result.
const ShopItem& shop_item(char key) {
  for (const ShopItem& item : kShopItems) {
    if (item.key == key) return item;
  }
  return kShopItems.front();
}

int holdings_slot(ItemKind kind) {
  switch (kind) {
    case ItemKind::AgilityPoint:
      return 0;
    case ItemKind::LiverSnack:
      return 1;
    case ItemKind::Pup:
      return 2;
    case ItemKind::StrengthPoint:
      return 3;
    case ItemKind::DefensePoint:
      return 4;
    case ItemKind::AlleyFight:
      return 5;
    case ItemKind::PlayerFight:
      return 6;
    case ItemKind::HitPoint:
      return 7;
    case ItemKind::MaxHitPoint:
      return 8;
    default:
      // Hot-dog jump and in-heat end here: change_held_count then does nothing, and trade_item
      // treats the kind as not held.
      return -1;
  }
}

// A base of 1500 at a factor of 2,000,000 gives 3,000,000,000, which stops at 2,147,483,647.
std::int32_t clamp_to_bones(std::int64_t value) {
  if (value > std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (value < std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(value);
}

std::int32_t scaled_price(const HostFiles& files, std::int32_t base) {
  // A wrapped product would show a negative or far too small price; the nearest end of the
  // range keeps the price on the right side of every comparison.
  return clamp_to_bones(static_cast<std::int64_t>(base) * info_long(files, kInfoPriceFactor));
}

void show_item_row(const HostFiles& files, std::string_view key, ItemKind kind, std::int32_t base,
                   ListMode mode) {
  // The base is halved before the factor is applied, as trade_item does for a sale, so rounding
  // cannot make the two differ.
  if (mode == ListMode::Wanted) base /= 2;
  doorkit::kit_repeat(' ', 8);
  show_key_label(key);
  doorkit::kit_set_colour(kLightCyan, kBlack);
  doorkit::kit_show(" 1 ");
  std::string text = item_text(kind, kLightMagenta);
  const int n = static_cast<int>(text.size());
  show_colour_text(text);
  const std::int32_t price = scaled_price(files, base);
  // n includes the two characters of the colour code, which take no column: 8 blanks, 3 for the
  // label, 3 for the quantity and 44 here, less 2, end at column 56.
  const int blanks = kRowWidth - n - number_width(price);
  // Without the floor at zero, a text too long for the row would wrap in the cast: -3 would become
  // 253 blanks.
  doorkit::kit_repeat(' ', static_cast<std::uint8_t>(blanks > 0 ? blanks : 0));
  doorkit::kit_set_colour(kLightCyan, kBlack);
  show_number(price);
  doorkit::kit_show("\n\r");
}

bool host_version_above_201(const HostFiles& files) {
  return info_real(files, kInfoHostVersion) > kHostVersionBefore202;
}

std::int16_t jump_flag(const HostFiles& files) {
  // An older host gets 0, which keeps row J on the sale list; choosing it then brings the message
  // that a newer host is needed.
  return host_version_above_201(files) ? info_int(files, kInfoJumpFlag) : 0;
}

}  // namespace kram
