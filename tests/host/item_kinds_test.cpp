// The host's item vocabulary: the kinds' names, their texts and the change codes of trades.
#include "host/item_kinds.h"

#include <gtest/gtest.h>

#include "term/colour_text.h"

namespace kram {
namespace {

TEST(ItemKinds, EveryKindHasItsNameWithTheLeadingBlank) {
  struct Case {
    ItemKind kind;
    const char* name;
  } cases[] = {{0, " agility point"},
               {1, " bank bone"},
               {2, " bone"},
               {3, " experience point"},
               {4, " hump"},
               {5, " flea"},
               {6, " liver snack"},
               {7, " pup"},
               {8, " rabies cure"},
               {9, " rabies"},
               {10, " cooler"},
               {11, " in heat"},
               {12, " strength point"},
               {13, " defense point"},
               {14, " alley fight"},
               {15, " player fight"},
               {16, " hit point"},
               {17, " max hit point"},
               {18, " hot-dog jump"}};
  for (const Case& c : cases) EXPECT_EQ(item_name(c.kind), c.name) << c.kind;
  EXPECT_EQ(item_name(-1), "");
  EXPECT_EQ(item_name(19), "");
}

TEST(ItemText, ColourCodeNameAndPluralOnlyAboveOne) {
  const char* codes[] = {"`1", "`2", "`3", "`4", "`5", "`6", "`7", "`8",
                         "`9", "`0", "`!", "`@", "`#", "`$", "`%"};
  for (int colour = 1; colour <= 15; ++colour) {
    EXPECT_EQ(colour_code(colour), codes[colour - 1]) << colour;
  }
  struct Case {
    ItemKind kind;
    std::int32_t count;
    int colour;
    const char* text;
  } cases[] = {{0, 1, 13, "`# agility point"},
               {0, 2, 13, "`# agility points"},
               {7, 0, 15, "`% pup"},
               {7, -3, 15, "`% pup"},
               {7, 1000, 15, "`% pups"},
               {11, 2, 15, "`% in heats"},
               {3, 2, 13, "`# experience points"},
               {18, 1, 11, "`! hot-dog jump"},
               {9, 5, 10, "`0 rabiess"}};
  for (const Case& c : cases) {
    EXPECT_EQ(item_text(c.kind, c.count, c.colour), c.text) << c.kind << " " << c.count;
  }
  // The longest text fits the 20 characters the callers reserve.
  EXPECT_EQ(item_text(3, 2, 13).size(), 20u);
}

TEST(ChangeCode, EveryKindGainedAndGivenUp) {
  struct Case {
    int kind;
    const char* gained;
    const char* given_up;
  } cases[] = {
      {0, "`a3", "`a-3"},  {1, "`b3", "`b-3"},  {2, "`G3", "`G-3"},  {3, "`E3", "`E-3"},
      {4, "`{3", "`{-3"},  {5, "`}3", "`}-3"},  {6, "`L3", "`L-3"},  {7, "`P3", "`P-3"},
      {8, "`R0", "`R0"},   {9, "`R1", "`R1"},   {10, "`I0", "`I0"},  {11, "`I1", "`I1"},
      {12, "`W3", "`W-3"}, {13, "`D3", "`D-3"}, {14, "`,3", "`,-3"}, {15, "`:3", "`:-3"},
      {16, "`c3", "`c-3"}, {17, "`;3", "`;-3"}, {18, "`J3", "`J-3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(make_change_code(c.kind, 3, TradeDirection::Gains), c.gained) << c.kind;
    EXPECT_EQ(make_change_code(c.kind, 3, TradeDirection::GivesUp), c.given_up) << c.kind;
  }
  // A negative count keeps its sign as the host reads it.
  EXPECT_EQ(make_change_code(0, -2, TradeDirection::GivesUp), "`a2");
  EXPECT_EQ(make_change_code(11, 1, TradeDirection::Gains), "`I1");
  EXPECT_EQ(make_change_code(11, 7, TradeDirection::GivesUp), "`I1");
  EXPECT_EQ(make_change_code(2, -2147483647 - 1, TradeDirection::GivesUp), "`G-2147483648");
}

}  // namespace
}  // namespace kram
