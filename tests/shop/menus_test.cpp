/*
 * Plays scripted keys to the street menu, the shop menu, the item list and the nagging prompt, and
 * compares what they print, colours and blanks included, with an expected Trace. The helpers
 * street, shop and item_list_screen append a whole screen up to its prompt, and the test then adds
 * what the key brings. Prompts draw their phrases from the fixture's generator, so random_ has to
 * stand at a known seed before a run, and phrase(n) then names the draws in turn. The shop works
 * on the fixture's own standing_ and random_, so assigning to them changes what it does next.
 */
#include "shop/shop.h"

#include <gtest/gtest.h>

#include <set>

#include "shop/shop.h"
#include "shop/shop_fixture.h"
#include "support/captured_kit.h"
#include "support/pc_colour.h"
#include "support/screen.h"

namespace kram {
namespace {
namespace held = test::held;
namespace msg = test::msg;
namespace pc = test::pc;
using test::attr_trace;
using test::CapturedKit;
using test::Screen;
using test::ShopTest;
using test::Trace;

constexpr std::uint32_t kSeed = 4242;
// From kSeed the prompts draw the phrases 4, 4, 4, 2 and 4 of the nagging table, in turn.
const std::string kSniffing = "Stop sniffing other dogs and choose,";
const std::string kWagging = "Quit wagging your tail and decide,";

// Stops after the prompt: a test appends ends(1) where the key is unused and the screen comes
// again, or choice_echo where the key is accepted. The bones are passed as printed, commas
// included.
Trace& street(Trace& t, const std::string& phrase, std::string_view bones = "5,000") {
  t.heading()
      .colour(pc::Yellow)
      .text("You decide that you want to check out the new VEDIDAD AZER.")
      .ends(1)
      .text("You enter the new building to find out what goods are in")
      .ends(1)
      .text("stock. A sign reads \"Open for Business!\" ")
      .ends(2)
      .separator();
  // The colour is set before the line end because Trace puts its marker in front of the next
  // bytes, and a line end counts as such. Set after ends(1), the marker would move behind it.
  t.colour(pc::LightCyan).ends(1).text("Bones in PAW: ").colour(pc::Cyan).text(bones).ends(4);
  t.colour(pc::LightCyan).blanks(16).key_label("T").text("ake a look inside!").ends(1);
  t.blanks(16).key_label("R").text("eturn to Streets").ends(7);
  return t.nag(phrase);
}

Trace& shop(Trace& t, const std::string& phrase, std::string_view bones = "5,000") {
  t.heading()
      .colour(pc::Yellow)
      .text("You walk into the  VEDIDAD AZER. Scruffy is standing behind")
      .ends(1)
      .text("the counter.  You look around and see the list of items. ")
      .ends(1)
      .text("Scruffy begins his speech:")
      .ends(2);
  t.colour(pc::Cyan);
  t.text("\"Many items are here for sale or purchase. Make your choice.\"").ends(2);
  t.separator();
  t.colour(pc::LightCyan).blanks(6).ends(1);
  t.text("BONES IN PAW: ").colour(pc::Cyan).text(bones).ends(4);
  t.colour(pc::LightCyan).blanks(16).key_label("B").text("uy item").ends(1);
  t.blanks(16).key_label("S").text("ell item").ends(1);
  t.blanks(16).key_label("Q").text("uit").ends(4);
  return t.nag(phrase);
}

// The parts of the list that differ between modes and player information files. Line ends make up
// for absent rows: the rows shown and quit_line_ends add up to 5 (two rows and 3, one and 4, none
// and 5), so the prompt stays at the same height.
struct ListShape {
  bool row_j;
  bool row_x;
  int quit_line_ends;
};

// The item list at multiplier 1.
Trace& item_list_screen(Trace& t, ListMode mode, ListShape shape, const std::string& phrase) {
  // Prices are kept as printed text, so the comma in 1,050 is compared too. The wanted price is
  // half the sale price: 1,350 gives 675.
  struct Row {
    char key;
    const char* name;
    const char* for_sale;
    const char* wanted;
  } rows[] = {{'A', " agility point", "150", "75"},
              {'B', " liver snack", "300", "150"},
              {'C', " pup", "450", "225"},
              {'D', " strength point", "600", "300"},
              {'E', " defense point", "750", "375"},
              {'F', " alley fight", "900", "450"},
              {'G', " player fight", "1,050", "525"},
              {'H', " hit point", "1,200", "600"},
              {'I', " max hit point", "1,350", "675"}};
  t.heading()
      .text("Here is a current list of items that are")
      .text(mode == ListMode::ForSale ? " for sale.  " : " wanted ")
      .ends(2);
  t.blanks(16).colour(pc::Cyan).text("Item").blanks(31).text("Bones").ends(1);
  t.blanks(16).colour(pc::LightRed).text("----").blanks(31).text("-----").ends(1);
  for (const Row& r : rows)
    t.item_row(r.key, r.name, mode == ListMode::ForSale ? r.for_sale : r.wanted);
  if (shape.row_j) t.item_row('J', " hot-dog jump", "1,500");
  if (shape.row_x) t.item_row('X', " in heat", "1,650");
  t.blanks(8).key_label("Q").colour(pc::White).text("uit").ends(shape.quit_line_ends);
  return t.nag(phrase);
}

constexpr ListShape kFullSaleList{true, true, 3};
constexpr ListShape kWantedList{false, false, 5};

class MenuTest : public ShopTest {
 protected:
  // The base SetUp has to run first: it replaces standing_ with a fresh one, and bones set before
  // it would be lost.
  void SetUp() override {
    ShopTest::SetUp();
    standing_.bones = 5000;
    random_ = RandomGenerator{kSeed};
  }
  // The phrase of the prompt the given draw from kSeed shows (0: the first).
  static const std::string& phrase(int draw) {
    // Five draws are written down, so draw must be 0 to 4; a test with a sixth prompt in one run
    // needs a longer table.
    static const std::string* const drawn[] = {&kSniffing, &kSniffing, &kSniffing, &kWagging,
                                               &kSniffing};
    return *drawn[draw];
  }
};

TEST(ReadMenuKey, TurnsLettersToUpperCase) {
  CapturedKit kit("aZ\r7");
  EXPECT_EQ(read_menu_key(), 'A');
  EXPECT_EQ(read_menu_key(), 'Z');
  EXPECT_EQ(read_menu_key(), '\r');
  EXPECT_EQ(read_menu_key(), '7');
}

using StreetMenu = MenuTest;

TEST_F(StreetMenu, UnusedKeysRedrawAndReturnOrQuitLeaveWithR) {
  // The first key of each pair is unused and costs a redraw, the second leaves, and Q is echoed as
  // R. In "\x1br" the escape ends before r, which is no hex digit, so the keys are Escape and r.
  for (const char* keys : {"zR", "\x1br", " Q", "xq"}) {
    SCOPED_TRACE(keys);
    random_ = RandomGenerator{kSeed};
    CapturedKit kit(keys);
    trading_post().street_menu();
    Trace t;
    street(t, phrase(0)).ends(1);
    street(t, phrase(1)).choice_echo("R");
    EXPECT_EQ(attr_trace(kit.output()), t.str());
  }
}

TEST_F(StreetMenu, EnterOrTGoesIntoTheShopAndLeavesWhenItCloses) {
  standing_.bones = 1234567;
  // Return and newline count as T and are echoed as T. The second key closes the shop, and that
  // ends the street menu as well: no street screen follows the shop's echo.
  for (const char* keys : {"\rQ", "\nq", "TQ", "tq"}) {
    SCOPED_TRACE(static_cast<int>(keys[0]));
    random_ = RandomGenerator{kSeed};
    CapturedKit kit(keys);
    trading_post().street_menu();
    Trace t;
    street(t, phrase(0), "1,234,567").choice_echo("T");
    shop(t, phrase(1), "1,234,567").choice_echo("Q");
    EXPECT_EQ(attr_trace(kit.output()), t.str());
  }
}

using ShopMenu = MenuTest;

TEST_F(ShopMenu, EnterAndUnusedKeysRedrawAndQQuits) {
  // T opens the shop from the street but has no use inside it, so it costs a redraw like Return,
  // newline and x. Four redraws and the final Q take up the five known draws.
  CapturedKit kit("\r\nxTq");
  trading_post().shop_menu();
  Trace t;
  for (int draw = 0; draw < 4; ++draw) shop(t, phrase(draw)).ends(1);
  shop(t, phrase(4)).choice_echo("Q");
  EXPECT_EQ(attr_trace(kit.output()), t.str());
}

TEST_F(ShopMenu, BOpensTheSaleListAndSTheWantedListThenTheShopAgain) {
  write_info({{3, "1"}});
  // b opens the sale list and q leaves it, S and Q do the same for the wanted list, and the last Q
  // quits the shop. Leaving a list prints one line end and no echo, unlike leaving the shop.
  CapturedKit kit("bqSQQ");
  trading_post().shop_menu();
  Trace t;
  shop(t, phrase(0)).choice_echo("B");
  item_list_screen(t, ListMode::ForSale, kFullSaleList, phrase(1)).ends(1);
  shop(t, phrase(2)).choice_echo("S");
  item_list_screen(t, ListMode::Wanted, kWantedList, phrase(3)).ends(1);
  shop(t, phrase(4)).choice_echo("Q");
  EXPECT_EQ(attr_trace(kit.output()), t.str());
}

TEST_F(ShopMenu, ShowsTheBonesAfterATrade) {
  CapturedKit kit("Bakq");  // the extra key answers the trade report's key wait
  trading_post().shop_menu();
  Screen screen;
  screen.feed(kit.output());
  const int second = screen.find_row("BONES IN PAW: 4,850");
  ASSERT_GE(second, 0);
  // Cells count from 0 and the label with its blank takes 14 characters, so cell 14 is the first
  // digit and cell 13 the blank before it, still in the label's colour.
  EXPECT_EQ(screen.cell(second, 14).attr, pc::Cyan);
  EXPECT_EQ(screen.cell(second, 13).attr, pc::LightCyan);
}

using ItemList = MenuTest;

TEST_F(ItemList, RowsShownAndFillerLineEndsKeepTheHeight) {
  struct Case {
    ListMode mode;
    const char* line3;
    const char* version;
    const char* line39;
    ListShape shape;
  } cases[] = {{ListMode::ForSale, "1", "2.02", "0", {true, true, 3}},
               {ListMode::ForSale, "1", "2.02", "1", {false, true, 4}},
               {ListMode::ForSale, "0", "2.02", "0", {true, false, 4}},
               {ListMode::ForSale, "0", "2.02", "1", {false, false, 5}},
               {ListMode::ForSale, "1", "2.01", "1", {true, true, 3}},
               {ListMode::ForSale, "2", "2.01", "0", {true, false, 4}},
               {ListMode::Wanted, "1", "2.02", "0", {false, false, 5}},
               {ListMode::Wanted, "1", "2.02", "1", {false, false, 5}},
               {ListMode::Wanted, "0", "2.0", "1", {false, false, 5}}};
  int prompt_row = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line3) + " " + c.version + " " + c.line39 + " " +
                 (c.mode == ListMode::ForSale ? "for sale" : "wanted"));
    write_info({{3, c.line3}, {38, c.version}, {39, c.line39}});
    random_ = RandomGenerator{kSeed};
    CapturedKit kit("Q");
    trading_post().item_list_menu(c.mode);
    Trace t;
    item_list_screen(t, c.mode, c.shape, phrase(0)).ends(1);
    EXPECT_EQ(attr_trace(kit.output()), t.str());

    Screen screen;
    screen.feed(kit.output());
    const int row = screen.find_row(phrase(0));
    if (prompt_row < 0) prompt_row = row;
    EXPECT_EQ(row, prompt_row);
    // The prices stand under the last letter of "Bones".
    const int heading_row = screen.find_row("Item");
    EXPECT_EQ(screen.text(heading_row).size(), 56u);
    // This is the agility row, below the dashes: 8 blanks, 3 for the key label, 3 for " 1 ", 14
    // for the name, 25 blanks and 3 for the price make 56.
    EXPECT_EQ(screen.text(heading_row + 2).size(), 56u);
  }
}

TEST_F(ItemList, UnusedKeysRedrawTheListOnly) {
  for (const char* key : {"K", "p", "R", "w", "\r", "Z", "1"}) {
    SCOPED_TRACE(key);
    random_ = RandomGenerator{kSeed};
    write_info({{3, "1"}});
    CapturedKit kit(std::string(key) + "q");
    trading_post().item_list_menu(ListMode::ForSale);
    Trace t;
    item_list_screen(t, ListMode::ForSale, kFullSaleList, phrase(0)).ends(1);
    item_list_screen(t, ListMode::ForSale, kFullSaleList, phrase(1)).ends(1);
    EXPECT_EQ(attr_trace(kit.output()), t.str());
  }
}

TEST_F(ItemList, KeysThatReturnWithoutATrade) {
  // J and X end the list even when their row is absent, where an unused key such as K would redraw
  // it and ask again.
  struct Case {
    const char* what;
    ListMode mode;
    const char* line3;
    const char* version;
    const char* line39;
    char key;
    ListShape shape;
  } cases[] = {
      {"J in the wanted list", ListMode::Wanted, "1", "2.02", "0", 'J', kWantedList},
      {"X in the wanted list", ListMode::Wanted, "1", "2.02", "0", 'x', kWantedList},
      {"X not listed", ListMode::ForSale, "0", "2.02", "0", 'X', {true, false, 4}},
      {"J switched off by line 39", ListMode::ForSale, "1", "2.02", "1", 'j', {false, true, 4}},
      {"Q", ListMode::ForSale, "1", "2.02", "0", 'q', kFullSaleList},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_info({{3, c.line3}, {38, c.version}, {39, c.line39}});
    random_ = RandomGenerator{kSeed};
    CapturedKit kit(std::string(1, c.key));
    trading_post().item_list_menu(c.mode);
    Trace t;
    item_list_screen(t, c.mode, c.shape, phrase(0)).ends(1);
    EXPECT_EQ(attr_trace(kit.output()), t.str());
    EXPECT_EQ(standing_.bones, 5000);
    EXPECT_EQ(standing_.purchases, 0);
    EXPECT_EQ(standing_.sales, 0);
  }
}

TEST_F(ItemList, JumpBeforeVersion202ShowsMessageNine) {
  write_info({{38, "2.01"}, {39, "0"}});
  CapturedKit kit("Jk");
  trading_post().item_list_menu(ListMode::ForSale);
  Trace t;
  item_list_screen(t, ListMode::ForSale, {true, false, 4}, phrase(0))
      .ends(1)
      .message_box(msg::text(msg::NewerHost));
  EXPECT_EQ(attr_trace(kit.output()), t.str());
  EXPECT_EQ(standing_.bones, 5000);
  EXPECT_EQ(standing_.purchases, 0);
}

TEST_F(ItemList, PurchasesFromTheListAndTheirPrices) {
  struct Case {
    const char* keys;
    // 5,000 less what the trade takes: 150, 300 and 1,350 for A, B and I, and 1,100 and 1,000 for
    // J and X.
    std::int32_t bones_after;
    int slot;  // -1: no held count
  } cases[] = {
      {"ak", 4850, 0}, {"bk", 4700, 1}, {"Ik", 3650, 8}, {"Jk", 3900, -1}, {"xk", 4000, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    new_visit();
    // Restores the 5,000 bones and clears the purchase count. With the count left at 1, the second
    // case would be refused as too greedy.
    SetUp();
    write_info({{3, "1"}, {26, "0"}});
    random_ = RandomGenerator{kSeed};
    CapturedKit kit(c.keys);
    trading_post().item_list_menu(ListMode::ForSale);
    Trace t;
    item_list_screen(t, ListMode::ForSale, kFullSaleList, phrase(0));
    const std::string list = attr_trace(kit.output()).substr(0, t.str().size());
    EXPECT_EQ(list, t.str());
    // Two line ends, then the report.
    std::string after = kit.output().substr(kit.output().find(phrase(0)));
    // Neither the phrase nor the name holds a full stop, so the first one found closes the prompt.
    // The cut also removes the colour codes before it, so attr_trace is told the colour still in
    // effect, the full stop's yellow.
    after = after.substr(after.find('.') + 1);
    after = attr_trace(after, pc::Yellow);
    EXPECT_EQ(after.substr(0, 4), "\n\r\n\r");
    if (after.size() > 4) {
      EXPECT_NE(after[4], '\n');
    }
    EXPECT_EQ(standing_.bones, c.bones_after);
    EXPECT_EQ(standing_.purchases, 1);
    std::array<std::int16_t, 9> held{};
    if (c.slot >= 0) held[static_cast<std::size_t>(c.slot)] = 1;
    EXPECT_EQ(standing_.holdings, held);
  }
}

TEST_F(ItemList, SecondPurchaseOfAnyKindIsTooGreedy) {
  write_info({{3, "1"}});
  // J and X have no held count, yet they fall under the same limit of one purchase. 5,000 bones
  // would pay for any of these four, so the price is not what refuses them.
  for (char key : {'A', 'I', 'J', 'X'}) {
    SCOPED_TRACE(key);
    standing_.purchases = 1;
    random_ = RandomGenerator{kSeed};
    CapturedKit kit(std::string(1, key) + "k");
    trading_post().item_list_menu(ListMode::ForSale);
    Trace t;
    item_list_screen(t, ListMode::ForSale, kFullSaleList, phrase(0))
        .ends(1)
        .message_box(msg::text(msg::TooGreedy));
    EXPECT_EQ(attr_trace(kit.output()), t.str());
    EXPECT_EQ(standing_.bones, 5000);
  }
}

TEST_F(ItemList, RefusedPurchaseAndSaleShowTheirBoxes) {
  write_info({{3, "1"}});
  standing_.bones = 149;
  {
    CapturedKit kit("Ak");
    trading_post().item_list_menu(ListMode::ForSale);
    Trace t;
    item_list_screen(t, ListMode::ForSale, kFullSaleList, phrase(0));
    t.ends(1).message_box(msg::text(msg::TooPoor));
    EXPECT_EQ(attr_trace(kit.output()), t.str());
  }
  {
    random_ = RandomGenerator{kSeed};
    CapturedKit kit("Ak");
    trading_post().item_list_menu(ListMode::Wanted);
    Trace t;
    // Unlike the refused purchase above, a sale of something not held goes straight to the box,
    // with no line end before it.
    item_list_screen(t, ListMode::Wanted, kWantedList, phrase(0))
        .message_box(msg::text(msg::NotHeld));
    EXPECT_EQ(attr_trace(kit.output()), t.str());
  }
  EXPECT_EQ(standing_.bones, 149);
}

TEST_F(ItemList, SaleFromTheWantedList) {
  standing_.holdings[held::AlleyFights] = 2;
  CapturedKit kit("fk");
  trading_post().item_list_menu(ListMode::Wanted);
  Trace t;
  item_list_screen(t, ListMode::Wanted, kWantedList, phrase(0));
  EXPECT_EQ(attr_trace(kit.output()).substr(0, t.str().size()), t.str());
  // The last full stop of the output belongs to the prompt only as long as the report after it
  // prints none. A sale has one line end before the report, a purchase from the list two.
  std::string after = kit.output().substr(kit.output().rfind('.') + 1);
  EXPECT_EQ(after.substr(0, 2), "\n\r");
  EXPECT_EQ(standing_.bones, 5450);
  EXPECT_EQ(standing_.holdings[held::AlleyFights], 1);
  EXPECT_EQ(standing_.sales, 1);
}

using NagPrompt = ShopTest;

TEST_F(NagPrompt, DrawsOneOfTheTwelvePhrasesThenTheName) {
  // The first draw from a few seeds, and the phrase of the table it picks.
  struct Case {
    std::uint32_t seed;
    const char* phrase;
  } cases[] = {{1, "Come on make up your mind,"},                               // phrase 1
               {kSeed, "Stop sniffing other dogs and choose,"},                 // 4
               {18, "Stop chasing your tail and choose something,"},            // 7
               {29, "Stop trying to steal Bones from other dogs and decide,"},  // 11
               {32, "Quit drooling on the counter and decide,"}};               // 12
  for (const Case& c : cases) {
    random_ = RandomGenerator{c.seed};
    CapturedKit kit;
    trading_post().nag_prompt();
    EXPECT_EQ(attr_trace(kit.output()), Trace().nag(c.phrase).str()) << c.seed;
  }
  // All twelve come up, each as a whole prompt line.
  std::set<std::string> seen;
  // Takes the first draw of 399 seeds. shown_phrase is empty unless the trace ends in a prompt for
  // Rex, and the ASSERT then stops the test before back() is called on an empty string.
  for (std::uint32_t seed = 1; seed < 400; ++seed) {
    random_ = RandomGenerator{seed};
    CapturedKit kit;
    trading_post().nag_prompt();
    const std::string trace = attr_trace(kit.output());
    const std::string phrase = test::shown_phrase(trace);
    ASSERT_FALSE(phrase.empty()) << seed << ": " << trace;
    EXPECT_EQ(trace, Trace().nag(phrase).str()) << seed;
    EXPECT_EQ(phrase.back(), ',') << seed;
    seen.insert(phrase);
  }
  EXPECT_EQ(seen.size(), 12u);
}

TEST_F(NagPrompt, NameColourCodesTakeEffectAndAnUnreadableFileShowsZero) {
  // In the name, `% switches to white, `0 to light green and `@ to light red. The codes themselves
  // are not shown, and the two blanks at the end are dropped before the full stop.
  write_info({{4, "`%Rex`0 the `@Red  "}});
  const std::string& phrase = kSniffing;
  {
    random_ = RandomGenerator{kSeed};
    CapturedKit kit;
    trading_post().nag_prompt();
    Trace t;
    t.colour(pc::Yellow).text(phrase).colour(pc::LightRed).text(" ").colour(pc::White).text("Rex");
    t.colour(pc::LightGreen).text(" the ").colour(pc::LightRed).text("Red");
    t.colour(pc::Yellow).text(".");
    EXPECT_EQ(attr_trace(kit.output()), t.str());
  }
  remove_info();
  random_ = RandomGenerator{kSeed};
  CapturedKit kit;
  trading_post().nag_prompt();
  EXPECT_EQ(attr_trace(kit.output()), Trace().nag(phrase, "0").str());
}

}  // namespace
}  // namespace kram
