#pragma once
// Draws a sprite at its object's transform, in world units.
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

namespace engine {

enum class DrawMode { Simple, Sliced };

class SpriteRenderer : public Component {
 public:
  const Sprite* GetSprite() const { return mSprite; }
  void SetSprite(const Sprite* pSprite) { mSprite = pSprite; }
  Color GetColor() const { return mColor; }
  void SetColor(Color rColor) { mColor = rColor; }
  // World size; zero means the sprite's native size.
  Vector2 Size() const { return mSize; }
  void SetSize(Vector2 rSize) { mSize = rSize; }
  DrawMode Mode() const { return mMode; }
  void SetMode(DrawMode eMode) { mMode = eMode; }
  int SortingOrder() const { return mSortingOrder; }  // higher draws on top
  void SetSortingOrder(int nOrder) { mSortingOrder = nOrder; }

 private:
  const Sprite* mSprite = nullptr;
  Color mColor{};
  Vector2 mSize;
  DrawMode mMode = DrawMode::Simple;
  int mSortingOrder = 0;
};

}  // namespace engine
