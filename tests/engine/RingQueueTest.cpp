#include "engine/core/RingQueue.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "engine/core/BlockPool.h"

namespace {

// Against std::deque through pushes and pops that wrap the ring and make it
// grow while wrapped, where a copy in slot order would lose the order.
TEST(RingQueueTest, KeepsFirstInFirstOutAcrossWrapsAndGrowth) {
  engine::RingQueue<std::unique_ptr<int>> ring;
  std::deque<int> expected;
  int next = 0;
  for (int round = 0; round < 40; ++round) {
    const int pushes = (round * 7) % 13 + 1, pops = (round * 5) % 11;
    for (int i = 0; i < pushes; ++i) {
      ring.push_back(std::make_unique<int>(next));
      expected.push_back(next++);
    }
    for (int i = 0; i < pops && !expected.empty(); ++i) {
      ASSERT_EQ(*ring.front(), expected.front());
      ring.pop_front();
      expected.pop_front();
    }
    ASSERT_EQ(ring.size(), expected.size());
  }
  ring.clear();
  EXPECT_TRUE(ring.empty());
}

TEST(BlockPoolTest, AFreedBlockIsHandedOutAgainForItsSizeClass) {
  void* a = engine::BlockPool::Allocate(100);
  engine::BlockPool::Free(a, 100);
  void* b = engine::BlockPool::Allocate(120);  // the same class of 64-byte steps
  EXPECT_EQ(b, a);
  void* c = engine::BlockPool::Allocate(100);  // the class is empty again
  EXPECT_NE(c, b);
  engine::BlockPool::Free(b, 120);
  engine::BlockPool::Free(c, 100);
  // Past the largest class, blocks come from the heap and go back to it.
  void* large = engine::BlockPool::Allocate(engine::BlockPool::kLargest + 1);
  ASSERT_NE(large, nullptr);
  engine::BlockPool::Free(large, engine::BlockPool::kLargest + 1);
}

}  // namespace
