#include "term/text_util.h"

#include <gtest/gtest.h>

#include <set>

#include "visit/visit_state.h"

namespace kram {
namespace {

TEST(TrimLineEnd, RemovesEveryMixOfCrLfAndBlanksOnly) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"abc \r\n \n", "abc"}, {"abc\t", "abc\t"}, {"", ""},
      {"  lead", "  lead"},   {"\r\n\r\n", ""},   {"a b  ", "a b"},
  };
  for (auto& c : cases) {
    std::string text = c.in;
    trim_line_end(text);
    EXPECT_EQ(text, c.out) << "input [" << c.in << "]";
  }
}

TEST(RandomPick, FollowsTheGeneratorAndStaysInRange) {
  reset_visit_state();
  random_seed(1);
  // The generator's first draws from state 1: (1*22695477+1)>>16 & 0x7fff, and so on.
  std::uint32_t state = 1;
  for (int i = 0; i < 5; ++i) {
    state = state * 22695477u + 1u;
    EXPECT_EQ(random_draw(), static_cast<int>((state >> 16) & 0x7fff));
  }
  for (int i = 0; i < 2000; ++i) EXPECT_EQ(random_pick(1), 1);
  std::set<int> seen;
  for (int i = 0; i < 20000; ++i) {
    const int v = random_pick(12);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 12);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 12u);
}

TEST(RandomPick, MultiplesOfAThousandGiveTheCount) {
  // Seed so that the first draw r has (r mod 11998) + 1 == 1000: search the seed space.
  for (std::uint32_t seed = 0; seed < 65536; ++seed) {
    std::uint32_t s = seed * 22695477u + 1u;
    const int r = static_cast<int>((s >> 16) & 0x7fff);
    if ((r % 11998) + 1 != 1000) continue;
    reset_visit_state();
    random_seed(seed);
    EXPECT_EQ(random_pick(12), 12);
    return;
  }
  GTEST_SKIP() << "no seed lands on a multiple of 1000";
}

TEST(ReadLong, ReadsAsAtolDoes) {
  struct Case {
    const char* in;
    std::int32_t out;
  } cases[] = {{"  42", 42},   {"-17x", -17}, {"+5", 5},  {"abc", 0}, {"", 0},
               {"12abc", 12},  {"\t7", 7},    {"- 3", 0}, {"4294967297", 1}};
  for (auto& c : cases) EXPECT_EQ(read_long(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace kram
