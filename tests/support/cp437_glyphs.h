// The glyphs of the CP437 bytes 0x80 to 0xFF, written out here from the code page's chart as
// the characters themselves, apart from the program's own table of code points: what the
// tests turn CP437 into for the terminal emulator, and what they check the program's
// conversion against.
#pragma once

#include <string>

namespace kram::test {

// The UTF-8 form of the byte's glyph, for b from 0x80 to 0xFF.
const std::string& cp437_high_glyph(unsigned char b);

}  // namespace kram::test
