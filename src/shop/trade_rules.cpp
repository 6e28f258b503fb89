#include "shop/trade_rules.h"

// Placeholder until the trade rules land.
namespace kram {
std::string_view message_text(int) { return {}; }
void show_message(int) {}
bool buy_item(std::int32_t, ItemKind) { return false; }
bool sell_item(std::int32_t, ItemKind) { return false; }
void trade_item(ListMode, std::int32_t, ItemKind) {}
}  // namespace kram
