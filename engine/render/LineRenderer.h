#pragma once
// A line of points, drawn as dots along it (the aiming line). Points are in
// the object's local space unless UseWorldSpace is set. The dots taper from
// Width at the first point to EndWidth at the last (EndWidth below zero:
// all as wide), and a point on top of the one before it is drawn once, so a
// line collapsed to its origin shows a single dot (none with SkipFirst).
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

namespace engine {

class LineRenderer : public Component {
 public:
  explicit LineRenderer(size_t nCount = 0) : mPoints(nCount) {}

  size_t PositionCount() const { return mPoints.size(); }
  void SetPositionCount(size_t nCount) { mPoints.resize(nCount); }
  Vector3 GetPosition(size_t nIndex) const { return mPoints[nIndex]; }
  void SetPosition(size_t nIndex, Vector3 rPoint) { mPoints[nIndex] = rPoint; }
  bool UseWorldSpace() const { return mWorldSpace; }
  void SetUseWorldSpace(bool bValue) { mWorldSpace = bValue; }
  float Width() const { return mWidth; }
  void SetWidth(float rWidth) { mWidth = rWidth; }
  float EndWidth() const { return mEndWidth; }
  void SetEndWidth(float rWidth) { mEndWidth = rWidth; }
  bool SkipFirst() const { return mSkipFirst; }
  void SetSkipFirst(bool bValue) { mSkipFirst = bValue; }
  // The width of dot nIndex.
  float WidthAt(size_t nIndex) const {
    if (mEndWidth < 0 || mPoints.size() < 2) return mWidth;
    return mWidth + (mEndWidth - mWidth) * static_cast<float>(nIndex) / static_cast<float>(mPoints.size() - 1);
  }
  Color GetColor() const { return mColor; }
  void SetColor(Color rColor) { mColor = rColor; }
  const Sprite* DotSprite() const { return mDot; }
  void SetDotSprite(const Sprite* pSprite) { mDot = pSprite; }
  int SortingOrder() const { return mSortingOrder; }
  void SetSortingOrder(int nOrder) { mSortingOrder = nOrder; }

 private:
  std::vector<Vector3> mPoints;
  bool mWorldSpace = false;
  float mWidth = 0.12f;
  float mEndWidth = -1;
  bool mSkipFirst = false;
  Color mColor{};
  const Sprite* mDot = nullptr;
  int mSortingOrder = 0;
};

}  // namespace engine
