// The host's news file KNL.NWS: two text lines appended per trade when news is on.
#pragma once

#include <string>
#include <string_view>

namespace kram {

inline constexpr std::string_view kNewsRule = "                            `@---`$:`@---`$:`@---`$";

std::string news_path();
// The news line for a trade message: "`!<message>`0 in `$<shop name>`!!", trimmed.
std::string news_line(std::string_view message);
void post_news(std::string_view message);

}  // namespace kram
