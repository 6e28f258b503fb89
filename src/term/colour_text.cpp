#include "term/colour_text.h"

#include "term/kit.h"
#include "term/text_util.h"

namespace kram {

int colour_code_attribute(char code) {
  switch (code) {
    case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
      return code - '0';
    case '0': return 10;
    case '!': return 11;
    case '@': return 12;
    case '#': return 13;
    case '$': return 14;
    case '%': return 15;
    default: return -1;
  }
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

void show_colour_text(std::string& text) {
  trim_line_end(text);
  // Runs of plain characters go out in one piece; the bytes on the line are the same as one
  // kit_put_char each.
  std::string run;
  walk_colour_text(
      text, [&](char c) { run.push_back(c); },
      [&](int attribute) {
        if (!run.empty()) kit_show(run);
        run.clear();
        kit_set_attribute(attribute);
      });
  if (!run.empty()) kit_show(run);
}

}  // namespace kram
