// The shop's rules: one purchase and one sale per visit, no purchase above the bones in paw,
// no sale of a held kind the caller lacks, and the heat rules of the in-heat item.
#pragma once

#include <cstdint>
#include <string_view>

#include "shop/catalogue.h"

namespace kram {

inline constexpr int kMessageCount = 9;
// Message 1 to 9, each exactly 50 characters.
std::string_view message_text(int number);
void show_message(int number);

bool buy_item(std::int32_t price, ItemKind kind);
bool sell_item(std::int32_t amount, ItemKind kind);
void trade_item(ListMode mode, std::int32_t base, ItemKind kind);

}  // namespace kram
