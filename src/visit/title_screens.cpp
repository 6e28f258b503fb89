#include "visit/title_screens.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "doorkit/kit.h"
#include "host/player_info.h"
#include "term/display.h"
#include "term/rip_scene.h"
#include "visit/program_title.h"

namespace kram {
namespace {

constexpr std::uint8_t kBoxIndent = 19;
constexpr std::uint8_t kBoxInside = 40;

// The odd blank of an odd-length title goes to the left. A title wider than the box (never
// the module's own) gets no gaps rather than a wrapped-around count.
void show_centred_title(const std::string& title) {
  const int length = static_cast<int>(title.size());
  const int left = length > kBoxInside ? 0 : kBoxInside / 2 - length / 2;
  const int right = length > kBoxInside ? 0 : kBoxInside - length - left;
  doorkit::kit_repeat(' ', static_cast<std::uint8_t>(left));
  doorkit::kit_show(title);
  doorkit::kit_repeat(' ', static_cast<std::uint8_t>(right));
}

// A row between the edges whose inside is light green: blank, or holding the title.
void show_green_row(const std::string* title) {
  doorkit::kit_repeat(' ', kBoxIndent);
  doorkit::kit_set_colour(kLightBlue, kBlack);
  doorkit::kit_put_char(kBoxVertical);
  doorkit::kit_set_colour(kLightGreen, kBlack);
  if (title) {
    show_centred_title(*title);
  } else {
    doorkit::kit_repeat(' ', kBoxInside);
  }
  doorkit::kit_set_colour(kLightBlue, kBlack);
  doorkit::kit_put_char(kBoxVertical);
  doorkit::kit_set_colour(kBlack, kBlack);
  doorkit::kit_show("\n\r");
}

}  // namespace

void show_start_rip_scene(const HostFiles& files) {
  if (info_int(files, kInfoGraphicsMode) == kGraphicsModeRip) show_rip_scene(kRipTitle);
}

void show_title_screen() {
  doorkit::kit_show("\n\r\n\r\n\r\n\r");
  show_box_edge(kBoxIndent, kBoxInside, kBoxTopLeft, kBoxTopRight);
  doorkit::kit_show("\n\r");
  show_green_row(nullptr);
  show_green_row(&doorkit::kit_program_name());
  // The lower blank row keeps its blanks in the edge colour.
  doorkit::kit_repeat(' ', kBoxIndent);
  doorkit::kit_set_colour(kLightBlue, kBlack);
  doorkit::kit_put_char(kBoxVertical);
  doorkit::kit_repeat(' ', kBoxInside);
  doorkit::kit_put_char(kBoxVertical);
  doorkit::kit_set_colour(kBlack, kBlack);
  doorkit::kit_show("\n\r");

  show_box_edge(kBoxIndent, kBoxInside, kBoxBottomLeft, kBoxBottomRight);
  doorkit::kit_show("\n\r\n\r");

  doorkit::kit_set_colour(kLightCyan, kBlack);
  doorkit::kit_repeat(' ', 38);
  doorkit::kit_show("\n\r\n\r");

  // Keys typed while the box was drawn are not the answer to the prompt.
  doorkit::kit_flush_input();
  wait_paw_key();
  doorkit::kit_set_colour(kYellow, kBlack);
}

void show_farewell_screen() {
  doorkit::kit_show("\n\r\n\r\n\r\n\r");
  doorkit::kit_set_colour(kLightCyan, kBlack);
  doorkit::kit_repeat(' ', kBoxIndent);
  doorkit::kit_show(doorkit::kit_program_name());
  doorkit::kit_show("\n\r");
  doorkit::kit_show("\n\r\n\r\n\r");
  doorkit::kit_set_colour(kLightCyan, kBlack);
  doorkit::kit_repeat(' ', 23);
  doorkit::kit_show("Now returning to: ");
  doorkit::kit_set_colour(kLightRed, kDarkGrey);  // background 8: blinking on black
  doorkit::kit_show("Kennelia\n\r\n\r");
  doorkit::kit_show("\n\r\n\r\n\r\n\r");
  doorkit::kit_sleep(2000);
  doorkit::kit_set_colour(kLightCyan, kBlack);
  // Whatever was typed during the pause must not reach the host game's first prompt.
  doorkit::kit_flush_input();
}

}  // namespace kram
