#include "shop/catalogue.h"

#include <cstdint>
#include <limits>

#include "host/player_info.h"
#include "term/colour_text.h"
#include "term/display.h"
#include "doorkit/kit.h"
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

// The name (with its colour code) and the price share this many columns, so that the price
// ends in column 56, under the last letter of the list's "Bones" heading.
constexpr int kRowWidth = 44;

}  // namespace

const std::array<ShopItem, 11> kShopItems{{
    {'A', 0, 150, 150, 75},
    {'B', 6, 300, 300, 150},
    {'C', 7, 450, 450, 225},
    {'D', 12, 600, 600, 300},
    {'E', 13, 750, 750, 375},
    {'F', 14, 900, 900, 450},
    {'G', 15, 1050, 1050, 525},
    {'H', 16, 1200, 1200, 600},
    {'I', 17, 1350, 1350, 675},
    {'J', kHotDogJump, 1500, 1100, 0},
    {'X', kInHeat, 1650, 1000, 0},
}};

const std::array<int, 9> kHoldingsLine{21, 23, 24, 20, 19, 17, 18, 13, 14};

std::string_view item_name(ItemKind kind) {
  if (kind < 0 || kind >= kItemKindCount) return {};
  return kItemNames[static_cast<std::size_t>(kind)];
}

int holdings_slot(ItemKind kind) {
  switch (kind) {
    case 0:
      return 0;
    case 6:
      return 1;
    case 7:
      return 2;
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
      return kind - 9;
    default:
      return -1;
  }
}

std::string colour_code(int colour) {
  if (colour < 1 || colour > 15) return {};
  return std::string{'`', kColourCodeCharacters[static_cast<std::size_t>(colour - 1)]};
}

std::string item_text(ItemKind kind, std::int32_t count, int colour) {
  std::string text = colour_code(colour);
  trim_line_end(text);
  text.append(item_name(kind));
  if (count > 1) text.push_back('s');
  trim_line_end(text);
  return text;
}

std::int32_t clamp_to_bones(std::int64_t value) {
  if (value > std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (value < std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(value);
}

std::int32_t scaled_price(std::int32_t base) {
  // A wrapped product would show a negative or far too small price; the nearest end of the
  // range keeps the price on the right side of every comparison.
  return clamp_to_bones(static_cast<std::int64_t>(base) * info_long(2));
}

void show_item_row(std::string_view key, ItemKind kind, std::int16_t count, std::int32_t base,
                   ListMode mode) {
  if (mode == kWanted) base /= 2;
  kit_repeat(' ', 8);
  show_key_label(key);
  kit_set_colour(kLightCyan, kBlack);
  kit_show(" 1 ");
  std::string text = item_text(kind, count, kLightMagenta);
  const int n = static_cast<int>(text.size());
  show_colour_text(text);
  const std::int32_t price = scaled_price(base);
  const int blanks = kRowWidth - n - number_width(price);
  kit_repeat(' ', static_cast<std::uint8_t>(blanks > 0 ? blanks : 0));
  kit_set_colour(kLightCyan, kBlack);
  show_number(price);
  kit_show("\n\r");
}

bool host_version_above_201() {
  return info_real(38) > 2.01f;
}

std::int16_t jump_flag() {
  return host_version_above_201() ? info_int(39) : 0;
}

}  // namespace kram
