// How the host's texts are shown to the sysop: their colour codes as they stand, applied as
// ANSI colours, or removed.
#pragma once

#include <string>
#include <string_view>

namespace kram::inspect {

enum class TextStyle {
  Raw,    // colour codes shown as they stand
  Ansi,   // colour codes applied as ANSI colours, reset at the end of the text
  Plain,  // colour codes removed
};

// The text in the given style, for a UTF-8 terminal or file: CP437 bytes become their
// glyphs, and control bytes (ESC included) are shown as \xNN so that a name written into a
// host file can never drive the sysop's terminal.
std::string render_text(std::string_view cp437, TextStyle style);

// Control bytes as \xNN, everything else CP437 shown as UTF-8; no colour codes interpreted.
std::string visible_bytes(std::string_view cp437);

}  // namespace kram::inspect
