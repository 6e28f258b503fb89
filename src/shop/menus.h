// The street, the shop and the item list: nested screens, each redrawn until one of its own
// keys leaves it.
#pragma once

#include "shop/catalogue.h"

namespace kram {

void street_menu();
void shop_menu();
void item_list(ListMode mode);
void nag_prompt();

// Keys are compared in upper case.
char read_menu_key();

}  // namespace kram
