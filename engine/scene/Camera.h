#pragma once
// An orthographic camera looking down -z at its object's x, y.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera : public Component {
 public:
  float OrthographicSize() const { return mOrthographicSize; }  // half-height in world units
  void SetOrthographicSize(float rSize) { mOrthographicSize = rSize; }
  Color BackgroundColor() const { return mBackground; }
  void SetBackgroundColor(Color rColor) { mBackground = rColor; }
  int Depth() const { return mDepth; }  // cameras draw in order of depth
  void SetDepth(int nDepth) { mDepth = nDepth; }
  // Bit mask of the drawing layers this camera shows.
  unsigned CullingMask() const { return mCullingMask; }
  void SetCullingMask(unsigned nMask) { mCullingMask = nMask; }

  float HalfWidth() const;
  // Screen pixels (origin bottom left) to world; the result's z is 0.
  Vector3 ScreenToWorldPoint(Vector3 rScreen) const;
  Vector3 WorldToScreenPoint(Vector3 rWorld) const;

  // The camera on the object tagged "MainCamera", else the first live camera.
  static Camera* Main();
  static const std::vector<Camera*>& All();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float mOrthographicSize = 9.6f;
  Color mBackground{0, 0, 0, 1};
  int mDepth = 0;
  unsigned mCullingMask = ~0u;
};

}  // namespace engine
