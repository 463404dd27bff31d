#pragma once
// The small parts that the level builder and the piece kinds make a board
// of: child objects, board sprites, labels and the board's colliders, all in
// world units with the board's layers and drawing orders.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class BoxCollider;
class CircleCollider;
class GameObject;
struct Sprite;
class SpriteRenderer;
class Text;
}  // namespace engine

class BoardParts {
 public:
  // The "Board" atlas's sprite; none: null.
  static const engine::Sprite* BoardSprite(const std::string& rName);
  static engine::GameObject& Child(engine::GameObject& rParent, const std::string& rName, engine::Vector2 rLocal = {},
                                   float rRotation = 0);
  static engine::SpriteRenderer& Draw(engine::GameObject& rObject, const std::string& rSprite, engine::Vector2 rSize,
                                      int nOrder, bool bSliced = false);
  // A picture's height for a width, keeping its shape; rFallback without the sprite.
  static float HeightFor(const std::string& rSprite, float rWidth, float rFallback);
  // A convex outline filled with upright strips of the wall's flat middle,
  // so the fill is plain sprites that bake with the board; the outline
  // drawn over it hides their ends.
  static void FillPolygon(engine::GameObject& rSolid, const std::vector<engine::Vector2>& rPoints);
  // A bold outlined number on a child "Number".
  static engine::Text& Label(engine::GameObject& rParent, const std::string& rText, float rSize);
  static engine::CircleCollider& Circle(engine::GameObject& rObject, float rRadius, bool bTrigger);
  static engine::BoxCollider& Box(engine::GameObject& rObject, engine::Vector2 rSize, bool bTrigger);
};
