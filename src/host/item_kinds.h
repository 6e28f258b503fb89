// The host game's vocabulary of items: the nineteen kinds, the name each is shown by, and the
// change code that tells the host what a trade of it changes. The program and kram-inspect
// both read them from here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kram {

// A kind is a whole number 0 to 18, as the host game numbers them.
using ItemKind = int;
inline constexpr ItemKind kAgilityPoint = 0;
inline constexpr ItemKind kBankBone = 1;
inline constexpr ItemKind kBone = 2;
inline constexpr ItemKind kExperiencePoint = 3;
inline constexpr ItemKind kHump = 4;
inline constexpr ItemKind kFlea = 5;
inline constexpr ItemKind kLiverSnack = 6;
inline constexpr ItemKind kPup = 7;
inline constexpr ItemKind kRabiesCure = 8;
inline constexpr ItemKind kRabies = 9;
inline constexpr ItemKind kCooler = 10;
inline constexpr ItemKind kInHeat = 11;
inline constexpr ItemKind kStrengthPoint = 12;
inline constexpr ItemKind kDefensePoint = 13;
inline constexpr ItemKind kAlleyFight = 14;
inline constexpr ItemKind kPlayerFight = 15;
inline constexpr ItemKind kHitPoint = 16;
inline constexpr ItemKind kMaxHitPoint = 17;
inline constexpr ItemKind kHotDogJump = 18;
inline constexpr int kItemKindCount = 19;

// Which way an item goes in a trade, as the host's change code counts it.
enum class TradeDirection : int { GivesUp = 0, Gains = 1 };

// The name text of a kind, with its leading blank (" agility point"); empty for a number that
// is no kind.
std::string_view item_name(int kind);
// The colour code for colour (1 to 15), the name, and "s" when count is above 1.
std::string item_text(int kind, std::int32_t count, int colour);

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

// The change code of a trade of count items of kind (0 to 18).
std::string make_change_code(int kind, std::int32_t count, TradeDirection direction);

}  // namespace kram
