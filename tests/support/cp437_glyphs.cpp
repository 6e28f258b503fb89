#include "support/cp437_glyphs.h"

#include <array>
#include <stdexcept>

namespace kram::test {
namespace {

// Sixteen bytes a row, 0x80 first. The last one, 0xFF, is the no-break space.
constexpr const char* kRows[8] = {
    "ÇüéâäàåçêëèïîìÄÅ",       // 0x80
    "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",       // 0x90
    "áíóúñÑªº¿⌐¬½¼¡«»",       // 0xA0
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",       // 0xB0
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧",       // 0xC0
    "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",       // 0xD0
    "αßΓπΣσµτΦΘΩδ∞φε∩",       // 0xE0
    "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0",  // 0xF0
};

std::array<std::string, 128> split_rows() {
  std::array<std::string, 128> glyphs;
  std::size_t next = 0;
  for (const char* row : kRows) {
    for (const char* c = row; *c;) {
      // A UTF-8 character: its lead byte, then the bytes that continue it (10xxxxxx).
      std::string glyph(1, *c++);
      while ((static_cast<unsigned char>(*c) & 0xC0) == 0x80) glyph += *c++;
      if (next == glyphs.size()) throw std::logic_error("more than 128 glyphs");
      glyphs[next++] = glyph;
    }
  }
  if (next != glyphs.size()) throw std::logic_error("fewer than 128 glyphs");
  return glyphs;
}

}  // namespace

const std::string& cp437_high_glyph(unsigned char b) {
  static const std::array<std::string, 128> glyphs = split_rows();
  return glyphs.at(static_cast<std::size_t>(b) - 0x80);
}

}  // namespace kram::test
