// CP437 shown on UTF-8 terminals: the controls a door sends as controls pass unchanged,
// every other byte becomes its glyph.
#pragma once

#include <string>
#include <string_view>

namespace kram::doorkit {

std::string cp437_to_utf8(std::string_view bytes);

}  // namespace kram::doorkit
