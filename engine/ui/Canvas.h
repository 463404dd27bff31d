#pragma once
// The root of an interface tree, drawn over the world in screen space.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Canvas : public Component {
 public:
  int SortingOrder() const { return mSortingOrder; }
  void SetSortingOrder(int nOrder) { mSortingOrder = nOrder; }
  // The canvas's own size in pixels (the screen) — what anchors divide by.
  Rect PixelRect() const;
  // The camera the canvas is drawn with: right after that camera's world,
  // so cameras of greater depth draw over it (effects over the interface).
  // None: over every camera.
  Camera* WorldCamera() const { return mWorldCamera.Get(); }
  void SetWorldCamera(Camera* pCamera) { mWorldCamera = pCamera; }

  // Every live canvas, in the order they were switched on; the interface
  // passes pick the root ones of a scene from here.
  static const std::vector<Canvas*>& All();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int mSortingOrder = 0;
  Ref<Camera> mWorldCamera;
};

// Scales a canvas so that its reference resolution maps onto the screen.
class CanvasScaler : public Component {
 public:
  Vector2 ReferenceResolution() const { return mReference; }
  void SetReferenceResolution(Vector2 rValue) { mReference = rValue; }
  // 0 matches the width, 1 the height, between blends (logarithmically).
  float MatchWidthOrHeight() const { return mMatch; }
  void SetMatchWidthOrHeight(float rValue) { mMatch = rValue; }
  // Screen pixels per reference pixel.
  float ScaleFactor() const;

 private:
  Vector2 mReference{1080, 1920};
  float mMatch = 0;
};

}  // namespace engine
