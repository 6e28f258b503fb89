// The host's news file KNL.NWS: two text lines appended per trade when news is on.
#pragma once

#include <string>
#include <string_view>

#include "host/host_files.h"

namespace kram {

inline constexpr std::string_view kNewsRule = "                            `@---`$:`@---`$:`@---`$";

// The program title without its version suffix (its last 7 characters): the shop's name.
std::string shop_name(std::string_view program_title);

// The news line for a trade message: "`!<message>`0 in `$<shop name>`!!", trimmed.
std::string news_line(std::string_view message, std::string_view shop);

// Appends the news item (the line and the rule line) to the host's news file. On the locked
// path a missing news file is not created: the host game makes it. Write failures: nothing is
// taken back and the caller is not told, as the host reads the news as free text lines.
void post_news(const HostFiles& files, std::string_view message, std::string_view shop);

}  // namespace kram
