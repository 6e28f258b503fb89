// The backtick colour codes of the module's texts (and of the texts it writes for the host).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kram {

// The code characters of the attributes 1 to 15, in order; no code selects black.
inline constexpr std::string_view kColourCodeCharacters = "1234567890!@#$%";

// The two-character colour code for colour 1 to 15; empty for any other number.
std::string colour_code(int colour);

// The attribute a code character selects, or -1 for a code without effect.
int colour_code_attribute(char code);

// Walks text as the interpreter does: plain characters go to put, codes with effect to
// set_attribute; codes without effect and a final lone backtick are dropped.
void walk_colour_text(std::string_view text, const std::function<void(char)>& put,
                      const std::function<void(int)>& set_attribute);

// Trims text in place (trim_line_end), then shows it with its colour codes applied.
void show_colour_text(std::string& text);

// Shows text that holds pieces of the host's files (a player's name) as show_colour_text
// does, less its control bytes: on the caller's line and the sysop's mirror a name must not
// drive the terminal (an OSC sequence can set a title or write the clipboard). The colour
// codes are printable and stay.
void show_host_text(std::string_view text);

}  // namespace kram
