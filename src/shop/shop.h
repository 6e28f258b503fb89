// The trading post: the street, the shop and the item list (nested screens, each redrawn until
// one of its own keys leaves it), and the rules of buying and selling: one purchase and one
// sale per visit, no purchase above the bones in paw, no sale of a held kind the caller lacks,
// and the heat rules of the in-heat item.
#pragma once

#include <array>
#include <cstdint>

#include "host/host_files.h"
#include "host/trade_report.h"
#include "shop/catalogue.h"
#include "shop/messages.h"
#include "term/text_util.h"

namespace kram {

// What the shop knows of the caller and changes as they trade.
struct ShopStanding {
  std::int32_t bones = 0;                  // the bones in the caller's paw, live
  std::array<std::int16_t, 9> holdings{};  // held counts, by slot (catalogue.h)
  std::int16_t purchases = 0;              // completed in this visit
  std::int16_t sales = 0;
};

class Shop {
 public:
  Shop(ShopStanding& standing, const HostFiles& files, TradeReporter& reporter,
       RandomGenerator& random)
      : standing_(standing), files_(files), reporter_(reporter), random_(random) {}

  // The screens, each a loop: drawn again until one of its own keys leaves it.
  void street_menu();
  void shop_menu();
  void item_list_menu(ListMode mode);
  void nag_prompt();

  bool buy_item(std::int32_t price, ItemKind kind);
  bool sell_item(std::int32_t amount, ItemKind kind);
  void trade_item(ListMode mode, std::int32_t base, ItemKind kind);

 private:
  void show_bones_line(std::string_view label, int blanks_before);
  void show_row(const ShopItem& item, ListMode mode);
  // One drawing of the item list screen, up to its nagging prompt.
  void draw_item_list(ListMode mode, std::int16_t jump);
  void change_bones(std::int64_t delta);
  // Tells the host, the sysop's log and the caller of a completed trade, in that order.
  void report_trade(const Trade& trade);
  void change_held_count(ItemKind kind, int delta);

  ShopStanding& standing_;
  const HostFiles& files_;
  TradeReporter& reporter_;
  RandomGenerator& random_;
};

// Keys are compared in upper case.
char read_menu_key();

}  // namespace kram
