/*
 * Keeps one list of freed blocks per 64-byte size class, linked through the blocks themselves and
 * guarded by one mutex. Free picks the list from the size alone, so it must get the size given to
 * Allocate.
 */
#include "engine/core/BlockPool.h"

#include <mutex>
#include <new>

namespace engine {

namespace {

struct FreeBlock {
  FreeBlock* Next;
};

constexpr size_t kClasses = BlockPool::kLargest / BlockPool::kGranule;

struct Lists {
  std::mutex Lock;
  FreeBlock* Head[kClasses] = {};
};

// Never destroyed: blocks may be freed while statics are torn down.
Lists& Shared() {
  static Lists* lists = new Lists;
  return *lists;
}

// Sizes 1 to 64 give class 0, 65 gives 1 and 8192 gives 127; zero would wrap, so callers raise it
// first.
size_t ClassOf(size_t nSize) { return (nSize + BlockPool::kGranule - 1) / BlockPool::kGranule - 1; }

}  // namespace

void* BlockPool::Allocate(size_t nSize) {
  if (nSize == 0) nSize = 1;
  if (nSize > kLargest) return ::operator new(nSize);
  const size_t c = ClassOf(nSize);
  Lists& lists = Shared();
  {
    std::lock_guard<std::mutex> hold(lists.Lock);
    if (FreeBlock* block = lists.Head[c]) {
      lists.Head[c] = block->Next;
      return block;
    }
  }
  // Takes the full class size, since the block may later serve a larger request of its class.
  return ::operator new((c + 1) * kGranule);
}

void BlockPool::Free(void* pBlock, size_t nSize) noexcept {
  if (!pBlock) return;
  if (nSize == 0) nSize = 1;
  if (nSize > kLargest) {
    ::operator delete(pBlock);
    return;
  }
  const size_t c = ClassOf(nSize);
  Lists& lists = Shared();
  std::lock_guard<std::mutex> hold(lists.Lock);
  auto* block = static_cast<FreeBlock*>(pBlock);
  block->Next = lists.Head[c];
  lists.Head[c] = block;
}

}  // namespace engine
