// The host's item vocabulary: the kinds' names, their texts and the change codes of trades.
#include "host/item_kinds.h"

#include <gtest/gtest.h>

#include "term/colour_text.h"

namespace kram {
namespace {

// The host's numbers of the kinds are fixed by the host game: each name stays at its number.
TEST(ItemKinds, EveryKindHasItsHostNumberAndItsNameWithTheLeadingBlank) {
  struct Case {
    ItemKind kind;
    int number;
    const char* name;
  } cases[] = {{ItemKind::AgilityPoint, 0, " agility point"},
               {ItemKind::BankBone, 1, " bank bone"},
               {ItemKind::Bone, 2, " bone"},
               {ItemKind::ExperiencePoint, 3, " experience point"},
               {ItemKind::Hump, 4, " hump"},
               {ItemKind::Flea, 5, " flea"},
               {ItemKind::LiverSnack, 6, " liver snack"},
               {ItemKind::Pup, 7, " pup"},
               {ItemKind::RabiesCure, 8, " rabies cure"},
               {ItemKind::Rabies, 9, " rabies"},
               {ItemKind::Cooler, 10, " cooler"},
               {ItemKind::InHeat, 11, " in heat"},
               {ItemKind::StrengthPoint, 12, " strength point"},
               {ItemKind::DefensePoint, 13, " defense point"},
               {ItemKind::AlleyFight, 14, " alley fight"},
               {ItemKind::PlayerFight, 15, " player fight"},
               {ItemKind::HitPoint, 16, " hit point"},
               {ItemKind::MaxHitPoint, 17, " max hit point"},
               {ItemKind::HotDogJump, 18, " hot-dog jump"}};
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.kind), c.number) << c.name;
    EXPECT_EQ(item_name(c.kind), c.name) << c.number;
  }
  EXPECT_EQ(item_name(static_cast<ItemKind>(-1)), "");
  EXPECT_EQ(item_name(static_cast<ItemKind>(19)), "");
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
  } cases[] = {{ItemKind::AgilityPoint, 1, 13, "`# agility point"},
               {ItemKind::AgilityPoint, 2, 13, "`# agility points"},
               {ItemKind::Pup, 0, 15, "`% pup"},
               {ItemKind::Pup, -3, 15, "`% pup"},
               {ItemKind::Pup, 1000, 15, "`% pups"},
               {ItemKind::InHeat, 2, 15, "`% in heats"},
               {ItemKind::ExperiencePoint, 2, 13, "`# experience points"},
               {ItemKind::HotDogJump, 1, 11, "`! hot-dog jump"},
               {ItemKind::Rabies, 5, 10, "`0 rabiess"}};
  for (const Case& c : cases) {
    EXPECT_EQ(item_text(c.kind, c.count, c.colour), c.text) << c.text;
  }
  // The longest text fits the 20 characters the callers reserve.
  EXPECT_EQ(item_text(ItemKind::ExperiencePoint, 2, 13).size(), 20u);
}

TEST(ChangeCode, EveryKindGainedAndGivenUp) {
  struct Case {
    ItemKind kind;
    const char* gained;
    const char* given_up;
  } cases[] = {
      {ItemKind::AgilityPoint, "`a3", "`a-3"},  {ItemKind::BankBone, "`b3", "`b-3"},
      {ItemKind::Bone, "`G3", "`G-3"},          {ItemKind::ExperiencePoint, "`E3", "`E-3"},
      {ItemKind::Hump, "`{3", "`{-3"},          {ItemKind::Flea, "`}3", "`}-3"},
      {ItemKind::LiverSnack, "`L3", "`L-3"},    {ItemKind::Pup, "`P3", "`P-3"},
      {ItemKind::RabiesCure, "`R0", "`R0"},     {ItemKind::Rabies, "`R1", "`R1"},
      {ItemKind::Cooler, "`I0", "`I0"},         {ItemKind::InHeat, "`I1", "`I1"},
      {ItemKind::StrengthPoint, "`W3", "`W-3"}, {ItemKind::DefensePoint, "`D3", "`D-3"},
      {ItemKind::AlleyFight, "`,3", "`,-3"},    {ItemKind::PlayerFight, "`:3", "`:-3"},
      {ItemKind::HitPoint, "`c3", "`c-3"},      {ItemKind::MaxHitPoint, "`;3", "`;-3"},
      {ItemKind::HotDogJump, "`J3", "`J-3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(make_change_code(c.kind, 3, TradeDirection::Gains), c.gained) << c.gained;
    EXPECT_EQ(make_change_code(c.kind, 3, TradeDirection::GivesUp), c.given_up) << c.given_up;
  }
  // A negative count keeps its sign as the host reads it.
  EXPECT_EQ(make_change_code(ItemKind::AgilityPoint, -2, TradeDirection::GivesUp), "`a2");
  EXPECT_EQ(make_change_code(ItemKind::InHeat, 1, TradeDirection::Gains), "`I1");
  EXPECT_EQ(make_change_code(ItemKind::InHeat, 7, TradeDirection::GivesUp), "`I1");
  EXPECT_EQ(make_change_code(ItemKind::Bone, -2147483647 - 1, TradeDirection::GivesUp),
            "`G-2147483648");
}

}  // namespace
}  // namespace kram
