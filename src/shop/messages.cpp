#include "shop/messages.h"

#include <array>
#include <cstdint>

#include "doorkit/kit.h"
#include "term/display.h"

namespace kram {
namespace {

// Every message is exactly 50 characters, the inside width of the box.
constexpr std::array<std::string_view, 9> kMessages{
    "Go back and dig up some BONES! You don't have any!",
    "Maximum turns for today! Call back again tomorrow!",
    "Hey! Don't be so greedy!  Leave some for others!!!",
    "You do not have enough bones to make the purchase!",
    "Hey! Bankrupting the VEDIDAD AZER is not allowed!!",
    "You can't sell the item because you don't have it!",
    "You can't buy that item!  You are already in heat!",
    "You can't buy that item! You are in your safe day!",
    // The host's callers have always read "feture" here: the text stays as they know it.
    "This is a Kennelia v.2.02+ feture.  Try upgrading!"};

// The box is 54 columns wide, from column 13 to column 66.
constexpr std::uint8_t kBoxIndent = 12;
constexpr std::uint8_t kBoxInside = 52;

}  // namespace

std::string_view message_text(Message message) {
  const int number = static_cast<int>(message);
  if (number < 1 || number > static_cast<int>(kMessages.size())) return {};
  return kMessages[static_cast<std::size_t>(number - 1)];
}

void show_message(Message message) {
  const std::string_view text = message_text(message);
  if (text.empty()) return;
  show_line_ends(11);
  show_box_edge(kBoxIndent, kBoxInside, kBoxTopLeft, kBoxTopRight);
  show_line_ends(1);

  doorkit::kit_repeat(' ', kBoxIndent);
  doorkit::kit_set_colour(kLightBlue, kBlack);
  doorkit::kit_put_char(kBoxVertical);
  doorkit::kit_set_colour(kBlack, kBlack);
  doorkit::kit_show(" ");
  doorkit::kit_set_colour(kYellow, kBlack);
  doorkit::kit_show(text);
  doorkit::kit_set_colour(kBlack, kBlack);
  doorkit::kit_show(" ");
  doorkit::kit_set_colour(kLightBlue, kBlack);
  doorkit::kit_put_char(kBoxVertical);
  doorkit::kit_set_colour(kBlack, kBlack);
  show_line_ends(1);

  show_box_edge(kBoxIndent, kBoxInside, kBoxBottomLeft, kBoxBottomRight);
  show_line_ends(10);
  wait_paw_key();
}

}  // namespace kram
