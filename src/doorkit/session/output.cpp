#include "doorkit/session/output.h"

#include "doorkit/session/kit_state.h"
#include "doorkit/sysop/local_screen.h"
#include "doorkit/text/cp437.h"

namespace kram::doorkit {
namespace {

constexpr std::size_t kOutputChunk = 8192;

void send_on_line(std::string_view bytes) {
  KitState& k = kit_state();
  if (bytes.empty() || !k.line || k.out.line_dead) return;
  k.out.pending.append(bytes);
  if (k.out.pending.size() >= kOutputChunk) {
    flush_output();
    if (k.out.line_dead) supervision_pass(0);
  }
}

}  // namespace

void show_text(std::string_view text) {
  OutputState& out = kit_state().out;
  out.encoder.note_text(text);
  local_screen_mirror(text, true);
  if (out.utf8) {
    send_on_line(cp437_to_utf8(text));
  } else {
    send_on_line(text);
  }
}

void show_attribute(int attribute) {
  OutputState& out = kit_state().out;
  if (out.encoder.kind() == TerminalKind::Plain) return;
  // The mirror's codes are worked out only for a screen that shows them (it opens, if at all,
  // as the kit starts): a colour change is most of a screen's work.
  if (local_screen_active()) {
    local_screen_mirror(out.mirror_encoder.set_attribute(attribute), false);
  }
  send_on_line(out.encoder.set_attribute(attribute));
}

void show_repeat(char c, std::uint8_t count) {
  OutputState& out = kit_state().out;
  if (count == 0) return;
  // The repeat code carries the character as a raw byte, which a UTF-8 caller cannot take.
  if (out.encoder.kind() != TerminalKind::Avatar || out.utf8) {
    show_text(std::string(count, c));
    return;
  }
  const std::string copies(count, c);
  out.mirror_encoder.note_text(copies);
  local_screen_mirror(copies, true);
  send_on_line(out.encoder.repeat(c, count));
}

void show_clear_line() {
  local_screen_mirror("\x1b[K", false);
  // Plain terminals get spaces and as many backspaces, which leave the column where it was.
  send_on_line(kit_state().out.encoder.clear_line());
}

void send_raw(std::string_view bytes) {
  send_on_line(bytes);
}

void flush_output() {
  KitState& k = kit_state();
  if (k.out.pending.empty()) return;
  std::string bytes;
  bytes.swap(k.out.pending);
  if (k.line && !k.out.line_dead && !k.line->send(bytes)) k.out.line_dead = true;
}

}  // namespace kram::doorkit
