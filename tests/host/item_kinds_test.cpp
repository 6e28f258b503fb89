// The host's item vocabulary: the kinds' names, their texts and the change codes of trades.
#include "host/item_kinds.h"

#include <gtest/gtest.h>

#include "term/colour_text.h"

namespace kram {
namespace {

// The host's numbers of the kinds are fixed by the host game: each name stays at its number.
TEST(ItemKinds, EveryKindHasItsHostNumberAndItsNameWithTheLeadingBlank) {
  // The numbers are written out rather than taken from the enum, so inserting or reordering a kind
  // fails here. The loop covers just these rows: a new kind needs its own.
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
  // The numbers just outside 0 to 18 must give an empty name, not read past the names.
  EXPECT_EQ(item_name(static_cast<ItemKind>(-1)), "");
  EXPECT_EQ(item_name(static_cast<ItemKind>(19)), "");
}

TEST(ItemText, ColourCodeThenTheName) {
  // The entry for a colour is at colour - 1. The codes keep to one character after the backquote,
  // so 10 is "`0" and 11 to 15 go on with the signs "!" to "%".
  const char* codes[] = {"`1", "`2", "`3", "`4", "`5", "`6", "`7", "`8",
                         "`9", "`0", "`!", "`@", "`#", "`$", "`%"};
  for (int colour = 1; colour <= 15; ++colour) {
    EXPECT_EQ(colour_code(colour), codes[colour - 1]) << colour;
  }
  struct Case {
    ItemKind kind;
    int colour;
    const char* text;
  } cases[] = {{ItemKind::AgilityPoint, 13, "`# agility point"},
               {ItemKind::Pup, 15, "`% pup"},
               {ItemKind::InHeat, 15, "`% in heat"},
               {ItemKind::ExperiencePoint, 13, "`# experience point"},
               {ItemKind::HotDogJump, 11, "`! hot-dog jump"},
               {ItemKind::Rabies, 10, "`0 rabies"}};
  for (const Case& c : cases) {
    // Colour 13 gives "`#", and the name brings its own blank: "`#" and " agility point" join to
    // "`# agility point" with nothing added between them.
    EXPECT_EQ(item_text(c.kind, c.colour), c.text) << c.text;
  }
  // Every text fits the 20 characters the callers reserve.
  for (int kind = 0; kind < kItemKindCount; ++kind) {
    // One colour is enough, since all fifteen codes are two characters long. The longest text is
    // that of the experience point: 2 + 17 = 19, so a name may have at most 18 characters with its
    // blank.
    EXPECT_LE(item_text(static_cast<ItemKind>(kind), 15).size(), 20u) << kind;
  }
}

// A trade moves one item: its number is 1 gained and -1 given up; the codes with a fixed
// digit are the same both ways.
TEST(ChangeCode, EveryKindGainedAndGivenUp) {
  // Two pairs of kinds share a letter and are told apart by the digit: "`R0" is the rabies cure
  // and "`R1" rabies, "`I0" the cooler and "`I1" in heat. Putting the traded number there would
  // turn one kind into the other, so the direction must not change these four.
  struct Case {
    ItemKind kind;
    const char* gained;
    const char* given_up;
  } cases[] = {
      {ItemKind::AgilityPoint, "`a1", "`a-1"},  {ItemKind::BankBone, "`b1", "`b-1"},
      {ItemKind::Bone, "`G1", "`G-1"},          {ItemKind::ExperiencePoint, "`E1", "`E-1"},
      {ItemKind::Hump, "`{1", "`{-1"},          {ItemKind::Flea, "`}1", "`}-1"},
      {ItemKind::LiverSnack, "`L1", "`L-1"},    {ItemKind::Pup, "`P1", "`P-1"},
      {ItemKind::RabiesCure, "`R0", "`R0"},     {ItemKind::Rabies, "`R1", "`R1"},
      {ItemKind::Cooler, "`I0", "`I0"},         {ItemKind::InHeat, "`I1", "`I1"},
      {ItemKind::StrengthPoint, "`W1", "`W-1"}, {ItemKind::DefensePoint, "`D1", "`D-1"},
      {ItemKind::AlleyFight, "`,1", "`,-1"},    {ItemKind::PlayerFight, "`:1", "`:-1"},
      {ItemKind::HitPoint, "`c1", "`c-1"},      {ItemKind::MaxHitPoint, "`;1", "`;-1"},
      {ItemKind::HotDogJump, "`J1", "`J-1"},
  };
  for (const Case& c : cases) {
    // Both directions are checked for each row, so a fixed code that picks up a minus sign fails,
    // as does a counted one that loses it.
    EXPECT_EQ(make_change_code(c.kind, TradeDirection::Gains), c.gained) << c.gained;
    EXPECT_EQ(make_change_code(c.kind, TradeDirection::GivesUp), c.given_up) << c.given_up;
  }
}

}  // namespace
}  // namespace kram
