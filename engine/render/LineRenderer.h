#pragma once
// A line of points, drawn as dots along it (the aiming line). Points are in
// the object's local space unless UseWorldSpace is set.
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
  Color mColor{};
  const Sprite* mDot = nullptr;
  int mSortingOrder = 0;
};

}  // namespace engine
