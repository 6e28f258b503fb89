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
    const std::size_t close = open == std::string_view::npos ? open : named.find('}', open);
    if (close == std::string_view::npos) {
      out.append(named.substr(at));
      break;
    }
    const auto colour = colours.find(named.substr(open + 1, close - open - 1));
    if (colour == colours.end()) {
      throw std::invalid_argument("no colour named in " + std::string(named.substr(open)));
    }
    out.append(named.substr(at, open - at));
    out.append(mark(colour->second));
    at = close + 1;
  }
  return out;
}

}  // namespace kram::test::pc
