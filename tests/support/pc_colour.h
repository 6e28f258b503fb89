// The PC's text colours by the numbers its attribute byte gives them, named by the tests so
// that a check reads as the colour a caller sees, apart from the program's own names for them.
// An attribute is the foreground, the background times 16, and 128 for blinking; a cell of
// support/screen.h and a {n} marker of attr_trace hold one.
#pragma once

#include <string>
#include <string_view>

namespace kram::test::pc {

enum Colour : int {
  Black = 0,
  Blue = 1,
  Green = 2,
  Cyan = 3,
  Red = 4,
  Magenta = 5,
  Brown = 6,
  LightGrey = 7,
  DarkGrey = 8,
  LightBlue = 9,
  LightGreen = 10,
  LightCyan = 11,
  LightRed = 12,
  LightMagenta = 13,
  Yellow = 14,
  White = 15,
};

// A foreground on a background (a colour alone stands on black).
constexpr int on(Colour fore, Colour back) {
  return fore | back << 4;
}
constexpr int blinking(int attribute) {
  return attribute | 0x80;
}

// attr_trace's marker for a change to the attribute.
inline std::string mark(int attribute) {
  // Built by appending: gcc 12's -Wrestrict misreads a literal added to a string.
  std::string marker = "{";
  marker.append(std::to_string(attribute));
  marker.push_back('}');
  return marker;
}

// An expected attr_trace written with colour names: each {Name} or {Name on Name} (colours of
// the enum above; the first alone is on black) becomes its {n} marker, and the rest stays.
std::string marks(std::string_view named);

}  // namespace kram::test::pc
