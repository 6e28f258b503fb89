#include "kram_inspect/render.h"

#include "doorkit/terminal/terminal_encoder.h"
#include "doorkit/text/control_bytes.h"
#include "term/colour_text.h"

namespace kram::inspect {

std::string visible_bytes(std::string_view cp437, port::ScreenCharset charset) {
  return doorkit::shown_to_sysop(cp437, charset);
}

std::string render_text(std::string_view cp437, TextStyle style, port::ScreenCharset charset) {
  if (style == TextStyle::Raw) return visible_bytes(cp437, charset);
  // The same walk the program's interpreter makes, so the sysop sees what the caller and
  // the host game see.
  std::string plain;
  std::string out;
  doorkit::TerminalEncoder encoder(doorkit::TerminalKind::Ansi);
  bool coloured = false;
  walk_colour_text(
      cp437, [&](char c) { plain.push_back(c); },
      [&](int attribute) {
        if (style != TextStyle::Ansi) return;
        out += visible_bytes(plain, charset);
        plain.clear();
        out += encoder.set_attribute(attribute);
        coloured = true;
      });
  out += visible_bytes(plain, charset);
  if (coloured) out += "\x1b[0m";
  return out;
}

}  // namespace kram::inspect
