// The nineteen item kinds, the eleven entries of the item list and their prices.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kram {

using ItemKind = int;  // 0 to 18
enum ListMode : int { kForSale = 0, kWanted = 1 };

inline constexpr int kItemKindCount = 19;
inline constexpr ItemKind kInHeat = 11;
inline constexpr ItemKind kHotDogJump = 18;

struct ShopItem {
  char key;
  ItemKind kind;
  std::int32_t list_price;      // base price the row shows (halved in the wanted list)
  std::int32_t purchase_price;  // base price a purchase charges
  std::int32_t sale_price;      // base price a sale pays; 0 where the shop buys none
};

extern const std::array<ShopItem, 11> kShopItems;

// The name text of a kind, with its leading blank (" agility point").
std::string_view item_name(ItemKind kind);
// The holdings slot of a kind, or -1 for a kind without a held count.
int holdings_slot(ItemKind kind);
// The info-file line a held count is loaded from, by slot.
extern const std::array<int, 9> kHoldingsLine;

// The two-character colour code for colour 1 to 15.
std::string colour_code(int colour);
std::string item_text(ItemKind kind, std::int32_t count, int colour);

// Prices and bones are signed 32-bit; a value beyond that range stops at its nearest end
// instead of wrapping to the other sign.
std::int32_t clamp_to_bones(std::int64_t value);

// base times the price factor on line 2 of the player information file; a product outside
// the signed 32-bit range is capped at its nearest end instead of wrapping.
std::int32_t scaled_price(std::int32_t base);

void show_item_row(std::string_view key, ItemKind kind, std::int16_t count, std::int32_t base,
                   ListMode mode);

// Line 39 when the host version (line 38) is above 2.01, else 0.
std::int16_t jump_flag();
// The host version comparison of the hot-dog jump: line 38 as a single-precision value > 2.01.
bool host_version_above_201();

}  // namespace kram
