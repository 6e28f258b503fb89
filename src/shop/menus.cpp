#include "shop/menus.h"

// Placeholder until the menus land.
namespace kram {
void street_menu() {}
void shop_menu() {}
void item_list(ListMode) {}
void nag_prompt() {}
char read_menu_key() { return 0; }
}  // namespace kram
