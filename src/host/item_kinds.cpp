/*
 * Turns an item kind into the two texts a trade needs, the coloured name for display and the
 * change code for the host, each looked up in a table by the kind's number.
 */
#include "host/item_kinds.h"

#include "term/colour_text.h"
#include "term/text_util.h"

namespace kram {
namespace {

// Each name carries its own leading blank, so a row reads "1  agility point".
constexpr std::array<std::string_view, kItemKindCount> kItemNames{
    " agility point",  " bank bone",     " bone",        " experience point",
    " hump",           " flea",          " liver snack", " pup",
    " rabies cure",    " rabies",        " cooler",      " in heat",
    " strength point", " defense point", " alley fight", " player fight",
    " hit point",      " max hit point", " hot-dog jump"};

}  // namespace

std::string_view item_name(ItemKind kind) {
  const int number = static_cast<int>(kind);
  if (number < 0 || number >= kItemKindCount) return {};
  return kItemNames[static_cast<std::size_t>(number)];
}

std::string item_text(ItemKind kind, int colour) {
  std::string text = colour_code(colour);
  trim_line_end(text);
  text.append(item_name(kind));
  trim_line_end(text);
  return text;
}

// A code that is not counted ignores the direction: RabiesCure (8) gives "`R0" either way. A
// number outside the table makes at() throw std::out_of_range, where item_name returns an empty
// view.
std::string make_change_code(ItemKind kind, TradeDirection direction) {
  const ChangeCodeFormat& format = kChangeCodes.at(static_cast<std::size_t>(kind));
  if (!format.counted) return std::string(format.prefix);
  return std::string(format.prefix) + (direction == TradeDirection::Gains ? "1" : "-1");
}

}  // namespace kram
