// The kit's output: text, colours, repeats and line clears in the caller's terminal's own
// codes, mirrored on the sysop's local screen. Output is gathered between waits, so a screen
// reaches the caller in a few writes instead of one system call per colour change; every wait
// (a pass, a probe, a sleep) and the end write it out first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "doorkit/terminal/terminal_encoder.h"

namespace kram::doorkit {

struct OutputState {
  TerminalEncoder encoder;  // the caller's terminal
  // The local screen speaks ANSI whatever the caller's terminal does, so the mirror keeps its
  // own account of the attribute.
  TerminalEncoder mirror_encoder{TerminalKind::Ansi};
  bool utf8 = false;            // the caller's line gets UTF-8 in place of CP437
  char colour_delimiter = '`';  // of colour descriptions in kit_printf's formats
  std::string pending;          // bytes for the line not yet written
  bool line_dead = false;       // a write failed: nothing more reaches the caller
};

// Text in CP437: tracked by the encoder, sent (as UTF-8 where the caller wants it) and shown
// on the local screen.
void show_text(std::string_view text);
// Attribute, repeat and clear-to-end-of-line in the caller's terminal's own codes; the local
// screen gets the same in ANSI. An attribute on a plain terminal changes nothing anywhere.
void show_attribute(int attribute);
void show_repeat(char c, std::uint8_t count);
void show_clear_line();
// Bytes for the caller's terminal alone, as they stand (the probes).
void send_raw(std::string_view bytes);
// Writes what the kit holds back for the line.
void flush_output();

}  // namespace kram::doorkit
