/*
 * Turns colour names in braces into the numeric markers attr_trace writes, in one pass that copies
 * plain text through and looks each name up in a fixed table.
 */
#include "support/pc_colour.h"

#include <map>
#include <stdexcept>

namespace kram::test::pc {

std::string marks(std::string_view named) {
  static const std::map<std::string_view, Colour> colours = {
      {"Black", Black},
      {"Blue", Blue},
      {"Green", Green},
      {"Cyan", Cyan},
      {"Red", Red},
      {"Magenta", Magenta},
      {"Brown", Brown},
      {"LightGrey", LightGrey},
      {"DarkGrey", DarkGrey},
      {"LightBlue", LightBlue},
      {"LightGreen", LightGreen},
      {"LightCyan", LightCyan},
      {"LightRed", LightRed},
      {"LightMagenta", LightMagenta},
      {"Yellow", Yellow},
      {"White", White},
  };
  std::string out;
  for (std::size_t at = 0; at < named.size();) {
    const std::size_t open = named.find('{', at);
    // With no opening brace left, close is npos too, so the one test below covers a missing brace
    // and an unclosed one; the remainder is then copied as it stands.
    const std::size_t close = open == std::string_view::npos ? open : named.find('}', open);
    if (close == std::string_view::npos) {
      out.append(named.substr(at));
      break;
    }
    // "{Name}" on black, or "{Name on Name}".
    const std::string_view inside = named.substr(open + 1, close - open - 1);
    const std::size_t on_at = inside.find(" on ");
    // Without " on ", on_at is npos and substr takes the whole of inside as the foreground's name.
    const auto colour = colours.find(inside.substr(0, on_at));
    const auto background = on_at == std::string_view::npos
                                ? colours.find("Black")
                                : colours.find(inside.substr(on_at + 4));
    if (colour == colours.end() || background == colours.end()) {
      // Appended rather than added to a literal, which gcc 12's -Wrestrict misreads.
      std::string what = "no colour named in ";
      what.append(named.substr(open));
      throw std::invalid_argument(what);
    }
    out.append(named.substr(at, open - at));
    // "{Yellow on Blue}" gives 14 | 1 << 4, which is 30, so "{30}" is appended.
    out.append(mark(on(colour->second, background->second)));
    at = close + 1;
  }
  return out;
}

}  // namespace kram::test::pc
