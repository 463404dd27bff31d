#pragma once
// A first-in first-out queue in one ring of slots that grows only when it
// is full, so a queue that is filled and emptied every frame (pools of
// reusable objects) stops asking the heap for memory; std::deque keeps
// allocating and freeing its blocks as it wanders through them.
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class RingQueue {
 public:
  bool empty() const { return mCount == 0; }
  size_t size() const { return mCount; }
  T& front() { return mSlots[mHead]; }
  const T& front() const { return mSlots[mHead]; }

  void push_back(T rValue) {
    if (mCount == mSlots.size()) Grow();
    mSlots[(mHead + mCount) % mSlots.size()] = std::move(rValue);
    ++mCount;
  }
  void pop_front() {
    mSlots[mHead] = T();
    mHead = (mHead + 1) % mSlots.size();
    --mCount;
  }
  void clear() {
    while (!empty()) pop_front();
  }

 private:
  void Grow() {
    std::vector<T> slots(mSlots.empty() ? 8 : mSlots.size() * 2);
    for (size_t i = 0; i < mCount; ++i) slots[i] = std::move(mSlots[(mHead + i) % mSlots.size()]);
    mSlots = std::move(slots);
    mHead = 0;
  }

  std::vector<T> mSlots;
  size_t mHead = 0;
  size_t mCount = 0;
};

}  // namespace engine
