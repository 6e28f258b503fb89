/*
 * Runs the three nested screens: the street opens the shop, and the shop opens the item list for
 * buying or selling. Each screen draws itself, shows a random nagging prompt, reads one
 * upper-cased key, and is drawn again after a key it does not know. The item list handles one
 * choice and returns to the shop, which redraws with the bones now in standing_. Leaving the shop
 * leaves the street screen too. Prices come from the catalogue, and the trade rules decide whether
 * a purchase or sale goes through.
 */
#include <array>
#include <cctype>
#include <string>

#include "doorkit/kit.h"
#include "host/player_info.h"
#include "shop/shop.h"
#include "term/colour_text.h"
#include "term/display.h"

namespace kram {

namespace {

constexpr std::array<std::string_view, 12> kNagPhrases{
    "Come on make up your mind,",
    "Quit wagging your tail and decide,",
    "Quit scratching and decide,",
    "Stop sniffing other dogs and choose,",
    "Take a moment from licking yourself and choose,",
    "Stop scratching fleas and make a choice,",
    "Stop chasing your tail and choose something,",
    "Don't just lay there! Get up and pick one,",
    "Quit being a flirt and make a decision,",
    "Stop hustling other dogs and choose,",
    "Stop trying to steal Bones from other dogs and decide,",
    "Quit drooling on the counter and decide,"};

// A menu line: 16 blanks, the key label and the rest of the word in light cyan.
void show_menu_choice(std::string_view key, std::string_view rest, int line_ends) {
  // No colour is set for the rest of the word: show_key_label leaves light cyan current, and the
  // line depends on that.
  doorkit::kit_repeat(' ', 16);
  show_key_label(key);
  doorkit::kit_show(rest);
  show_line_ends(line_ends);
}

void show_quit_line(int line_ends) {
  doorkit::kit_repeat(' ', 8);
  show_key_label("Q");
  doorkit::kit_set_colour(kWhite, kBlack);
  doorkit::kit_show("uit");
  show_line_ends(line_ends);
}

}  // namespace

void Shop::show_bones_line(std::string_view label, int blanks_before) {
  doorkit::kit_set_colour(kLightCyan, kBlack);
  doorkit::kit_repeat(' ', static_cast<std::uint8_t>(blanks_before));
  doorkit::kit_show("\n\r");
  doorkit::kit_show(label);
  doorkit::kit_set_colour(kCyan, kBlack);
  show_number(standing_.bones);
  show_line_ends(4);
}

void Shop::show_row(const ShopItem& item, ListMode mode) {
  // The row takes its key as text, so the single character needs a terminating null to become a
  // string_view.
  const char key[] = {item.key, '\0'};
  show_item_row(files_, key, item.kind, item.list_price, mode);
}

void Shop::draw_item_list(ListMode mode, std::int16_t jump) {
  show_heading();
  doorkit::kit_show("Here is a current list of items that are");
  doorkit::kit_show(mode == ListMode::ForSale ? " for sale.  " : " wanted ");
  show_line_ends(2);

  doorkit::kit_repeat(' ', 16);
  doorkit::kit_set_colour(kCyan, kBlack);
  doorkit::kit_show("Item");
  doorkit::kit_repeat(' ', 31);
  doorkit::kit_show("Bones\n\r");
  doorkit::kit_repeat(' ', 16);
  doorkit::kit_set_colour(kLightRed, kBlack);
  doorkit::kit_show("----");
  doorkit::kit_repeat(' ', 31);
  doorkit::kit_show("-----\n\r");

  for (char key = 'A'; key <= 'I'; ++key) show_row(shop_item(key), mode);
  // Row J is on offer under the same test that item_list_menu applies to key J; change both
  // together.
  if (mode == ListMode::ForSale && jump == 0) show_row(shop_item('J'), mode);

  // The filler line ends keep the list the same height whichever rows it shows.
  if (info_int(files_, kInfoHeatListed) == 1 && mode == ListMode::ForSale) {
    show_row(shop_item('X'), mode);
    show_quit_line(3);
    if (jump == 1) show_line_ends(1);
  } else {
    // For a jump of 0 or 1, the rows and line ends from A down always add up to 14: A to J give 10
    // + 4, A to J with X 11 + 3, and the wanted list at jump 0 gives 9 + 4 + 1.
    show_quit_line(4);
    if (jump == 1) show_line_ends(1);
    if (jump == 0 && mode == ListMode::Wanted) show_line_ends(1);
  }
}

char read_menu_key() {
  // The cast to unsigned char comes first because toupper is undefined for negative values other
  // than EOF, which a key above 127 could give where char is signed.
  return static_cast<char>(std::toupper(static_cast<unsigned char>(doorkit::kit_get_key(true))));
}

void Shop::nag_prompt() {
  // The pick is used as a number counted from 1, so 12 selects the last phrase, at index 11.
  const int phrase = random_pick(random_, static_cast<std::int16_t>(kNagPhrases.size()));
  doorkit::kit_set_colour(kYellow, kBlack);
  doorkit::kit_show(kNagPhrases[static_cast<std::size_t>(phrase - 1)]);
  doorkit::kit_set_colour(kLightRed, kBlack);
  doorkit::kit_show(" ");
  show_host_text(info_text(files_, kInfoShownName));
  doorkit::kit_set_colour(kYellow, kBlack);
  doorkit::kit_show(".");
}

void Shop::street_menu() {
  for (;;) {
    show_heading();
    doorkit::kit_show("You decide that you want to check out the new VEDIDAD AZER.\n\r");
    doorkit::kit_show("You enter the new building to find out what goods are in\n\r");
    doorkit::kit_show("stock. A sign reads \"Open for Business!\" ");
    show_line_ends(2);
    show_separator();
    show_bones_line("Bones in PAW: ", 0);
    doorkit::kit_set_colour(kLightCyan, kBlack);
    show_menu_choice("T", "ake a look inside!", 1);
    show_menu_choice("R", "eturn to Streets", 7);
    nag_prompt();

    const char key = read_menu_key();
    // Enter counts as the first choice here; in the shop and the item list it only redraws the
    // screen.
    if (key == '\r' || key == '\n' || key == 'T') {
      show_choice_echo("T");
      shop_menu();
      // Returning instead of looping means that quitting the shop ends the street menu as well,
      // without showing it again.
      return;
    }
    if (key == 'Q' || key == 'R') {
      show_choice_echo("R");
      return;
    }
    show_line_ends(1);
  }
}

void Shop::shop_menu() {
  for (;;) {
    show_heading();
    doorkit::kit_show("You walk into the  VEDIDAD AZER. Scruffy is standing behind\n\r");
    doorkit::kit_show("the counter.  You look around and see the list of items. \n\r");
    doorkit::kit_show("Scruffy begins his speech:");
    show_line_ends(2);
    doorkit::kit_set_colour(kCyan, kBlack);
    doorkit::kit_show("\"Many items are here for sale or purchase. Make your choice.\"");
    show_line_ends(2);
    show_separator();
    show_bones_line("BONES IN PAW: ", 6);
    doorkit::kit_set_colour(kLightCyan, kBlack);
    show_menu_choice("B", "uy item", 1);
    show_menu_choice("S", "ell item", 1);
    show_menu_choice("Q", "uit", 4);
    nag_prompt();

    switch (read_menu_key()) {
      case 'B':
        show_choice_echo("B");
        // Comes back after a single choice, whether or not a trade was made; the loop then shows
        // the new bones. The limits of one purchase and one sale hold across these rounds because
        // the counts live in standing_.
        item_list_menu(ListMode::ForSale);
        break;
      case 'S':
        show_choice_echo("S");
        item_list_menu(ListMode::Wanted);
        break;
      case 'Q':
        show_choice_echo("Q");
        return;
      default:
        show_line_ends(1);
        break;
    }
  }
}

void Shop::item_list_menu(ListMode mode) {
  // Read once before the loop, so that the list drawn and the handling of key J work from the same
  // value.
  const std::int16_t jump = jump_flag(files_);
  for (;;) {
    draw_item_list(mode, jump);
    nag_prompt();

    const char key = read_menu_key();
    if (key >= 'A' && key <= 'I') {
      const ShopItem& item = shop_item(key);
      // The base goes in unscaled and unhalved: trade_item applies the price factor, and the
      // halving for a sale.
      trade_item(mode, item.list_price, item.kind);
      return;
    }
    switch (key) {
      case 'J':
        show_line_ends(1);
        if (mode == ListMode::ForSale && jump == 0) {
          // A jump of 0 can mean an older host or a 0 on the host's own line, so the version is
          // asked again to tell the two apart.
          if (host_version_above_201(files_)) {
            // Goes to buy_item directly, since trade_item would be given the list price and this
            // kind has no held count to raise.
            buy_item(scaled_price(files_, shop_item('J').purchase_price), ItemKind::HotDogJump);
          } else {
            show_message(Message::NeedsNewerHost);
          }
        }
        // J leaves the list even when its row is not shown, with nothing bought and no message; X
        // does the same below.
        return;
      case 'X':
        show_line_ends(1);
        // Matches the condition under which draw_item_list shows row X, so a hidden item cannot be
        // bought by its key.
        if (info_int(files_, kInfoHeatListed) == 1 && mode == ListMode::ForSale) {
          buy_item(scaled_price(files_, shop_item('X').purchase_price), ItemKind::InHeat);
        }
        return;
      case 'Q':
        show_line_ends(1);
        return;
      default:
        show_line_ends(1);
        break;
    }
  }
}

}  // namespace kram
