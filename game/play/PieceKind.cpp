/*
 * Holds the table of piece kinds and the code behind its rows: a reader that turns one JSON object
 * into a LevelData::Piece, and a builder that turns the piece into objects under the level's root.
 * All() hands out the table and Find() looks a row up by name; the row's Read and Build pointers
 * lead to the rest. Checking is done while reading, and the builders take sizes, numbers and point
 * lists as they find them. A piece therefore has to pass its kind's reader, or be just as sound,
 * before it is built.
 */
#include "game/play/PieceKind.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/scene/GameObject.h"
#include "game/core/Tuning.h"
#include "game/play/BoardParts.h"
#include "game/play/DestroyPin.h"
#include "game/play/LevelLoader.h"
#include "game/play/LevelReader.h"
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
#include "game/play/TargetCollider.h"

using engine::GameObject;
using engine::Vector2;
using nlohmann::json;
using Piece = LevelData::Piece;

namespace {

// --- reading ----------------------------------------------------------------

std::string FormatLength(float rLength) {
  // %g keeps six significant digits and drops trailing zeros, so a limit of 0.5 reads "0.5" and
  // not "0.500000". The longest result is about a dozen characters, well within the 32.
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(rLength));
  return text;
}

// Box2D takes the convex hull of a polygon's points and would collide with
// that, not with the outline drawn; a zero-length edge segment has no normal.
// Both are refused, so the board collides where it is drawn. An edge's
// segments are also kept within what they cost to play (LevelLoader).
void CheckOutline(const LevelReader& rReader, const std::vector<engine::Vector2>& rPoints, bool bPolygon) {
  constexpr float kShortest = 0.01f;
  const std::string at = rReader.At("points");
  // Visits the sides between neighbouring points and names the later point of a bad pair: if
  // points 1 and 2 coincide, the pointer ends in /points/2. The side that closes a polygon is not
  // among these and is checked after the loop.
  for (size_t i = 1; i < rPoints.size(); ++i) {
    const float length = (rPoints[i] - rPoints[i - 1]).Magnitude();
    if (length < kShortest) rReader.Fail(at + "/" + std::to_string(i), "lies on the point before it");
    if (bPolygon) continue;
    if (length < LevelLoader::kShortestSegment || length > LevelLoader::kLongestSegment) {
      rReader.Fail(at + "/" + std::to_string(i), "a segment must be " + FormatLength(LevelLoader::kShortestSegment) +
                                                     " to " + FormatLength(LevelLoader::kLongestSegment) +
                                                     " long; this one is " + FormatLength(length));
    }
  }
  if (!bPolygon) return;
  // The closing side is implied, so a file that repeats the first point at the end is refused;
  // with four points the complaint names /points/3.
  if ((rPoints.front() - rPoints.back()).Magnitude() < kShortest) {
    rReader.Fail(at + "/" + std::to_string(rPoints.size() - 1), "lies on the first point");
  }
  // Convex and simple: every corner turns the same way, and the turns add up
  // to one full turn (a star's add up to two).
  const size_t n = rPoints.size();
  // Stays 0 until the first corner has been seen; from then on the corners have to match it.
  int sign = 0;
  double turning = 0;
  for (size_t i = 0; i < n; ++i) {
    engine::Vector2 a = rPoints[(i + 1) % n] - rPoints[i];
    engine::Vector2 b = rPoints[(i + 2) % n] - rPoints[(i + 1) % n];
    // The operands are widened before multiplying, so the product of two floats is exact and only
    // the subtraction rounds.
    double cross = static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
    double dot = static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y;
    // Points may be listed either way round, since only a change of sign counts. A straight run is
    // refused as well: (0, 0), (1, 0), (2, 0) has a cross product of 0.
    int turn = cross > 1e-6 ? 1 : cross < -1e-6 ? -1 : 0;
    if (turn == 0 || (sign != 0 && turn != sign)) {
      rReader.Fail(at, "the points must go round a convex polygon, every corner turning the same way");
    }
    sign = turn;
    // Adds the angle turned at this corner, 0 to pi, without its sign. A square adds four times
    // pi/2, 2 pi in all; a five-pointed star adds five times 144 degrees, 4 pi. The limit of 3 pi
    // below lies midway, far from rounding errors on either side.
    turning += std::atan2(std::fabs(cross), dot);
  }
  if (turning > 3 * 3.14159265358979) rReader.Fail(at, "the points go round more than once");
}

// Reads the keys the box-like kinds share. The caller's reader must list all three as allowed, or
// its constructor refuses a file that gives them. Rotation may be left out and is then 0; the
// sides start at 0.01, so a box read here has no empty side.
void ReadBox(const LevelReader& r, Piece& rPiece) {
  rPiece.Position = r.Point("position");
  rPiece.Size = r.Size("size");
  rPiece.Rotation = r.Number("rotation", -360, 360, 0);
}

void ReadPin(const json& rValue, const std::string& rPointer, const std::string& rPath, Piece& rPiece) {
  // "kind" has to be listed although it is not read here, because the constructor refuses a key it
  // is not told of.
  LevelReader r(rValue, rPointer, rPath, {"kind", "behaviour", "contact", "position", "radius"});
  // Choice returns the position in the list and the cast makes that the enum value, so the names
  // must stay in the order of LevelData::PinBehaviour. A missing behaviour gives 0, "plain".
  rPiece.Behaviour = static_cast<LevelData::PinBehaviour>(r.Choice("behaviour", {"plain", "destroy", "reset"}, true));
  rPiece.SpeedUp = r.Choice("contact", {"plain", "speed-up"}, true) == 1;
  rPiece.Position = r.Point("position");
  rPiece.Radius = r.Number("radius", 0.05f, 2, Tuning::kPinRadius);
}

void ReadMultiplier(const json& rValue, const std::string& rPointer, const std::string& rPath, Piece& rPiece) {
  LevelReader r(rValue, rPointer, rPath, {"kind", "ID", "Multiple", "position", "size", "rotation"});
  rPiece.ID = r.Int("ID", 0, 1 << 20);
  // Number is shared between kinds: here it holds Multiple, 1 to 10, and in ReadSubtract it holds
  // SubNumber, 1 to 99.
  rPiece.Number = r.Int(PieceKind::kMultiple);
  ReadBox(r, rPiece);
}

void ReadPortal(const json& rValue, const std::string& rPointer, const std::string& rPath, Piece& rPiece) {
  LevelReader r(rValue, rPointer, rPath, {"kind", "position", "size", "rotation", "exit"});
  ReadBox(r, rPiece);
  // In the same coordinates as position, not an offset from it: BuildPortal places both directly
  // under the level's root.
  rPiece.Exit = r.Point("exit");
}

void ReadStar(const json& rValue, const std::string& rPointer, const std::string& rPath, Piece& rPiece) {
  LevelReader r(rValue, rPointer, rPath, {"kind", "position", "radius"});
  rPiece.Position = r.Point("position");
  rPiece.Radius = r.Number("radius", 0.05f, 2, Tuning::kStarRadius);
}

void ReadSubtract(const json& rValue, const std::string& rPointer, const std::string& rPath, Piece& rPiece) {
  LevelReader r(rValue, rPointer, rPath, {"kind", "SubNumber", "position", "size", "rotation"});
  rPiece.Number = r.Int(PieceKind::kSubNumber);
  ReadBox(r, rPiece);
}

// A drain or a stopper: a box and nothing more.
void ReadPlainBox(const json& rValue, const std::string& rPointer, const std::string& rPath, Piece& rPiece) {
  // Neither kind has a number to read; BuildSubtract supplies the 0 of a drain itself.
  LevelReader r(rValue, rPointer, rPath, {"kind", "position", "size", "rotation"});
  ReadBox(r, rPiece);
}

// A wall or a slope: a box, a convex polygon or a line of edges.
void ReadSolid(const json& rValue, const std::string& rPointer, const std::string& rPath, Piece& rPiece) {
  // The allowed keys depend on the shape, so there is no LevelReader yet and this check throws on
  // its own. It must come before the lookup: operator[] on a const json object requires the key to
  // exist.
  if (!rValue.is_object() || !rValue.contains("shape")) {
    throw LevelFormatError(rPath + ": " + rPointer + ": missing \"shape\"");
  }
  const json& shape = rValue["shape"];
  // A shape that is not a string, such as 3, equals none of the names and ends in the last branch.
  if (shape == "box") {
    // Each form has its own list of keys, so a box with "points", or a polygon with "size" or
    // "rotation", is refused rather than half ignored.
    LevelReader r(rValue, rPointer, rPath, {"kind", "shape", "position", "size", "rotation"});
    rPiece.Shape = LevelData::SolidShape::Box;
    ReadBox(r, rPiece);
  } else if (shape == "polygon" || shape == "edge") {
    LevelReader r(rValue, rPointer, rPath, {"kind", "shape", "points"});
    rPiece.Shape = shape == "polygon" ? LevelData::SolidShape::Polygon : LevelData::SolidShape::Edge;
    rPiece.Points = shape == "polygon" ? r.Points("points", 3, 8) : r.Points("points", 2, LevelLoader::kMaxEdgePoints);
    // Comes after Points has been given the limits on the count, since CheckOutline calls front()
    // and back(), which need a list that is not empty.
    CheckOutline(r, rPiece.Points, shape == "polygon");
  } else {
    throw LevelFormatError(rPath + ": " + rPointer + "/shape: expected one of \"box\", \"polygon\", \"edge\"");
  }
}

// --- building ---------------------------------------------------------------

}  // namespace

// Every combination of behaviour and contact draws as what it is.
const char* PieceKind::PinSprite(const LevelData::Piece& rPiece, bool bResetForm) {
  using Behaviour = LevelData::PinBehaviour;
  // bResetForm matters to reset pins alone. Once hit, a reset pin with speed-up shares the sprite
  // of the plain speed pin, while one without has a sprite of its own.
  switch (rPiece.Behaviour) {
    case Behaviour::Reset:
      // Once hit, the reset pin is a plain pin of its contact.
      if (bResetForm) return rPiece.SpeedUp ? "pin_reset_speed" : "pin_reset";
      return rPiece.SpeedUp ? "pin_speed" : "pin_reset_used";
    case Behaviour::Destroy:
      return rPiece.SpeedUp ? "pin_destroy_speed" : "pin_destroy";
    default:
      return rPiece.SpeedUp ? "pin_speed" : "pin";
  }
}

namespace {

// A pin's solid body with its contact component: the object the pin
// component switches on and off.
GameObject& PinBody(GameObject& rPin, const std::string& rName, const Piece& rPiece, const std::string& rSprite) {
  // The body is a child because PinCollider switches off the very object it sits on; the pin's own
  // component, on the parent, stays active and can bring the body back.
  GameObject& body = BoardParts::Child(rPin, rName);
  BoardParts::Circle(body, rPiece.Radius, false).SetBounciness(Tuning::kPinBounciness);
  if (rPiece.SpeedUp) {
    body.AddComponent<SpeedUpPinCollider>();
  } else {
    body.AddComponent<PinCollider>();
  }
  BoardParts::Draw(body, rSprite, {rPiece.Radius * 2, rPiece.Radius * 2}, Tuning::kOrderPiece);
  return body;
}

void BuildPin(GameObject& rRoot, const Piece& rPiece) {
  using Behaviour = LevelData::PinBehaviour;
  // Two children share the pin's centre: the reset form, on from the start, and the plain form.
  // The reset form carries ResetPinCollider whatever the contact; speed-up changes its sprite here
  // and picks the contact component of the plain form in PinBody.
  if (rPiece.Behaviour == Behaviour::Reset) {
    GameObject& pin = BoardParts::Child(rRoot, "ResetPin", rPiece.Position);
    GameObject& reset = BoardParts::Child(pin, "ResetCollider");
    BoardParts::Circle(reset, rPiece.Radius, false).SetBounciness(Tuning::kPinBounciness);
    reset.AddComponent<ResetPinCollider>();
    BoardParts::Draw(reset, PieceKind::PinSprite(rPiece, true), {rPiece.Radius * 2, rPiece.Radius * 2},
                     Tuning::kOrderPiece);
    // The plain form waits, switched off, until the reset form is hit.
    GameObject& plain = PinBody(pin, "PinCollider", rPiece, PieceKind::PinSprite(rPiece, false));
    plain.SetActive(false);
    auto& component = pin.AddComponent<ResetPin>();
    component.ResetColliderObj = &reset;
    component.PinColliderObj = &plain;
    return;
  }
  const bool destroy = rPiece.Behaviour == Behaviour::Destroy;
  GameObject& pin = BoardParts::Child(rRoot, destroy ? "DestroyPin" : "Pin", rPiece.Position);
  GameObject& body = PinBody(pin, "PinCollider", rPiece, PieceKind::PinSprite(rPiece, false));
  if (destroy) {
    pin.AddComponent<DestroyPin>().PinColliderObj = &body;
  } else {
    pin.AddComponent<Pin>().PinColliderObj = &body;
  }
}

void BuildMultiplier(GameObject& rRoot, const Piece& rPiece) {
  GameObject& box = BoardParts::Child(rRoot, "MultipleBox", rPiece.Position, rPiece.Rotation);
  BoardParts::Box(box, rPiece.Size, true);
  auto& multiple = box.AddComponent<MultipleBox>();
  multiple.ID = rPiece.ID;
  multiple.Multiple = rPiece.Number;
  BoardParts::Draw(box, "mult_box", rPiece.Size, Tuning::kOrderPiece, true);
  const std::string badge = "mult_x" + std::to_string(rPiece.Number);
  // A factor without a badge sprite is shown as text instead, so a wider range of factors does not
  // depend on new art.
  if (BoardParts::BoardSprite(badge)) {
    // As large as the box leaves room for, in the badge's own shape.
    float width = rPiece.Size.x * 0.8f;
    // Starts at 80% of the box's width and shrinks both sides alike if the height passes 70% of
    // the box's. In a 2 by 0.7 box the width starts at 1.6; a height of 0.98 is over 0.49, so the
    // width becomes 1.6 * 0.49 / 0.98 = 0.8.
    float height = BoardParts::HeightFor(badge, width, width);
    if (height > rPiece.Size.y * 0.7f) {
      // The width goes first, as its scale needs the height from before the cut.
      width *= rPiece.Size.y * 0.7f / height;
      height = rPiece.Size.y * 0.7f;
    }
    BoardParts::Draw(BoardParts::Child(box, "Badge"), badge, {width, height}, Tuning::kOrderLabel);
  } else {
    BoardParts::Label(box, std::string("x").append(std::to_string(rPiece.Number)),
                      std::min(rPiece.Size.y * 0.6f, 0.7f));
  }
  // The moment a ball multiplies: the box flashes white and its factor pops
  // up out of it. Both hidden until then (drawn live, off the baked layer).
  GameObject& flash = BoardParts::Child(box, "Flash");
  // Overhangs the box, so the flash shows around it: a 2 by 0.7 box gets one of 2.5 by 1.2, an
  // order above the badge.
  BoardParts::Draw(flash, "mult_flash", rPiece.Size + Vector2{0.5f, 0.5f}, Tuning::kOrderLabel + 1, true);
  auto& flashAnim = flash.AddComponent<engine::Animator>();
  engine::AnimationClip blink;
  // Alpha only: a constant size keeps a turned box's flash one cached picture.
  blink.Tracks = {{engine::AnimationChannel::Alpha, {{0, 0.9f}, {0.35f, 0}}}};
  flashAnim.StartHidden();
  flashAnim.SetClip("trigger", blink);
  multiple.FlashAnim = &flashAnim;
  // Upright whatever the box's turn, so it is a child of the level.
  GameObject& count =
      BoardParts::Child(rRoot, "MultiplyCount", rPiece.Position + Vector2{0, rPiece.Size.y * 0.5f + 0.45f});
  // Its object stands above the box's centre by half the box's height plus 0.45, straight up even
  // for a turned box: 0.8 for a height of 0.7.
  engine::Text& factor = BoardParts::Label(count, "\u00D7" + std::to_string(rPiece.Number), 0.8f);
  factor.SetColor(engine::Color::FromBytes(0xff, 0xe8, 0x5c));
  factor.SetOutlineColor(engine::Color::FromBytes(0x3a, 0x14, 0x00, 0xe6));
  factor.SetSortingOrder(Tuning::kOrderShotLine + 2);
  auto& countAnim = count.AddComponent<engine::Animator>();
  engine::AnimationClip pop;
  // Swells from 0.4 past full size to 1.35, settles at 1 by 0.25 and stays opaque until 0.55; the
  // fade and the rise end together at 0.9.
  pop.Tracks = {{engine::AnimationChannel::Alpha, {{0, 1}, {0.55f, 1}, {0.9f, 0}}},
                {engine::AnimationChannel::Scale, {{0, 0.4f}, {0.12f, 1.35f}, {0.25f, 1}}},
                {engine::AnimationChannel::PositionY, {{0, 0}, {0.9f, 0.9f}}}};
  countAnim.StartHidden();
  countAnim.SetClip("trigger", pop);
  multiple.CountAnim = &countAnim;
}

// nPair counts the level's portals from 1 (0 for a level's only portal);
// with more than one, each entry and its exit carry the pair's number, so a
// player can tell which leads where.
void BuildPortal(GameObject& rRoot, const Piece& rPiece, int nPair) {
  // Built first because the portal's Target points at its transform. Exit and entry both hang from
  // the root, so turning the entry does not swing the exit round it.
  GameObject& exit = BoardParts::Child(rRoot, "PortalExit", rPiece.Exit);
  BoardParts::Draw(exit, "portal_out", {Tuning::kBallRadius * 5, Tuning::kBallRadius * 5}, Tuning::kOrderPiece);
  GameObject& portal = BoardParts::Child(rRoot, "Portal", rPiece.Position, rPiece.Rotation);
  BoardParts::Box(portal, rPiece.Size, true);
  portal.AddComponent<PortalBox>().Target = &exit.GetTransform();
  BoardParts::Draw(portal, "portal_in", rPiece.Size, Tuning::kOrderPiece);
  if (nPair > 0) {
    // The exit is built without a turn, so its number can hang from it directly.
    BoardParts::Label(exit, std::to_string(nPair), 0.5f);
    // Upright whatever the entry's turn.
    BoardParts::Label(BoardParts::Child(rRoot, "PortalNumber", rPiece.Position), std::to_string(nPair), 0.5f);
  }
}

void BuildStar(GameObject& rRoot, const Piece& rPiece) {
  GameObject& star = BoardParts::Child(rRoot, "Star", rPiece.Position);
  // Trigger and sprite share a child, apart from the Star component that holds the collider, so
  // the child can be switched off while the parent stays on.
  GameObject& trigger = BoardParts::Child(star, "Collider");
  BoardParts::Circle(trigger, rPiece.Radius, true);
  auto& collider = trigger.AddComponent<StarCollider>();
  BoardParts::Draw(trigger, "star", {rPiece.Radius * 2, rPiece.Radius * 2}, Tuning::kOrderPiece);
  star.AddComponent<Star>().Collider = &collider;
}

// A subtract box; a drain is one with SubNumber 0, which never disappears
// and does not show its "-0".
void BuildSubtract(GameObject& rRoot, const Piece& rPiece, bool bDrain) {
  GameObject& box = BoardParts::Child(rRoot, bDrain ? "Drain" : "SubBox", rPiece.Position, rPiece.Rotation);
  GameObject& trigger = BoardParts::Child(box, "Collider");
  BoardParts::Box(trigger, rPiece.Size, true);
  auto& collider = trigger.AddComponent<SubBoxCollider>();
  // Must be set before the label below, whose text is made from it. For a drain the piece's Number
  // is ignored.
  collider.SubNumber = bDrain ? 0 : rPiece.Number;
  BoardParts::Draw(trigger, bDrain ? "drain" : "sub_box", rPiece.Size, Tuning::kOrderPiece, true);
  engine::Text& number = BoardParts::Label(trigger, std::string("-").append(std::to_string(collider.SubNumber)),
                                           std::min(rPiece.Size.y * 0.6f, 0.7f));
  // A drain's text is still made and handed over, only switched off, so TxNumber is set in both
  // cases.
  if (bDrain) number.GetGameObject().SetActive(false);
  collider.TxNumber = &number;
  box.AddComponent<SubBox>().SubCollider = &collider;
}

void BuildStopper(GameObject& rRoot, const Piece& rPiece) {
  GameObject& stopper = BoardParts::Child(rRoot, "Stopper", rPiece.Position, rPiece.Rotation);
  auto& collider = BoardParts::Box(stopper, rPiece.Size, false);
  // A stopper shares the walls' friction but has a bounciness of its own, 0.
  collider.SetBounciness(0);
  collider.SetFriction(Tuning::kWallFriction);
  stopper.AddComponent<TargetCollider>();
  BoardParts::Draw(stopper, "stopper", rPiece.Size, Tuning::kOrderPiece, true);
}

// Walls and slopes are one material, in the colour of the level's group.
void BuildSolid(GameObject& rRoot, const Piece& rPiece, bool bSlope) {
  const std::string name = bSlope ? "Slope" : "Wall";
  const engine::Color tint = BoardParts::WallTint();
  using Shape = LevelData::SolidShape;
  if (rPiece.Shape == Shape::Box) {
    GameObject& solid = BoardParts::Child(rRoot, name, rPiece.Position, rPiece.Rotation);
    auto& collider = BoardParts::Box(solid, rPiece.Size, false);
    collider.SetBounciness(Tuning::kWallBounciness);
    collider.SetFriction(Tuning::kWallFriction);
    BoardParts::Draw(solid, "wall", rPiece.Size, Tuning::kOrderBoard, true).SetColor(tint);
    return;
  }
  // Polygons and edges sit at their points' centre, with the points local to it.
  Vector2 centre;
  for (Vector2 p : rPiece.Points) centre = centre + p;
  // The plain average of the points, not the centre of area; it only has to serve as a common
  // origin. For (-0.8, -0.5), (0.8, -0.5), (0, 0.7) it is (0, -0.1), and the last point becomes
  // (0, 0.8). An empty list would divide by zero, so the reader's minimum number of points matters
  // here.
  centre = centre / static_cast<float>(rPiece.Points.size());
  std::vector<Vector2> local;
  for (Vector2 p : rPiece.Points) local.push_back(p - centre);
  GameObject& solid = BoardParts::Child(rRoot, name, centre);
  engine::Collider* collider = nullptr;
  if (rPiece.Shape == Shape::Polygon) {
    collider = &solid.AddComponent<engine::PolygonCollider>(local);
  } else {
    collider = &solid.AddComponent<engine::EdgeCollider>(local);
  }
  // These colliders are added directly, without BoardParts, so their layer, bounciness and
  // friction are all given here.
  collider->SetLayer(Tuning::kBoardLayer);
  collider->SetBounciness(Tuning::kWallBounciness);
  collider->SetFriction(Tuning::kWallFriction);
  // Drawn as its outline, a polygon's closed and filled: one capsule per
  // side, whose round ends are centred on the corners, so two sides meet in
  // one round joint. The dark edges of every side lie under the fills of
  // every side, so a joint shows no seam.
  if (rPiece.Shape == Shape::Polygon) {
    BoardParts::FillPolygon(solid, local);
    // Repeats the first point so that the loop below also draws the closing side. This has to wait
    // until the collider and the fill have been given the list without the repeat.
    local.push_back(local.front());
  }
  constexpr float kOutlineWidth = 0.22f, kEdge = 0.05f;
  for (size_t i = 1; i < local.size(); ++i) {
    Vector2 step = local[i] - local[i - 1];
    float length = step.Magnitude();
    if (length <= 0) continue;
    // The side's direction in degrees, for a capsule lying along x. From (0.8, -0.4) to (0, 0.8)
    // the step is (-0.8, 1.2), about 123.7 degrees, and the object sits at the midpoint, (0.4,
    // 0.2).
    float degrees = std::atan2(step.y, step.x) * 57.2957795f;
    GameObject& side = BoardParts::Child(solid, "Side", (local[i] + local[i - 1]) * 0.5f, degrees);
    // Adding the width to the length puts the centres of the round ends on the corners. A side of
    // length 1 has a fill of 1.22 by 0.22 and an edge piece of 1.32 by 0.32, which leaves a rim of
    // 0.05 all round.
    BoardParts::Draw(side, "wall_line_edge", {length + kOutlineWidth + 2 * kEdge, kOutlineWidth + 2 * kEdge},
                     Tuning::kOrderBoard - 2, true)
        .SetColor(tint);
    // A child of the side, so it takes over the side's place and turn.
    BoardParts::Draw(BoardParts::Child(side, "Fill"), "wall_line", {length + kOutlineWidth, kOutlineWidth},
                     Tuning::kOrderBoard - 1, true)
        .SetColor(tint);
  }
}

}  // namespace

// In the order the schema lists them, which is the palette's order.
const std::vector<PieceKind>& PieceKind::All() {
  // Built on the first call and kept until the program ends, so pointers to its rows stay valid.
  // Read and Build are plain function pointers, so the lambdas must not capture; they drop the
  // arguments a builder has no use for. The portal's passes 0 when it is the only one, and
  // BuildPortal then draws no number. Palette slots 0 to 14 are used once each, 8 being
  // kTargetSlot, so a new cell needs a number of its own. The named fields must follow the order
  // of the struct's members.
  static const std::vector<PieceKind> kinds = {
      {.Name = "pin",
       .Read = ReadPin,
       .Build = [](GameObject& rRoot, const Piece& rPiece, int, int) { BuildPin(rRoot, rPiece); },
       .Description =
           "a peg knocked out by the first touch; behaviour says when it comes back, contact what else the touch does",
       .Palette = {{"pin", R"({"kind": "pin", "position": [0, 0]})", "pin", 0},
                   {"destroy-pin", R"({"kind": "pin", "behaviour": "destroy", "position": [0, 0]})", "pin_destroy", 1},
                   {"reset-pin", R"({"kind": "pin", "behaviour": "reset", "position": [0, 0]})", "pin_reset", 2},
                   {"speed-pin", R"({"kind": "pin", "contact": "speed-up", "position": [0, 0]})", "pin_speed", 3}},
       .Radius = Tuning::kPinRadius},
      {.Name = "multiplier",
       .Read = ReadMultiplier,
       .Build = [](GameObject& rRoot, const Piece& rPiece, int, int) { BuildMultiplier(rRoot, rPiece); },
       .Description = "a trigger that turns each ball entering it for the first time into Multiple balls",
       .Palette = {{"multiplier",
                    R"({"kind": "multiplier", "ID": 1, "Multiple": 2, "position": [0, 0], "size": [2, 0.7]})",
                    "mult_box", 4}},
       .Stepped = kMultiple},
      {.Name = "portal",
       .Read = ReadPortal,
       .Build = [](GameObject& rRoot, const Piece& rPiece, int nNth,
                   int nCount) { BuildPortal(rRoot, rPiece, nCount > 1 ? nNth : 0); },
       .Description = "a trigger that hides a ball for 0.2 s and puts it back at exit with its velocity",
       .Palette = {{"portal", R"({"kind": "portal", "position": [0, 0], "size": [1.4, 0.7], "exit": [0, -3]})",
                    "portal_in", 5}}},
      {.Name = "star",
       .Read = ReadStar,
       .Build = [](GameObject& rRoot, const Piece& rPiece, int, int) { BuildStar(rRoot, rPiece); },
       .Description = "collected by the first ball that touches it, once per attempt",
       .Palette = {{"star", R"({"kind": "star", "position": [0, 0]})", "star", 6}},
       .Radius = Tuning::kStarRadius},
      {.Name = "subtract",
       .Read = ReadSubtract,
       .Build = [](GameObject& rRoot, const Piece& rPiece, int, int) { BuildSubtract(rRoot, rPiece, false); },
       .Description = "swallows SubNumber balls, then disappears until the level starts again",
       .Palette = {{"subtract", R"({"kind": "subtract", "SubNumber": 3, "position": [0, 0], "size": [1.8, 0.7]})",
                    "sub_box", 7}},
       .Stepped = kSubNumber},
      {.Name = "drain",
       .Read = ReadPlainBox,
       .Build = [](GameObject& rRoot, const Piece& rPiece, int, int) { BuildSubtract(rRoot, rPiece, true); },
       .Description = "a subtract box that never disappears: catches the balls that miss everything",
       .Palette = {{"drain", R"({"kind": "drain", "position": [0, 0], "size": [2, 0.6]})", "drain", 9}}},
      {.Name = "stopper",
       .Read = ReadPlainBox,
       .Build = [](GameObject& rRoot, const Piece& rPiece, int, int) { BuildStopper(rRoot, rPiece); },
       .Description = "a solid block that stops whatever touches it dead; the ball then falls on",
       .Palette = {{"stopper", R"({"kind": "stopper", "position": [0, 0], "size": [1.2, 0.35]})", "stopper", 10}}},
      {.Name = "wall",
       .Read = ReadSolid,
       .Build = [](GameObject& rRoot, const Piece& rPiece, int, int) { BuildSolid(rRoot, rPiece, false); },
       .Description = "static scenery the balls bounce off: wall and slope differ only in their look",
       .Palette = {{"wall", R"({"kind": "wall", "shape": "box", "position": [0, 0], "size": [2, 0.3]})", "wall", 11},
                   {"polygon",
                    R"({"kind": "wall", "shape": "polygon", "points": [[-0.8, -0.5], [0.8, -0.5], [0, 0.7]]})", "wall",
                    13}},
       .Tinted = true},
      {.Name = "slope",
       .Read = ReadSolid,
       .Build = [](GameObject& rRoot, const Piece& rPiece, int, int) { BuildSolid(rRoot, rPiece, true); },
       .Description = "static scenery the balls bounce off: wall and slope differ only in their look",
       .Palette = {{"slope",
                    R"({"kind": "slope", "shape": "box", "position": [0, 0], "size": [2.2, 0.3], "rotation": -30})",
                    "wall_line", 12},
                   {"edge", R"({"kind": "slope", "shape": "edge", "points": [[-1.2, 0.4], [0, -0.2], [1.2, 0.4]]})",
                    "wall_line", 14}},
       .Tinted = true},
  };
  return kinds;
}

// Compares the text exactly, so "Portal" does not find "portal". The result points into the static
// table: callers do not own it, and must test for null before using it.
const PieceKind* PieceKind::Find(const std::string& rName) {
  for (const PieceKind& kind : All()) {
    if (rName == kind.Name) return &kind;
  }
  return nullptr;
}
