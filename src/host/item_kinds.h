// The host game's vocabulary of items: the nineteen kinds, the name each is shown by, and the
// change code that tells the host what a trade of it changes. The program and kram-inspect
// both read them from here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kram {

// The nineteen kinds by the host game's numbers, which index the tables below and name a kind
// in the sysop's log. An enum class, since a kind is one of a set of alternatives: the host is
// never handed the number itself, only the kind's change code.
enum class ItemKind : int {
  AgilityPoint = 0,
  BankBone = 1,
  Bone = 2,
  ExperiencePoint = 3,
  Hump = 4,
  Flea = 5,
  LiverSnack = 6,
  Pup = 7,
  RabiesCure = 8,
  Rabies = 9,
  Cooler = 10,
  InHeat = 11,
  StrengthPoint = 12,
  DefensePoint = 13,
  AlleyFight = 14,
  PlayerFight = 15,
  HitPoint = 16,
  MaxHitPoint = 17,
  HotDogJump = 18,
};
inline constexpr int kItemKindCount = 19;

// Which way an item goes in a trade, as the host's change code counts it.
enum class TradeDirection : int { GivesUp = 0, Gains = 1 };

// The name text of a kind, with its leading blank (" agility point"); empty for a number that
// is no kind.
std::string_view item_name(ItemKind kind);
// The colour code for colour (1 to 15) and the name. A trade moves one item, so the name is
// never plural.
std::string item_text(ItemKind kind, int colour);

// What the host changes for each item kind: the code text, and whether a signed count follows
// it. A code without a count ("`R0", "`I1") is the same whichever way the item goes.
struct ChangeCodeFormat {
  std::string_view prefix;
  bool counted;
};
inline constexpr std::array<ChangeCodeFormat, kItemKindCount> kChangeCodes = {{
    {"`a", true},   {"`b", true},   {"`G", true}, {"`E", true},   {"`{", true},
    {"`}", true},   {"`L", true},   {"`P", true}, {"`R0", false}, {"`R1", false},
    {"`I0", false}, {"`I1", false}, {"`W", true}, {"`D", true},   {"`,", true},
    {"`:", true},   {"`c", true},   {"`;", true}, {"`J", true},
}};
// The bones change uses the code of the bone.
inline constexpr std::string_view kBonesCode = "`G";

// The change code of a trade of one item of kind (0 to 18): "`a1" gained, "`a-1" given up.
std::string make_change_code(ItemKind kind, TradeDirection direction);

}  // namespace kram
