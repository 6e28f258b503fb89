#include "kram_inspect/change_code.h"

#include <gtest/gtest.h>

namespace kram::inspect {
namespace {

struct Case {
  const char* code;
  bool well_formed;
  const char* text;  // for well-formed codes: what the host is told
};

TEST(ChangeCode, EveryKindOfTheTableIsExplained) {
  const Case cases[] = {
      {"`a1", true, "agility points +1"},
      {"`b-20", true, "bank bones -20"},
      {"`G-150", true, "bones -150"},
      {"`E7", true, "experience points +7"},
      {"`{2", true, "humps +2"},
      {"`}-3", true, "fleas -3"},
      {"`L1", true, "liver snacks +1"},
      {"`P-1", true, "pups -1"},
      {"`R0", true, "rabies: no"},
      {"`R1", true, "rabies: yes"},
      {"`I0", true, "in heat: no"},
      {"`I1", true, "in heat: yes"},
      {"`W1", true, "strength points +1"},
      {"`D-1", true, "defense points -1"},
      {"`,1", true, "alley fights +1"},
      {"`:1", true, "player fights +1"},
      {"`c-1", true, "hit points -1"},
      {"`;1", true, "max hit points +1"},
      {"`J1", true, "hot-dog jumps +1"},
      {"`G0", true, "bones 0"},
      {"`G2147483647", true, "bones +2147483647"},
      {"`G-2147483648", true, "bones -2147483648"},
      {"0", true, "no change"},
  };
  for (const Case& c : cases) {
    const ChangeMeaning meaning = describe_change_code(c.code);
    EXPECT_TRUE(meaning.well_formed) << c.code;
    EXPECT_EQ(meaning.text, c.text) << c.code;
  }
  EXPECT_TRUE(describe_change_code("`G-75").is_bones);
  EXPECT_FALSE(describe_change_code("`a-75").is_bones);
}

TEST(ChangeCode, MalformedCodesAreNamedNotGuessed) {
  const char* bad[] = {
      "",              // empty field
      "a1",            // no backtick
      "`",             // nothing after it
      "`x1",           // no such code character
      "`a",            // a counted code without its count
      "`a+1",          // "%ld" writes no plus sign
      "`a1x",          // junk after the count
      "`a-",           // a sign alone
      "`G2147483648",  // beyond 32 bits
      "`G-2147483649",
      "`R2",  // flags carry 0 or 1 only
      "`I",   //
      "`I10",
      "00",
  };
  for (const char* code : bad) {
    const ChangeMeaning meaning = describe_change_code(code);
    EXPECT_FALSE(meaning.well_formed) << code;
    EXPECT_FALSE(meaning.text.empty()) << code;
  }
}

}  // namespace
}  // namespace kram::inspect
