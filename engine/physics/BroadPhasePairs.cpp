// Box2D finds new contacts by querying its one tree of every fixture with
// each proxy that moved, and only then asks the collision filter, which
// drops the pairs of layers that do not touch. With hundreds of balls in
// flight, which never touch each other, nearly every pair found is such a
// pair: half of a busy step. This definition of
// b2ContactManager::FindNewContacts, which the dynamic linker prefers to the
// library's own, finds the same pairs in the same order (so contacts are
// created exactly as before and the simulation is unchanged to the bit)
// without looking at the pairs the filter would drop: the fixtures are
// bucketed by their filter and each bucket spread over a grid, and a moved
// proxy looks only into the buckets it may touch. Box2D's order is the order
// in which its tree query visits the leaves, which is recomputed with one
// walk of the tree. Few moved proxies (the steps of continuous collision)
// take Box2D's own way, as do worlds with a custom filter or group indices.
//
// Box2D keeps the tree's nodes private; this file alone sees them. With a
// static Box2D (DROPGAME_BOX2D_STATIC) its own search stays.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <vector>

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define private public
#define protected public
#include <box2d/box2d.h>
#undef private
#undef protected
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

#include "engine/physics/BroadPhasePairs.h"

namespace engine {
namespace {
bool gEnabled = true;
}  // namespace
void UseBroadPhasePairs() {}
void SetBroadPhasePairsEnabled(bool bValue) { gEnabled = bValue; }
}  // namespace engine

#ifndef DROPGAME_BOX2D_STATIC
namespace {

constexpr int32 kFewMoved = 16;     // below this, Box2D's own queries are cheaper
constexpr size_t kMostBuckets = 8;  // distinct filters; more, and Box2D's way
constexpr int kGridCells = 48;      // along the longer side of a bucket

struct Bucket {
  uint16 Category = 0, Mask = 0;
  std::vector<int32> Leaves;
  b2AABB Bounds{};
  float CellSize = 1;
  int Columns = 1, Rows = 1;
  std::vector<int32> CellStart;  // Columns * Rows + 1 offsets into CellLeaves
  std::vector<int32> CellLeaves;

  void CellRange(const b2AABB& rBox, int& rX0, int& rY0, int& rX1, int& rY1) const {
    auto cell = [this](float v, float origin, int count) {
      int c = static_cast<int>(std::floor((v - origin) / CellSize));
      return std::clamp(c, 0, count - 1);
    };
    rX0 = cell(rBox.lowerBound.x, Bounds.lowerBound.x, Columns);
    rX1 = cell(rBox.upperBound.x, Bounds.lowerBound.x, Columns);
    rY0 = cell(rBox.lowerBound.y, Bounds.lowerBound.y, Rows);
    rY1 = cell(rBox.upperBound.y, Bounds.lowerBound.y, Rows);
  }

  void Build(const b2DynamicTree& rTree) {
    Bounds = rTree.GetFatAABB(Leaves.front());
    for (int32 leaf : Leaves) Bounds.Combine(rTree.GetFatAABB(leaf));
    const float w = Bounds.upperBound.x - Bounds.lowerBound.x, h = Bounds.upperBound.y - Bounds.lowerBound.y;
    CellSize = std::max(std::max(w, h) / kGridCells, 1e-3f);
    Columns = std::clamp(static_cast<int>(w / CellSize) + 1, 1, kGridCells + 1);
    Rows = std::clamp(static_cast<int>(h / CellSize) + 1, 1, kGridCells + 1);
    CellStart.assign(static_cast<size_t>(Columns * Rows + 1), 0);
    int x0, y0, x1, y1;
    for (int32 leaf : Leaves) {
      CellRange(rTree.GetFatAABB(leaf), x0, y0, x1, y1);
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) ++CellStart[static_cast<size_t>(y * Columns + x + 1)];
      }
    }
    for (size_t i = 1; i < CellStart.size(); ++i) CellStart[i] += CellStart[i - 1];
    CellLeaves.resize(static_cast<size_t>(CellStart.back()));
    std::vector<int32>& fill = Scratch();
    fill.assign(CellStart.begin(), CellStart.end() - 1);
    for (int32 leaf : Leaves) {
      CellRange(rTree.GetFatAABB(leaf), x0, y0, x1, y1);
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x)
          CellLeaves[static_cast<size_t>(fill[static_cast<size_t>(y * Columns + x)]++)] = leaf;
      }
    }
  }

  static std::vector<int32>& Scratch() {
    static std::vector<int32> scratch;
    return scratch;
  }
};

// The default filter's verdict for two filters without group indices.
bool FiltersTouch(uint16 nCategoryA, uint16 nMaskA, uint16 nCategoryB, uint16 nMaskB) {
  return (nMaskA & nCategoryB) != 0 && (nCategoryA & nMaskB) != 0;
}

// Box2D's own filter (not a subclass), whose verdict FiltersTouch gives.
bool DefaultFilter(b2ContactFilter* pFilter) { return pFilter && typeid(*pFilter) == typeid(b2ContactFilter); }

class PairFinder {
 public:
  // False when this world needs Box2D's own way.
  bool Find(b2ContactManager& rManager) {
    b2BroadPhase& phase = rManager.m_broadPhase;
    b2DynamicTree& tree = phase.m_tree;
    if (phase.m_moveCount < kFewMoved || !DefaultFilter(rManager.m_contactFilter) || tree.m_root == b2_nullNode)
      return false;
    if (!Classify(tree)) return false;
    for (Bucket& bucket : mBuckets) {
      if (!bucket.Leaves.empty()) bucket.Build(tree);
    }

    mPairs.clear();
    for (int32 i = 0; i < phase.m_moveCount; ++i) {
      const int32 query = phase.m_moveBuffer[i];
      if (query == b2BroadPhase::e_nullProxy) continue;
      const b2AABB& box = tree.GetFatAABB(query);
      const b2Filter& filter = FilterOf(tree, query);
      ++mStampNow;
      mFound.clear();
      for (const Bucket& bucket : mBuckets) {
        if (bucket.Leaves.empty() || !FiltersTouch(filter.categoryBits, filter.maskBits, bucket.Category, bucket.Mask))
          continue;
        int x0, y0, x1, y1;
        bucket.CellRange(box, x0, y0, x1, y1);
        for (int y = y0; y <= y1; ++y) {
          for (int x = x0; x <= x1; ++x) {
            const size_t cell = static_cast<size_t>(y * bucket.Columns + x);
            for (int32 k = bucket.CellStart[cell]; k < bucket.CellStart[cell + 1]; ++k) {
              const int32 leaf = bucket.CellLeaves[static_cast<size_t>(k)];
              uint32_t& stamp = mStamp[static_cast<size_t>(leaf)];
              if (stamp == mStampNow) continue;
              stamp = mStampNow;
              if (b2TestOverlap(tree.GetFatAABB(leaf), box)) mFound.push_back(leaf);
            }
          }
        }
      }
      // In the order Box2D's query would have met them.
      std::sort(mFound.begin(), mFound.end(),
                [this](int32 a, int32 b) { return mRank[static_cast<size_t>(a)] < mRank[static_cast<size_t>(b)]; });
      for (int32 leaf : mFound) {
        // As b2BroadPhase::QueryCallback: not with itself, and a pair of two
        // moved proxies once.
        if (leaf == query || (tree.WasMoved(leaf) && leaf > query)) continue;
        mPairs.push_back({std::min(leaf, query), std::max(leaf, query)});
      }
    }
    for (const b2Pair& pair : mPairs)
      rManager.AddPair(tree.GetUserData(pair.proxyIdA), tree.GetUserData(pair.proxyIdB));
    for (int32 i = 0; i < phase.m_moveCount; ++i) {
      const int32 proxy = phase.m_moveBuffer[i];
      if (proxy != b2BroadPhase::e_nullProxy) tree.ClearMoved(proxy);
    }
    phase.m_moveCount = 0;
    return true;
  }

 private:
  static const b2Filter& FilterOf(const b2DynamicTree& rTree, int32 nProxy) {
    return static_cast<b2FixtureProxy*>(rTree.GetUserData(nProxy))->fixture->GetFilterData();
  }

  // Ranks the leaves in the order of Box2D's tree query (a stack: the second
  // child's leaves before the first's) and buckets them by filter.
  bool Classify(const b2DynamicTree& rTree) {
    const size_t capacity = static_cast<size_t>(rTree.m_nodeCapacity);
    if (mRank.size() < capacity) {
      mRank.resize(capacity);
      mStamp.resize(capacity, 0);
    }
    for (Bucket& bucket : mBuckets) bucket.Leaves.clear();
    uint32_t rank = 0;
    mStack.clear();
    mStack.push_back(rTree.m_root);
    while (!mStack.empty()) {
      const int32 id = mStack.back();
      mStack.pop_back();
      if (id == b2_nullNode) continue;
      const b2TreeNode& node = rTree.m_nodes[id];
      if (!node.IsLeaf()) {
        mStack.push_back(node.child1);
        mStack.push_back(node.child2);
        continue;
      }
      mRank[static_cast<size_t>(id)] = rank++;
      const b2Filter& filter = FilterOf(rTree, id);
      if (filter.groupIndex != 0) return false;
      Bucket* bucket = nullptr;
      for (Bucket& b : mBuckets) {
        if (b.Category == filter.categoryBits && b.Mask == filter.maskBits) bucket = &b;
      }
      if (!bucket) {
        if (mBuckets.size() >= kMostBuckets) return false;
        mBuckets.emplace_back();
        bucket = &mBuckets.back();
        bucket->Category = filter.categoryBits;
        bucket->Mask = filter.maskBits;
      }
      bucket->Leaves.push_back(id);
    }
    return true;
  }

  std::vector<Bucket> mBuckets;
  std::vector<uint32_t> mRank;   // by node id
  std::vector<uint32_t> mStamp;  // by node id: the query that last met it
  uint32_t mStampNow = 0;
  std::vector<int32> mStack;
  std::vector<int32> mFound;
  std::vector<b2Pair> mPairs;
};

}  // namespace

void b2ContactManager::FindNewContacts() {
  // Box2D steps its worlds one at a time on a thread; one finder per thread.
  static thread_local PairFinder finder;
  if (!engine::gEnabled || !finder.Find(*this)) m_broadPhase.UpdatePairs(this);
}
#endif
