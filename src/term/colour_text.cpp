#include "term/colour_text.h"

#include "doorkit/kit.h"
#include "doorkit/text/control_bytes.h"
#include "term/text_util.h"

namespace kram {

std::string colour_code(int colour) {
  if (colour < 1 || colour > 15) return {};
  return std::string{'`', kColourCodeCharacters[static_cast<std::size_t>(colour - 1)]};
}

int colour_code_attribute(char code) {
  const std::size_t at = kColourCodeCharacters.find(code);
  return at == std::string_view::npos ? -1 : static_cast<int>(at) + 1;
}

void walk_colour_text(std::string_view text, const std::function<void(char)>& put,
                      const std::function<void(int)>& set_attribute) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '`') {
      put(text[i]);
      continue;
    }
    if (i + 1 >= text.size()) break;  // a lone backtick at the end shows nothing
    const int attribute = colour_code_attribute(text[i + 1]);
    if (attribute >= 0) set_attribute(attribute);
    ++i;  // the code character is consumed whether or not it has an effect
  }
}

void show_host_text(std::string_view text) {
  std::string shown = doorkit::without_control_bytes(text);
  show_colour_text(shown);
}

void show_colour_text(std::string& text) {
  trim_line_end(text);
  // Runs of plain characters go out in one piece; the bytes on the line are the same as one
  // kit_put_char each.
  std::string run;
  walk_colour_text(
      text, [&](char c) { run.push_back(c); },
      [&](int attribute) {
        if (!run.empty()) doorkit::kit_show(run);
        run.clear();
        doorkit::kit_set_attribute(attribute);
      });
  if (!run.empty()) doorkit::kit_show(run);
}

}  // namespace kram
