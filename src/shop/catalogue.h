// The eleven entries of the item list, their prices, and one row of the list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/host_files.h"
#include "host/item_kinds.h"

namespace kram {

// Which list the caller looks at: the shop sells (the caller buys), or the shop buys.
enum class ListMode { ForSale, Wanted };

struct ShopItem {
  char key;
  ItemKind kind;
  std::int32_t list_price;      // base price the row shows; a sale (A to I) pays half
  std::int32_t purchase_price;  // base price a purchase charges
};

extern const std::array<ShopItem, 11> kShopItems;
// The entry of a key of the list (A to J, X); the first entry for any other key.
const ShopItem& shop_item(char key);

// The holdings slot of a kind, or -1 for a kind without a held count.
int holdings_slot(ItemKind kind);
// The info-file line a held count is loaded from, by slot.
extern const std::array<int, 9> kHoldingsLine;

// Prices and bones are signed 32-bit; a value beyond that range stops at its nearest end
// instead of wrapping to the other sign.
std::int32_t clamp_to_bones(std::int64_t value);

// base times the price factor on line 2 of the player information file; a product outside
// the signed 32-bit range is capped at its nearest end instead of wrapping.
std::int32_t scaled_price(const HostFiles& files, std::int32_t base);

// One row of the list: the key, the quantity 1, the kind's name and its price, which ends in
// column 56; the wanted list shows half the base.
void show_item_row(const HostFiles& files, std::string_view key, ItemKind kind, std::int32_t base,
                   ListMode mode);

// Line 39 when the host version (line 38) is above 2.01, else 0.
std::int16_t jump_flag(const HostFiles& files);
// The host version comparison of the hot-dog jump: line 38 as a single-precision value > 2.01.
bool host_version_above_201(const HostFiles& files);

}  // namespace kram
