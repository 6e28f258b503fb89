// The host's news file KNL.NWS: two text lines appended per trade when news is on.
#pragma once

#include <string>
#include <string_view>

namespace kram {

inline constexpr std::string_view kNewsRule = "                            `@---`$:`@---`$:`@---`$";

// The program title without its version suffix (its last 7 characters): the shop's name.
std::string shop_name();

std::string news_path();
// The news line for a trade message: "`!<message>`0 in `$<shop name>`!!", trimmed.
std::string news_line(std::string_view message);
void post_news(std::string_view message);

}  // namespace kram
