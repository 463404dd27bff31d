#pragma once
// An interface picture on its object's RectTransform.
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"

namespace engine {

class Image : public Component {
 public:
  const Sprite* GetSprite() const { return mSprite; }
  void SetSprite(const Sprite* pSprite) { mSprite = pSprite; }
  Color GetColor() const { return mColor; }
  void SetColor(Color rColor) { mColor = rColor; }
  DrawMode Mode() const { return mMode; }
  void SetMode(DrawMode eMode) { mMode = eMode; }
  bool PreserveAspect() const { return mPreserveAspect; }
  void SetPreserveAspect(bool bValue) { mPreserveAspect = bValue; }
  // Whether presses over the rectangle are caught (and stop at this element).
  bool RaycastTarget() const { return mRaycastTarget; }
  void SetRaycastTarget(bool bValue) { mRaycastTarget = bValue; }
  // Drawn in greyscale (the grey material of disabled-looking controls).
  bool Gray() const { return mGray; }
  void SetGray(bool bValue) { mGray = bValue; }
  // An image that draws nothing but still takes part in hit testing.
  bool Invisible() const { return mInvisible; }
  void SetInvisible(bool bValue) { mInvisible = bValue; }

 private:
  const Sprite* mSprite = nullptr;
  Color mColor{};
  DrawMode mMode = DrawMode::Simple;
  bool mPreserveAspect = false;
  bool mRaycastTarget = true;
  bool mGray = false;
  bool mInvisible = false;
};

}  // namespace engine
