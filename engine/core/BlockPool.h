#pragma once
// Recycled memory for the small blocks that come and go every frame (the
// frames of coroutines, the records of root tasks): a freed block waits on
// a free list for the next request of its size class, so a game in a steady
// state asks the heap for nothing. Blocks above kLargest go to the heap.
// Safe from any thread; the free lists never shrink.
#include <cstddef>

namespace engine {

class BlockPool {
 public:
  static constexpr size_t kGranule = 64;
  static constexpr size_t kLargest = 8192;  // a database page with its header fits

  static void* Allocate(size_t nSize);
  static void Free(void* pBlock, size_t nSize) noexcept;
};

// A standard allocator over the pool, for std::allocate_shared.
template <class T>
struct BlockPoolAllocator {
  using value_type = T;
  BlockPoolAllocator() = default;
  template <class U>
  BlockPoolAllocator(const BlockPoolAllocator<U>&) noexcept {}
  T* allocate(size_t n) { return static_cast<T*>(BlockPool::Allocate(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { BlockPool::Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const BlockPoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace engine
