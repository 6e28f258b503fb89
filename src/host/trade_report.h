// The report of every completed trade to the host game: news item, note record and the
// trade shown to the caller.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kram {

// What the host changes for each item kind: the code text, and whether a signed count follows
// it. A code without a count ("`R0", "`I1") is the same whichever way the item goes. The table
// is shared with kram-inspect, which reads the codes back.
struct ChangeCodeFormat {
  std::string_view prefix;
  bool counted;
};
inline constexpr std::array<ChangeCodeFormat, 19> kChangeCodes = {{
    {"`a", true},   {"`b", true},   {"`G", true}, {"`E", true},   {"`{", true},
    {"`}", true},   {"`L", true},   {"`P", true}, {"`R0", false}, {"`R1", false},
    {"`I0", false}, {"`I1", false}, {"`W", true}, {"`D", true},   {"`,", true},
    {"`:", true},   {"`c", true},   {"`;", true}, {"`J", true},
}};
// The bones change uses the code of kind 2, the bone.
inline constexpr std::string_view kBonesCode = "`G";

void report_trade(int kind, std::int32_t count, int direction, std::string_view verb);
std::string make_change_code(int kind, std::int32_t count, int direction);
std::string note_heading();

}  // namespace kram
