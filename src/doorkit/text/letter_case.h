// The one folding of letter case the program uses: A to Z become a to z, every other byte
// (CP437 letters included) stays, so a name compares the same on every system and locale.
#pragma once

#include <string>
#include <string_view>

namespace kram::doorkit {

char fold_case(char c);
std::string fold_case(std::string_view text);
// Letter case of a to z ignored.
bool equals_ignoring_case(std::string_view a, std::string_view b);

}  // namespace kram::doorkit
