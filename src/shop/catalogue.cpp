#include "shop/catalogue.h"

// Placeholder until the catalogue lands.
namespace kram {
const std::array<ShopItem, 11> kShopItems{};
const std::array<int, 9> kHoldingsLine{21, 23, 24, 20, 19, 17, 18, 13, 14};
std::string_view item_name(ItemKind) { return {}; }
int holdings_slot(ItemKind) { return -1; }
std::string colour_code(int) { return {}; }
std::string item_text(ItemKind, std::int32_t, int) { return {}; }
std::int32_t scaled_price(std::int32_t) { return 0; }
void show_item_row(std::string_view, ItemKind, std::int16_t, std::int32_t, ListMode) {}
std::int16_t jump_flag() { return 0; }
bool host_version_above_201() { return false; }
}  // namespace kram
