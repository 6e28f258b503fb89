#include "term/text_util.h"

#include <gtest/gtest.h>

#include <set>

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
  // The first draws of the generator seeded with 1, worked out by hand from its rule.
  RandomGenerator generator{1};
  for (int expected : {346, 130, 10982, 1090, 11656}) EXPECT_EQ(generator.draw(), expected);
  for (int i = 0; i < 2000; ++i) EXPECT_EQ(random_pick(generator, 1), 1);
  std::set<int> seen;
  for (int i = 0; i < 20000; ++i) {
    const int v = random_pick(generator, 12);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 12);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 12u);
}

TEST(RandomPick, FollowsThePickRuleOnKnownDraws) {
  // Seeded with 1 the draws are 346, 130, 10982, 1090, 11656: with count 12 (m = 11998) each
  // v = draw + 1 falls in the thousand of its phrase.
  RandomGenerator generator{1};
  for (int expected : {1, 1, 11, 2, 12}) EXPECT_EQ(random_pick(generator, 12), expected);
}

TEST(RandomPick, MultiplesOfAThousandGiveTheCount) {
  // A draw of 999 makes v = 1000, a multiple of 1000, which falls to the count: found by
  // stepping the generator until it draws 999.
  RandomGenerator generator{1};
  for (int i = 0; i < 1000000; ++i) {
    RandomGenerator before = generator;
    if (generator.draw() != 999) continue;
    RandomGenerator again = before;
    EXPECT_EQ(random_pick(before, 12), 12);
    EXPECT_EQ(random_pick(again, 5), 5);  // m = 4998: v = 1000 again
    return;
  }
  FAIL() << "the generator never drew 999";
}

}  // namespace
}  // namespace kram
