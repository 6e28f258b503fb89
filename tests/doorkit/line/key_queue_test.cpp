#include "doorkit/line/key_queue.h"

#include <gtest/gtest.h>

#include <string>

namespace kram::doorkit {
namespace {

TEST(KeyQueue, KeepsOrderAcrossTheRingsEnd) {
  KeyQueue q;
  std::string expected;
  // Many pushes and pops, so that the keys wrap round the ring more than once.
  for (int round = 0; round < 3; ++round) {
    std::string batch(kKeyQueueCapacity - 7, '\0');
    for (std::size_t i = 0; i < batch.size(); ++i)
      batch[i] = static_cast<char>('a' + (i + round) % 26);
    q.push(batch);
    std::string got;
    while (!q.empty()) got.push_back(q.pop());
    EXPECT_EQ(got, batch) << round;
  }
}

TEST(KeyQueue, DropsWhatComesBeyondItsCapacity) {
  KeyQueue q;
  q.push(std::string(kKeyQueueCapacity - 1, 'x'));
  q.push("yz");
  EXPECT_EQ(q.size(), kKeyQueueCapacity);
  for (std::size_t i = 0; i + 1 < kKeyQueueCapacity; ++i) q.pop();
  EXPECT_EQ(q.pop(), 'y');  // the last that fitted; 'z' was dropped
  EXPECT_TRUE(q.empty());
  q.push("k");
  EXPECT_EQ(q.pop(), 'k');  // room again once emptied
}

TEST(KeyQueue, ClearEmptiesIt) {
  KeyQueue q;
  q.push("abc");
  q.pop();
  q.clear();
  EXPECT_TRUE(q.empty());
  q.push("d");
  EXPECT_EQ(q.pop(), 'd');
}

}  // namespace
}  // namespace kram::doorkit
