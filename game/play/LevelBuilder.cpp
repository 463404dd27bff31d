#include "game/play/LevelBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "game/core/Tuning.h"
#include "game/play/DestroyPin.h"
#include "game/play/DropGame.h"
#include "game/play/Level.h"
#include "game/play/LevelTheme.h"
#include "game/play/MultipleBox.h"
#include "game/play/Pin.h"
#include "game/play/PinCollider.h"
#include "game/play/PortalBox.h"
#include "game/play/ResetPin.h"
#include "game/play/ResetPinCollider.h"
#include "game/play/SpeedUpPinCollider.h"
#include "game/play/Star.h"
#include "game/play/StarCollider.h"
#include "game/play/SubBox.h"
#include "game/play/SubBoxCollider.h"
#include "game/play/TargetBox.h"
#include "game/play/TargetCollider.h"
#include "game/util/SpriteManager.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Piece = LevelData::Piece;
using Kind = LevelData::PieceKind;

namespace {

const engine::Sprite* BoardSprite(const std::string& rName) {
  return SpriteManager::Instance().GetSprite("Board", rName);
}

GameObject& Child(GameObject& rParent, const std::string& rName, Vector2 rLocal = {}, float rRotation = 0) {
  GameObject& child = rParent.CreateChild(rName);
  child.GetTransform().SetLocalPosition(rLocal);
  child.GetTransform().SetLocalRotation(rRotation);
  return child;
}

engine::SpriteRenderer& Draw(GameObject& rObject, const std::string& rSprite, Vector2 rSize, int nOrder,
                             bool bSliced = false) {
  auto& renderer = rObject.AddComponent<engine::SpriteRenderer>();
  renderer.SetSprite(BoardSprite(rSprite));
  renderer.SetSize(rSize);
  renderer.SetSortingOrder(nOrder);
  if (bSliced) renderer.SetMode(engine::DrawMode::Sliced);
  return renderer;
}

// A picture's height for a width, keeping its shape; rFallback without the sprite.
float HeightFor(const std::string& rSprite, float rWidth, float rFallback) {
  const engine::Sprite* sprite = BoardSprite(rSprite);
  if (!sprite || sprite->Frame.width <= 0) return rFallback;
  return rWidth * sprite->Frame.height / sprite->Frame.width;
}

// The flat middle of a 9-slice sprite, as a sprite of its own: a fill colour
// that matches its piece's edges. Kept for the run, as the atlases are, and
// made again from the source on each use in case the atlases were reloaded.
const engine::Sprite* FlatMiddle(const std::string& rSprite) {
  static std::map<const engine::Sprite*, engine::Sprite> middles;
  const engine::Sprite* source = BoardSprite(rSprite);
  if (!source) return nullptr;
  engine::Sprite& middle = middles[source];
  middle = *source;
  const engine::Rect& f = source->Frame;
  middle.Frame = {std::floor(f.x + f.width * 0.5f) - 2, std::floor(f.y + f.height * 0.5f) - 2, 4, 4};
  middle.BorderLeft = middle.BorderRight = middle.BorderTop = middle.BorderBottom = 0;
  return &middle;
}

// The walls' pale material in the colour of the level's group.
engine::Color WallTint() {
  return LevelTheme::ForLevel(DropGame::Instance ? DropGame::Instance->LevelID() : 1).Walls;
}

// A convex outline filled with upright strips, so the fill is plain sprites
// that bake with the board; the outline drawn over it hides their ends.
void FillPolygon(GameObject& rSolid, const std::vector<Vector2>& rPoints) {
  const engine::Sprite* flat = FlatMiddle("wall");
  if (!flat || rPoints.size() < 3) return;
  constexpr float kStrip = 0.05f;
  float low = rPoints.front().y, high = low;
  for (Vector2 p : rPoints) {
    low = std::min(low, p.y);
    high = std::max(high, p.y);
  }
  for (float y = low + kStrip * 0.5f; y < high; y += kStrip) {
    float left = 1e9f, right = -1e9f;
    for (size_t i = 0; i < rPoints.size(); ++i) {
      Vector2 a = rPoints[i], b = rPoints[(i + 1) % rPoints.size()];
      if (a.y == b.y || y < std::min(a.y, b.y) || y > std::max(a.y, b.y)) continue;
      float x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
      left = std::min(left, x);
      right = std::max(right, x);
    }
    if (right <= left) continue;
    GameObject& strip = Child(rSolid, "Fill", {(left + right) * 0.5f, y});
    auto& renderer = strip.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(flat);
    renderer.SetSize({right - left, kStrip * 1.4f});
    renderer.SetSortingOrder(Tuning::kOrderBoard - 3);
    renderer.SetColor(WallTint());
  }
}


engine::Text& Label(GameObject& rParent, const std::string& rText, float rSize) {
  GameObject& label = Child(rParent, "Number");
  auto& text = label.AddComponent<engine::Text>(rText, rSize);
  text.SetBold(true);
  text.SetOutlineColor({0, 0, 0, 0.6f});
  text.SetSortingOrder(Tuning::kOrderLabel);
  return text;
}

engine::CircleCollider& Circle(GameObject& rObject, float rRadius, bool bTrigger) {
  auto& collider = rObject.AddComponent<engine::CircleCollider>(rRadius);
  collider.SetIsTrigger(bTrigger);
  collider.SetLayer(Tuning::kBoardLayer);
  return collider;
}

engine::BoxCollider& Box(GameObject& rObject, Vector2 rSize, bool bTrigger) {
  auto& collider = rObject.AddComponent<engine::BoxCollider>(rSize);
  collider.SetIsTrigger(bTrigger);
  collider.SetLayer(Tuning::kBoardLayer);
  return collider;
}

// A pin's solid body with its contact component: the object the pin
// component switches on and off.
GameObject& PinBody(GameObject& rPin, const std::string& rName, const Piece& rPiece, const std::string& rSprite) {
  GameObject& body = Child(rPin, rName);
  Circle(body, rPiece.Radius, false).SetBounciness(Tuning::kPinBounciness);
  if (rPiece.SpeedUp) {
    body.AddComponent<SpeedUpPinCollider>();
  } else {
    body.AddComponent<PinCollider>();
  }
  Draw(body, rPiece.SpeedUp ? "pin_speed" : rSprite, {rPiece.Radius * 2, rPiece.Radius * 2}, Tuning::kOrderPiece);
  return body;
}

void BuildPin(GameObject& rRoot, const Piece& rPiece) {
  using Behaviour = LevelData::PinBehaviour;
  if (rPiece.Behaviour == Behaviour::Reset) {
    GameObject& pin = Child(rRoot, "ResetPin", rPiece.Position);
    GameObject& reset = Child(pin, "ResetCollider");
    Circle(reset, rPiece.Radius, false).SetBounciness(Tuning::kPinBounciness);
    reset.AddComponent<ResetPinCollider>();
    Draw(reset, "pin_reset", {rPiece.Radius * 2, rPiece.Radius * 2}, Tuning::kOrderPiece);
    // The plain form waits, switched off, until the reset form is hit.
    GameObject& plain = PinBody(pin, "PinCollider", rPiece, "pin_reset_used");
    plain.SetActive(false);
    auto& component = pin.AddComponent<ResetPin>();
    component.ResetColliderObj = &reset;
    component.PinColliderObj = &plain;
    return;
  }
  const bool destroy = rPiece.Behaviour == Behaviour::Destroy;
  GameObject& pin = Child(rRoot, destroy ? "DestroyPin" : "Pin", rPiece.Position);
  GameObject& body = PinBody(pin, "PinCollider", rPiece, destroy ? "pin_destroy" : "pin");
  if (destroy) {
    pin.AddComponent<DestroyPin>().PinColliderObj = &body;
  } else {
    pin.AddComponent<Pin>().PinColliderObj = &body;
  }
}

void BuildMultiplier(GameObject& rRoot, const Piece& rPiece) {
  GameObject& box = Child(rRoot, "MultipleBox", rPiece.Position, rPiece.Rotation);
  Box(box, rPiece.Size, true);
  auto& multiple = box.AddComponent<MultipleBox>();
  multiple.ID = rPiece.ID;
  multiple.Multiple = rPiece.Number;
  Draw(box, "mult_box", rPiece.Size, Tuning::kOrderPiece, true);
  const std::string badge = "mult_x" + std::to_string(rPiece.Number);
  if (BoardSprite(badge)) {
    // As large as the box leaves room for, in the badge's own shape.
    float width = rPiece.Size.x * 0.8f;
    float height = HeightFor(badge, width, width);
    if (height > rPiece.Size.y * 0.7f) {
      width *= rPiece.Size.y * 0.7f / height;
      height = rPiece.Size.y * 0.7f;
    }
    Draw(Child(box, "Badge"), badge, {width, height}, Tuning::kOrderLabel);
  } else {
    Label(box, std::string("x").append(std::to_string(rPiece.Number)), std::min(rPiece.Size.y * 0.6f, 0.7f));
  }
  // The moment a ball multiplies: the box flashes white and its factor pops
  // up out of it. Both hidden until then (drawn live, off the baked layer).
  GameObject& flash = Child(box, "Flash");
  Draw(flash, "mult_flash", rPiece.Size + Vector2{0.5f, 0.5f}, Tuning::kOrderLabel + 1, true);
  auto& flashAnim = flash.AddComponent<engine::Animator>();
  engine::AnimationClip blink;
  // Alpha only: a constant size keeps a turned box's flash one cached picture.
  blink.Tracks = {{engine::AnimationChannel::Alpha, {{0, 0.9f}, {0.35f, 0}}}};
  flashAnim.StartHidden();
  flashAnim.SetClip("trigger", blink);
  multiple.FlashAnim = &flashAnim;
  // Upright whatever the box's turn, so it is a child of the level.
  GameObject& count = Child(rRoot, "MultiplyCount", rPiece.Position + Vector2{0, rPiece.Size.y * 0.5f + 0.45f});
  engine::Text& factor = Label(count, "\u00D7" + std::to_string(rPiece.Number), 0.8f);
  factor.SetColor(engine::Color::FromBytes(0xff, 0xe8, 0x5c));
  factor.SetOutlineColor(engine::Color::FromBytes(0x3a, 0x14, 0x00, 0.9f));
  factor.SetSortingOrder(Tuning::kOrderShotLine + 2);
  auto& countAnim = count.AddComponent<engine::Animator>();
  engine::AnimationClip pop;
  pop.Tracks = {{engine::AnimationChannel::Alpha, {{0, 1}, {0.55f, 1}, {0.9f, 0}}},
                {engine::AnimationChannel::Scale, {{0, 0.4f}, {0.12f, 1.35f}, {0.25f, 1}}},
                {engine::AnimationChannel::PositionY, {{0, 0}, {0.9f, 0.9f}}}};
  countAnim.StartHidden();
  countAnim.SetClip("trigger", pop);
  multiple.CountAnim = &countAnim;
}

// nPair counts the level's portals from 1; with more than one, each entry
// and its exit carry the pair's number, so a player can tell which leads where.
void BuildPortal(GameObject& rRoot, const Piece& rPiece, int nPair) {
  GameObject& exit = Child(rRoot, "PortalExit", rPiece.Exit);
  Draw(exit, "portal_out", {Tuning::kBallRadius * 5, Tuning::kBallRadius * 5}, Tuning::kOrderPiece);
  GameObject& portal = Child(rRoot, "Portal", rPiece.Position, rPiece.Rotation);
  Box(portal, rPiece.Size, true);
  portal.AddComponent<PortalBox>().Target = &exit.GetTransform();
  Draw(portal, "portal_in", rPiece.Size, Tuning::kOrderPiece);
  if (nPair > 0) {
    Label(exit, std::to_string(nPair), 0.5f);
    // Upright whatever the entry's turn.
    Label(Child(rRoot, "PortalNumber", rPiece.Position), std::to_string(nPair), 0.5f);
  }
}

void BuildStar(GameObject& rRoot, const Piece& rPiece) {
  GameObject& star = Child(rRoot, "Star", rPiece.Position);
  GameObject& trigger = Child(star, "Collider");
  Circle(trigger, rPiece.Radius, true);
  auto& collider = trigger.AddComponent<StarCollider>();
  Draw(trigger, "star", {rPiece.Radius * 2, rPiece.Radius * 2}, Tuning::kOrderPiece);
  star.AddComponent<Star>().Collider = &collider;
}

// A subtract box; a drain is one with SubNumber 0, which never disappears
// and does not show its "-0".
void BuildSubtract(GameObject& rRoot, const Piece& rPiece, bool bDrain) {
  GameObject& box = Child(rRoot, bDrain ? "Drain" : "SubBox", rPiece.Position, rPiece.Rotation);
  GameObject& trigger = Child(box, "Collider");
  Box(trigger, rPiece.Size, true);
  auto& collider = trigger.AddComponent<SubBoxCollider>();
  collider.SubNumber = bDrain ? 0 : rPiece.Number;
  Draw(trigger, bDrain ? "drain" : "sub_box", rPiece.Size, Tuning::kOrderPiece, true);
  engine::Text& number = Label(trigger, std::string("-").append(std::to_string(collider.SubNumber)), std::min(rPiece.Size.y * 0.6f, 0.7f));
  if (bDrain) number.GetGameObject().SetActive(false);
  collider.TxNumber = &number;
  box.AddComponent<SubBox>().SubCollider = &collider;
}

void BuildStopper(GameObject& rRoot, const Piece& rPiece) {
  GameObject& stopper = Child(rRoot, "Stopper", rPiece.Position, rPiece.Rotation);
  auto& collider = Box(stopper, rPiece.Size, false);
  collider.SetBounciness(0);
  collider.SetFriction(Tuning::kWallFriction);
  stopper.AddComponent<TargetCollider>();
  Draw(stopper, "stopper", rPiece.Size, Tuning::kOrderPiece, true);
}

// Walls and slopes are one material, in the colour of the level's group.
void BuildSolid(GameObject& rRoot, const Piece& rPiece) {
  const bool slope = rPiece.Kind == Kind::Slope;
  const std::string name = slope ? "Slope" : "Wall";
  const engine::Color tint = WallTint();
  using Shape = LevelData::SolidShape;
  if (rPiece.Shape == Shape::Box) {
    GameObject& solid = Child(rRoot, name, rPiece.Position, rPiece.Rotation);
    auto& collider = Box(solid, rPiece.Size, false);
    collider.SetBounciness(Tuning::kWallBounciness);
    collider.SetFriction(Tuning::kWallFriction);
    Draw(solid, "wall", rPiece.Size, Tuning::kOrderBoard, true).SetColor(tint);
    return;
  }
  // Polygons and edges sit at their points' centre, with the points local to it.
  Vector2 centre;
  for (Vector2 p : rPiece.Points) centre = centre + p;
  centre = centre / static_cast<float>(rPiece.Points.size());
  std::vector<Vector2> local;
  for (Vector2 p : rPiece.Points) local.push_back(p - centre);
  GameObject& solid = Child(rRoot, name, centre);
  engine::Collider* collider = nullptr;
  if (rPiece.Shape == Shape::Polygon) {
    collider = &solid.AddComponent<engine::PolygonCollider>(local);
  } else {
    collider = &solid.AddComponent<engine::EdgeCollider>(local);
  }
  collider->SetLayer(Tuning::kBoardLayer);
  collider->SetBounciness(Tuning::kWallBounciness);
  collider->SetFriction(Tuning::kWallFriction);
  // Drawn as its outline, a polygon's closed and filled: one capsule per
  // side, whose round ends are centred on the corners, so two sides meet in
  // one round joint. The dark edges of every side lie under the fills of
  // every side, so a joint shows no seam.
  if (rPiece.Shape == Shape::Polygon) {
    FillPolygon(solid, local);
    local.push_back(local.front());
  }
  constexpr float kOutlineWidth = 0.22f, kEdge = 0.05f;
  for (size_t i = 1; i < local.size(); ++i) {
    Vector2 step = local[i] - local[i - 1];
    float length = step.Magnitude();
    if (length <= 0) continue;
    float degrees = std::atan2(step.y, step.x) * 57.2957795f;
    GameObject& side = Child(solid, "Side", (local[i] + local[i - 1]) * 0.5f, degrees);
    Draw(side, "wall_line_edge", {length + kOutlineWidth + 2 * kEdge, kOutlineWidth + 2 * kEdge},
         Tuning::kOrderBoard - 2, true)
        .SetColor(tint);
    Draw(Child(side, "Fill"), "wall_line", {length + kOutlineWidth, kOutlineWidth}, Tuning::kOrderBoard - 1, true)
        .SetColor(tint);
  }
}

TargetBox& BuildTarget(GameObject& rRoot, const LevelData& rData) {
  GameObject& target = Child(rRoot, "TargetBox", rData.TargetPosition);
  Box(target, rData.TargetSize, true);
  // The reaction animation scales the graphics, not the trigger.
  GameObject& visual = Child(target, "Visual");
  auto& anim = visual.AddComponent<engine::Animator>();
  anim.SetClip("trigger", engine::AnimationClip::ScalePulse(0.25f, 0.12f));
  // The bucket keeps its shape: as wide as the trigger, standing on the
  // trigger's floor, its count on the label plate a little below its middle.
  const Vector2 size = rData.TargetSize;
  const float height = HeightFor("target_box", size.x, size.y);
  const Vector2 middle{0, (height - size.y) * 0.5f};
  GameObject& box = Child(visual, "Box", middle);
  Draw(box, "target_box", {size.x, height}, Tuning::kOrderPiece);
  // The coin look, shown once the target is full, stands in the same place.
  GameObject& coin = Child(visual, "Coin", middle);
  Draw(coin, "target_coin", {height * 1.2f, HeightFor("target_coin", height * 1.2f, height)}, Tuning::kOrderPiece);
  coin.SetActive(false);
  // The count belongs to the bucket: a full target shows only its coin look.
  engine::Text& number = Label(box, std::to_string(rData.TargetNumber), std::min(height * 0.36f, 0.9f));
  number.GetGameObject().GetTransform().SetLocalPosition(Vector2{0, -height * 0.1f});

  auto& component = target.AddComponent<TargetBox>();
  component.TargetNumber = rData.TargetNumber;
  component.TxTarget = &number;
  component.Anim = &anim;
  component.BoxObj = &box;
  component.CoinObj = &coin;
  return component;
}

}  // namespace

void LevelBuilder::Build(const LevelData& rData, GameObject& rRoot) {
  const auto portals = std::count_if(rData.Pieces.begin(), rData.Pieces.end(),
                                     [](const Piece& rPiece) { return rPiece.Kind == Kind::Portal; });
  int pair = 0;
  for (const Piece& piece : rData.Pieces) {
    switch (piece.Kind) {
      case Kind::Pin: BuildPin(rRoot, piece); break;
      case Kind::Multiplier: BuildMultiplier(rRoot, piece); break;
      case Kind::Portal: BuildPortal(rRoot, piece, portals > 1 ? ++pair : 0); break;
      case Kind::Star: BuildStar(rRoot, piece); break;
      case Kind::Subtract: BuildSubtract(rRoot, piece, false); break;
      case Kind::Drain: BuildSubtract(rRoot, piece, true); break;
      case Kind::Stopper: BuildStopper(rRoot, piece); break;
      case Kind::Wall:
      case Kind::Slope: BuildSolid(rRoot, piece); break;
    }
  }
  auto& level = rRoot.AddComponent<Level>();
  level.BallCount = rData.BallCount;
  level.Target = &BuildTarget(rRoot, rData);
}
