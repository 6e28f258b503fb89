// How the host's texts are shown to the sysop: their colour codes as they stand, applied as
// ANSI colours, or removed.
#pragma once

#include <string>
#include <string_view>

#include "port/console.h"

namespace kram::inspect {

enum class TextStyle {
  Raw,    // colour codes shown as they stand
  Ansi,   // colour codes applied as ANSI colours, reset at the end of the text
  Plain,  // colour codes removed
};

// The text in the given style for a terminal or file of the given charset: for UTF-8 (a file,
// a pipe, a UTF-8 terminal) CP437 bytes become their glyphs; control bytes (ESC included) are
// shown as \xNN, and on a terminal of one byte per character the C1 bytes too, so that a name
// written into a host file can never drive the sysop's terminal (doorkit::shown_to_sysop).
std::string render_text(std::string_view cp437, TextStyle style,
                        port::ScreenCharset charset = port::ScreenCharset::Utf8);

// The text as render_text shows it, no colour codes interpreted.
std::string visible_bytes(std::string_view cp437,
                          port::ScreenCharset charset = port::ScreenCharset::Utf8);

}  // namespace kram::inspect
