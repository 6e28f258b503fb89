#include "shop/catalogue.h"

#include <gtest/gtest.h>

#include <limits>

#include "shop/shop_fixture.h"
#include "support/captured_kit.h"
#include "support/pc_colour.h"
#include "support/screen.h"
#include "term/colour_text.h"

namespace kram {
namespace {
namespace pc = test::pc;
using test::attr_trace;
using test::CapturedKit;
using test::Screen;
using test::ShopTest;
using test::Trace;

TEST(HeldCounts, SlotsAndTheirPlayerInformationLines) {
  struct Case {
    ItemKind kind;
    int slot;  // -1: no held count
    int line;  // info line of the held count
  } cases[] = {{ItemKind::AgilityPoint, 0, 21},  {ItemKind::BankBone, -1, 0},
               {ItemKind::Bone, -1, 0},          {ItemKind::ExperiencePoint, -1, 0},
               {ItemKind::Hump, -1, 0},          {ItemKind::Flea, -1, 0},
               {ItemKind::LiverSnack, 1, 23},    {ItemKind::Pup, 2, 24},
               {ItemKind::RabiesCure, -1, 0},    {ItemKind::Rabies, -1, 0},
               {ItemKind::Cooler, -1, 0},        {ItemKind::InHeat, -1, 0},
               {ItemKind::StrengthPoint, 3, 20}, {ItemKind::DefensePoint, 4, 19},
               {ItemKind::AlleyFight, 5, 17},    {ItemKind::PlayerFight, 6, 18},
               {ItemKind::HitPoint, 7, 13},      {ItemKind::MaxHitPoint, 8, 14},
               {ItemKind::HotDogJump, -1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(holdings_slot(c.kind), c.slot) << item_name(c.kind);
    if (c.slot >= 0) {
      EXPECT_EQ(kHoldingsLine[static_cast<std::size_t>(c.slot)], c.line);
    }
  }
}

using ShopItems = ShopTest;

// A few entries of the list at a multiplier no other price test uses: the price their row
// shows and what trading them costs or pays. J and X charge less than their rows show.
TEST_F(ShopItems, RowsShowTheListPriceAndTradesChargeTheirOwn) {
  // At factor 3, A shows and costs 150 x 3 = 450. J shows 1500 x 3 = 4,500 but charges 1100 x 3 =
  // 3300, and X shows 1650 x 3 = 4,950 but charges 1000 x 3 = 3000. Wanted rows pay half the list
  // price: 225 for A and 2,025 for I.
  struct Case {
    ListMode mode;
    char key;
    const char* shown;
    std::int32_t bones_change;
  } cases[] = {{ListMode::ForSale, 'A', "450", -450},    {ListMode::ForSale, 'I', "4,050", -4050},
               {ListMode::ForSale, 'J', "4,500", -3300}, {ListMode::ForSale, 'X', "4,950", -3000},
               {ListMode::Wanted, 'A', "225", 225},      {ListMode::Wanted, 'I', "2,025", 2025}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + (c.mode == ListMode::ForSale ? " for sale" : " wanted"));
    new_visit();
    write_info({{2, "3"}, {3, "1"}});
    // Enough bones for the dearest charge here, 4050, and one of each held item so that the wanted
    // trades have something to give up. Both are set again for each case, since a trade changes
    // them.
    standing_.bones = 10000;
    standing_.holdings.fill(1);
    CapturedKit kit(std::string(1, c.key) + "k");
    trading_post().item_list_menu(c.mode);
    Screen screen;
    // Cutting at the player's name keeps the output that follows the list from overwriting the
    // rows to be read.
    screen.feed(kit.output().substr(0, kit.output().find(" Rex")));  // the list itself
    std::string label = "(?) 1 ";
    label[1] = c.key;
    const int row = screen.find_row(label);
    ASSERT_GE(row, 0);
    const std::string text = screen.text(row);
    // The price ends the row, so its text can be taken from the right once the width is known to
    // be 56.
    ASSERT_EQ(text.size(), 56u);
    EXPECT_EQ(text.substr(56 - std::string(c.shown).size()), c.shown);
    EXPECT_EQ(standing_.bones, 10000 + c.bones_change);
  }
}

using ScaledPrice = ShopTest;

TEST_F(ScaledPrice, EveryBasePriceAtMultipliersOneTwoZeroAndAThousand) {
  // The bases include the lower charges of J and X (1100 and 1000) and the halves paid for A and I
  // (75 and 675). Even 1650 x 1000 stays far inside 32 bits, so no limit comes into play.
  const std::int32_t bases[] = {150,  300,  450,  600,  750,  900, 1050, 1200,
                                1350, 1500, 1650, 1100, 1000, 75,  675};
  for (std::int32_t multiplier : {1, 2, 0, 1000}) {
    write_info({{2, std::to_string(multiplier)}});
    for (std::int32_t base : bases) {
      EXPECT_EQ(scaled_price(files_, base), base * multiplier) << base << " x " << multiplier;
    }
  }
  write_info({{2, "1000"}});
  EXPECT_EQ(scaled_price(files_, 1350), 1350000);
}

// A missing file counts as a factor of 0, so the price is 0 and not the base price.
TEST_F(ScaledPrice, UnreadableFactorGivesZero) {
  remove_info();
  EXPECT_EQ(scaled_price(files_, 1650), 0);
}

// 1301505 x 1650 = 2147483250 is just below the largest value, 2147483647; one more in the factor
// adds 1650 and passes it, so the price stops there instead of wrapping round. The sign of the
// product picks the end: -2000000 x 1350 and 2000000 x -1350 both stop at the minimum.
TEST_F(ScaledPrice, ProductOutsideThirtyTwoBitsStopsAtTheNearestEnd) {
  struct Case {
    const char* factor;
    std::int32_t base;
    std::int32_t price;
  } cases[] = {{"1301505", 1650, 2147483250},  // the dearest row still fits
               {"1301506", 1650, std::numeric_limits<std::int32_t>::max()},
               {"2147483647", 1500, std::numeric_limits<std::int32_t>::max()},
               {"-1301505", 1650, -2147483250},
               {"-2000000", 1350, std::numeric_limits<std::int32_t>::min()},
               {"2000000", -1350, std::numeric_limits<std::int32_t>::min()}};
  for (const Case& c : cases) {
    write_info({{2, c.factor}});
    EXPECT_EQ(scaled_price(files_, c.base), c.price) << c.factor << " x " << c.base;
  }
}

using ItemRow = ShopTest;

TEST_F(ItemRow, RowOfAAtMultiplierOne) {
  CapturedKit kit;
  show_item_row(files_, "A", ItemKind::AgilityPoint, 150, ListMode::ForSale);
  // The columns add up to 56: 8 blanks, 3 for the key label, 3 for the count, 14 for the name, 25
  // blanks and 3 digits. The blanks before the price are what gives way when name or price is
  // longer.
  const std::string expected = Trace()
                                   .blanks(8)
                                   .key_label("A")
                                   .colour(pc::LightCyan)
                                   .text(" 1 ")
                                   .colour(pc::LightMagenta)
                                   .text(" agility point")
                                   .blanks(25)
                                   .colour(pc::LightCyan)
                                   .text("150")
                                   .ends(1)
                                   .str();
  EXPECT_EQ(attr_trace(kit.output()), expected);
}

// 1350 x 2 = 2700, and the wanted list offers half of that. The function takes the sale price as
// its base and does the halving itself.
TEST_F(ItemRow, WantedRowShowsHalfThePrice) {
  write_info({{2, "2"}});
  CapturedKit kit;
  show_item_row(files_, "I", ItemKind::MaxHitPoint, 1350, ListMode::Wanted);
  EXPECT_EQ(attr_trace(kit.output()), Trace().item_row('I', " max hit point", "1,350").str());
}

TEST_F(ItemRow, LastDigitStandsInColumn56WhateverTheWidth) {
  // Base 1, so the factor is the price; widths 1 to 13 (12 cannot be shown).
  struct Case {
    // Positive prices are grouped with commas and negative ones are not, so -99999 and 99,999 are
    // both six wide. Width 12 has no case: nine digits grouped take 11 places, ten take 13, and
    // the longest negative takes 11.
    const char* factor;
    const char* shown;
  } cases[] = {{"0", "0"},
               {"42", "42"},
               {"-150", "-150"},
               {"999", "999"},
               {"1000", "1,000"},
               {"-99999", "-99999"},
               {"99999", "99,999"},
               {"999999", "999,999"},
               {"-1000000", "-1000000"},
               {"1000000", "1,000,000"},
               {"-99999999", "-99999999"},
               {"99999999", "99,999,999"},
               {"-999999999", "-999999999"},
               {"999999999", "999,999,999"},
               {"-2147483648", "-2147483648"},
               {"1000000000", "1,000,000,000"},
               {"2147483647", "2,147,483,647"}};
  // Two names of different length, so the padding has to allow for the name as well as the price.
  for (ItemKind kind : {ItemKind::Pup, ItemKind::ExperiencePoint}) {
    for (const Case& c : cases) {
      write_info({{2, c.factor}});
      CapturedKit kit;
      show_item_row(files_, "B", kind, 1, ListMode::ForSale);
      Screen screen;
      screen.feed(kit.output());
      const std::string row = screen.text(0);
      ASSERT_EQ(row.size(), 56u) << c.factor << item_name(kind) << ": [" << row << "]";
      EXPECT_EQ(row.substr(56 - std::string(c.shown).size()), c.shown);
      // Columns count from 0: the label starts after the 8 blanks and the name follows at 14. The
      // name opens with a blank, which is why its colour is read at column 15.
      EXPECT_EQ(row.substr(8, 6), "(B) 1 ");
      const std::string_view name = item_name(kind);
      EXPECT_EQ(row.substr(14, name.size()), name);
      EXPECT_EQ(screen.cell(0, 55).attr, pc::LightCyan);
      EXPECT_EQ(screen.cell(0, 15).attr, pc::LightMagenta);
      // The row ends its own line, so the next one can be drawn without moving the cursor.
      EXPECT_EQ(screen.cursor_row(), 1);
      EXPECT_EQ(screen.cursor_column(), 0);
    }
  }
}

using JumpFlag = ShopTest;

TEST_F(JumpFlag, LineThirtyNineCountsOnlyAboveVersion201InSinglePrecision) {
  struct Case {
    const char* version;
    const char* line39;
    bool above;
    std::int16_t flag;
  } cases[] = {{"2.02", "1", true, 1},      {"2.02", "0", true, 0}, {"2.01", "1", false, 0},
               {"2.0", "1", false, 0},      {"3", "7", true, 7},    {"2.0100001", "1", false, 0},
               {"2.0100003", "1", true, 1}, {"junk", "1", false, 0}};
  for (const Case& c : cases) {
    write_info({{38, c.version}, {39, c.line39}});
    EXPECT_EQ(host_version_above_201(files_), c.above) << c.version;
    EXPECT_EQ(jump_flag(files_), c.flag) << c.version;
  }
  // With no file the version cannot be above 2.01, so the flag is 0 as well.
  remove_info();
  EXPECT_FALSE(host_version_above_201(files_));
  EXPECT_EQ(jump_flag(files_), 0);
}

}  // namespace
}  // namespace kram
