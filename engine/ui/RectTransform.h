#pragma once
// The rectangle of an interface element, anchored to its parent's rectangle
// (fractions 0..1), in the canvas's reference pixels. The front-end lays the
// rectangles out each frame from the root canvas down.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class RectTransform : public Component {
 public:
  Vector2 AnchorMin() const { return mAnchorMin; }
  void SetAnchorMin(Vector2 rValue) { mAnchorMin = rValue; }
  Vector2 AnchorMax() const { return mAnchorMax; }
  void SetAnchorMax(Vector2 rValue) { mAnchorMax = rValue; }
  Vector2 Pivot() const { return mPivot; }
  void SetPivot(Vector2 rValue) { mPivot = rValue; }
  // Offset of the pivot from the anchors' reference point, and the size added
  // to the anchors' span (the usual anchored-layout model).
  Vector2 AnchoredPosition() const { return mAnchoredPosition; }
  void SetAnchoredPosition(Vector2 rValue) { mAnchoredPosition = rValue; }
  Vector2 SizeDelta() const { return mSizeDelta; }
  void SetSizeDelta(Vector2 rValue) { mSizeDelta = rValue; }

  // Convenience: anchors together at a point, fixed size.
  void Place(Vector2 rAnchor, Vector2 rPosition, Vector2 rSize) {
    mAnchorMin = mAnchorMax = rAnchor;
    mAnchoredPosition = rPosition;
    mSizeDelta = rSize;
  }
  // Convenience: stretch over the parent with insets (left, bottom, right, top).
  void Stretch(float rLeft = 0, float rBottom = 0, float rRight = 0, float rTop = 0) {
    mAnchorMin = {0, 0};
    mAnchorMax = {1, 1};
    mPivot = {0.5f, 0.5f};
    mAnchoredPosition = {(rLeft - rRight) * 0.5f, (rBottom - rTop) * 0.5f};
    mSizeDelta = {-(rLeft + rRight), -(rBottom + rTop)};
  }

  // The laid-out rectangle in screen pixels (origin bottom left); written by
  // the layout pass, read by drawing and hit testing.
  Rect ScreenRect() const { return mScreenRect; }
  // Written only when it moves: the layout sets every rect on each run, and
  // an unchanged write would still dirty the page (copied in a forked run).
  void SetScreenRect(Rect rRect) {
    if (rRect != mScreenRect) mScreenRect = rRect;
  }

 private:
  Vector2 mAnchorMin{0.5f, 0.5f};
  Vector2 mAnchorMax{0.5f, 0.5f};
  Vector2 mPivot{0.5f, 0.5f};
  Vector2 mAnchoredPosition;
  Vector2 mSizeDelta{100, 100};
  Rect mScreenRect;
};

}  // namespace engine
