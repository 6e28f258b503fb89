// The formatter behind kit_printf: printf conversions, and colour descriptions written
// between two colour delimiters in the format text.
//
// A colour description is either an attribute number ("~14~", "~30~": foreground in the low
// four bits, background above, 128 for blinking) or words, in any case: an optional
// "blinking", a foreground colour name, then optionally "on" and a background colour name,
// e.g. "~yellow~", "~light red on blue~", "~blinking white on black~". Foreground names: black,
// blue, green, cyan, red, magenta, brown, light grey (grey, gray), dark grey, light blue, light
// green, light cyan, light red, light magenta, yellow, white; "bright" works as "light". A
// background is one of the eight plain colours. A description that is none of these is
// dropped without effect; two delimiters in a row show one delimiter; a delimiter with no
// partner later in the format is shown as it stands.
//
// Descriptions are taken from the format text only. What a conversion produces (a file path
// given to %s, say) is shown as it stands, delimiters included.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>
#include <vector>

namespace kram::doorkit {

struct FormatPiece {
  bool is_colour = false;
  int attribute = -1;  // is_colour: the attribute to make current
  std::string text;    // otherwise: bytes to show
};

// Shown text is held to 511 bytes, what a 512-byte buffer with its terminator holds.
inline constexpr std::size_t kFormatLimit = 511;

std::vector<FormatPiece> format_pieces(const char* format, va_list args, char delimiter);

// The attribute a colour description names, or -1.
int colour_description(std::string_view description);

}  // namespace kram::doorkit
