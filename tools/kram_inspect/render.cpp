#include "kram_inspect/render.h"

#include <cstdio>

#include "doorkit/terminal/terminal_encoder.h"
#include "doorkit/text/control_bytes.h"
#include "doorkit/text/cp437.h"
#include "term/colour_text.h"

namespace kram::inspect {
namespace {

void append_escaped(std::string& out, std::string_view cp437) {
  std::string run;
  for (char c : cp437) {
    if (!doorkit::is_control_byte(c)) {
      run.push_back(c);
      continue;
    }
    out += doorkit::cp437_to_utf8(run);
    run.clear();
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(c));
    out += escape;
  }
  out += doorkit::cp437_to_utf8(run);
}

}  // namespace

std::string visible_bytes(std::string_view cp437) {
  std::string out;
  append_escaped(out, cp437);
  return out;
}

std::string render_text(std::string_view cp437, TextStyle style) {
  if (style == TextStyle::Raw) return visible_bytes(cp437);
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
        append_escaped(out, plain);
        plain.clear();
        out += encoder.set_attribute(attribute);
        coloured = true;
      });
  append_escaped(out, plain);
  if (coloured) out += "\x1b[0m";
  return out;
}

}  // namespace kram::inspect
