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

// Appends the news item (the line and the rule line) to the host's news file, whole or not at
// all: one write, cut back to the file's length before it when it does not land whole. A
// final Ctrl-Z gives way to the item, as the MS-DOS runtime's appending text mode does; one
// elsewhere stays. On the locked path a missing news file is not created: the host game
// makes it. The caller is not told of a failure, as the host reads the news as free text.
void post_news(const HostFiles& files, std::string_view message, std::string_view shop);

}  // namespace kram
