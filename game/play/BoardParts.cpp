/*
 * Builds the pieces of a board under game objects that the caller supplies. Child makes and places
 * an object, and Label and FillPolygon build on it; Draw, Circle and Box add a component to the
 * object they are given. Sprites come from the "Board" atlas through BoardSprite, and a missing
 * one is passed on as null, replaced by a fallback size or leaves a polygon unfilled. The only
 * state kept between calls is FlatMiddle's map of derived sprites.
 */
#include "game/play/BoardParts.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/scene/GameObject.h"
#include "game/core/Tuning.h"
#include "game/util/SpriteManager.h"

using engine::GameObject;
using engine::Vector2;

namespace {

// The flat middle of a 9-slice sprite, as a sprite of its own: a fill colour
// that matches its piece's edges. Kept for the run, as the atlases are, and
// made again from the source on each use in case the atlases were reloaded.
const engine::Sprite* FlatMiddle(const std::string& rSprite) {
  // Renderers keep using the returned pointer, so the container must not move its elements; a
  // std::map leaves them in place when others are added.
  static std::map<const engine::Sprite*, engine::Sprite> middles;
  const engine::Sprite* source = BoardParts::BoardSprite(rSprite);
  if (!source) return nullptr;
  engine::Sprite& middle = middles[source];
  middle = *source;
  const engine::Rect& f = source->Frame;
  // A 4 by 4 piece around the centre, on whole pixels: x 10 and width 21 give floor(20.5) - 2 =
  // 18, so it spans 18 to 22.
  middle.Frame = {std::floor(f.x + f.width * 0.5f) - 2, std::floor(f.y + f.height * 0.5f) - 2, 4, 4};
  // The copy brought the source's borders along, which would not fit so small a frame.
  middle.BorderLeft = middle.BorderRight = middle.BorderTop = middle.BorderBottom = 0;
  return &middle;
}

}  // namespace

const engine::Sprite* BoardParts::BoardSprite(const std::string& rName) {
  return SpriteManager::Instance().GetSprite("Board", rName);
}

GameObject& BoardParts::Child(GameObject& rParent, const std::string& rName, Vector2 rLocal, float rRotation) {
  GameObject& child = rParent.CreateChild(rName);
  child.GetTransform().SetLocalPosition(rLocal);
  child.GetTransform().SetLocalRotation(rRotation);
  return child;
}

engine::SpriteRenderer& BoardParts::Draw(GameObject& rObject, const std::string& rSprite, Vector2 rSize, int nOrder,
                                         bool bSliced) {
  auto& renderer = rObject.AddComponent<engine::SpriteRenderer>();
  renderer.SetSprite(BoardSprite(rSprite));
  renderer.SetSize(rSize);
  renderer.SetSortingOrder(nOrder);
  if (bSliced) renderer.SetMode(engine::DrawMode::Sliced);
  return renderer;
}

float BoardParts::HeightFor(const std::string& rSprite, float rWidth, float rFallback) {
  const engine::Sprite* sprite = BoardSprite(rSprite);
  // The width check also keeps the division below from dividing by zero. A 64 by 32 frame at width
  // 2 gives height 1.
  if (!sprite || sprite->Frame.width <= 0) return rFallback;
  return rWidth * sprite->Frame.height / sprite->Frame.width;
}

// Points are in rSolid's local space. Each row is filled from its leftmost to its rightmost
// crossing, so a concave outline would have its notches filled too.
void BoardParts::FillPolygon(GameObject& rSolid, const std::vector<Vector2>& rPoints) {
  const engine::Sprite* flat = FlatMiddle("wall");
  if (!flat || rPoints.size() < 3) return;
  constexpr float kStrip = 0.05f;
  float low = rPoints.front().y, high = low;
  for (Vector2 p : rPoints) {
    low = std::min(low, p.y);
    high = std::max(high, p.y);
  }
  // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter): strips by height, a few dozen at most
  for (float y = low + kStrip * 0.5f; y < high; y += kStrip) {
    float left = 1e9f, right = -1e9f;
    for (size_t i = 0; i < rPoints.size(); ++i) {
      // The modulo joins the last point to the first and closes the outline.
      Vector2 a = rPoints[i], b = rPoints[(i + 1) % rPoints.size()];
      // A level edge is skipped because the division below would be by zero; its ends are still
      // met by the neighbouring edges. A row through a corner counts both edges, which does no
      // harm to a minimum and maximum.
      if (a.y == b.y || y < std::min(a.y, b.y) || y > std::max(a.y, b.y)) continue;
      // On the edge from (0, 0) to (2, 1), the row at 0.25 crosses at x = 0.5.
      float x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
      left = std::min(left, x);
      right = std::max(right, x);
    }
    // Also catches a row that met no edge, where the starting values still stand.
    if (right <= left) continue;
    GameObject& strip = Child(rSolid, "Fill", {(left + right) * 0.5f, y});
    auto& renderer = strip.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(flat);
    // Strips are 0.07 high but 0.05 apart, so neighbours overlap by 0.02 and leave no gaps between
    // them.
    renderer.SetSize({right - left, kStrip * 1.4f});
    renderer.SetSortingOrder(Tuning::kOrderBoard);
  }
}

engine::Text& BoardParts::Label(GameObject& rParent, const std::string& rText, float rSize) {
  GameObject& label = Child(rParent, "Number");
  auto& text = label.AddComponent<engine::Text>(rText, rSize);
  text.SetBold(true);
  text.SetOutlineColor({0, 0, 0, 0.6f});
  text.SetSortingOrder(Tuning::kOrderLabel);
  return text;
}

// The collider goes on rObject itself, and a trigger gets the same layer as a solid one.
engine::CircleCollider& BoardParts::Circle(GameObject& rObject, float rRadius, bool bTrigger) {
  auto& collider = rObject.AddComponent<engine::CircleCollider>(rRadius);
  collider.SetIsTrigger(bTrigger);
  collider.SetLayer(Tuning::kBoardLayer);
  return collider;
}

engine::BoxCollider& BoardParts::Box(GameObject& rObject, Vector2 rSize, bool bTrigger) {
  auto& collider = rObject.AddComponent<engine::BoxCollider>(rSize);
  collider.SetIsTrigger(bTrigger);
  collider.SetLayer(Tuning::kBoardLayer);
  return collider;
}
