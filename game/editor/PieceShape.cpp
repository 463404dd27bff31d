/*
 * Reads level pieces from JSON into a circle or a list of points, then answers hit, overlap and
 * bounds questions about the result. The readers fall back to a default on missing or mistyped
 * values, so a half-written level still yields shapes. For the geometry, a polygon counts as one
 * convex part and a polyline as one part per segment, and two shapes touch when some pair of parts
 * does. Circles skip the parts and work from centre and radius. Polygons are assumed convex: a
 * hollow corner would give wrong answers.
 */
#include "game/editor/PieceShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "game/play/PieceKind.h"

using engine::Vector2;
using Json = nlohmann::ordered_json;

namespace {

float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

float Number(const Json& rPiece, const char* pKey, float rDefault) {
  auto it = rPiece.find(pKey);
  return it != rPiece.end() && it->is_number() ? it->get<float>() : rDefault;
}

// Projects p onto the line through a and b, then clamps to the ends. With a=(0,0), b=(4,0),
// p=(6,0), t is 24/16=1.5, clamped to 1, so the distance is 2. A zero-length segment keeps t at 0
// and measures to a, avoiding a division by zero.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
  Vector2 ab = b - a;
  float length = Dot(ab, ab);
  float t = length > 0 ? std::clamp(Dot(p - a, ab) / length, 0.0f, 1.0f) : 0.0f;
  return (p - (a + ab * t)).Magnitude();
}

// The convex pieces a shape is made of: its polygon, or each polyline segment.
std::vector<std::vector<Vector2>> Parts(const PieceShape& rShape) {
  if (rShape.Kind == PieceShape::Form::Polygon) return {rShape.Points};
  std::vector<std::vector<Vector2>> parts;
  // n points give n-1 segments; a single point gives none, so such a polyline contains and
  // overlaps nothing.
  for (size_t i = 1; i < rShape.Points.size(); ++i) parts.push_back({rShape.Points[i - 1], rShape.Points[i]});
  return parts;
}

// Separating axes: the two convex outlines overlap by more than rSlack on every axis.
bool ConvexOverlap(const std::vector<Vector2>& a, const std::vector<Vector2>& b, float rSlack) {
  for (const auto* outline : {&a, &b}) {
    const size_t n = outline->size();
    for (size_t i = 0; i < n; ++i) {
      Vector2 edge = (*outline)[(i + 1) % n] - (*outline)[i];
      Vector2 axis{-edge.y, edge.x};
      float length = axis.Magnitude();
      // Repeated points give an edge without direction, which cannot be normalised and separates
      // nothing.
      if (length <= 0) continue;
      // Unit length makes the projections real distances, so rSlack is in board units whatever the
      // edge's length.
      axis = axis / length;
      float minA = std::numeric_limits<float>::max(), maxA = -minA, minB = minA, maxB = -minA;
      for (Vector2 p : a) minA = std::min(minA, Dot(p, axis)), maxA = std::max(maxA, Dot(p, axis));
      for (Vector2 p : b) minB = std::min(minB, Dot(p, axis)), maxB = std::max(maxB, Dot(p, axis));
      // One axis with too little shared extent settles it. Extents 0 to 1 and 0.995 to 2 share
      // 0.005, which a slack of 0.01 treats as apart.
      if (maxA - minB <= rSlack || maxB - minA <= rSlack) return false;
    }
  }
  return true;
}

// The point must lie on the same side of every edge, so corners may run either way round. A zero
// cross product means it is on an edge's line and rules out neither side. Segments have no inside.
bool InsideConvex(const std::vector<Vector2>& rOutline, Vector2 rPoint) {
  if (rOutline.size() < 3) return false;
  int sign = 0;
  for (size_t i = 0; i < rOutline.size(); ++i) {
    Vector2 a = rOutline[i], b = rOutline[(i + 1) % rOutline.size()];
    float cross = (b.x - a.x) * (rPoint.y - a.y) - (b.y - a.y) * (rPoint.x - a.x);
    int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
    if (s != 0 && sign != 0 && s != sign) return false;
    if (s != 0) sign = s;
  }
  return true;
}

// Distance from a point to a convex part's outline; 0 inside a polygon.
float PartDistance(const std::vector<Vector2>& rPart, Vector2 rPoint) {
  if (InsideConvex(rPart, rPoint)) return 0;
  float best = std::numeric_limits<float>::max();
  const size_t n = rPart.size();
  // Two points form one segment, so the closing edge back to the start is left out; larger
  // outlines include it.
  for (size_t i = 0; i + (n == 2) < n; ++i)
    best = std::min(best, SegmentDistance(rPoint, rPart[i], rPart[(i + 1) % n]));
  return best;
}

}  // namespace

std::string PieceShape::KindOf(const Json& rPiece) {
  if (!rPiece.is_object()) return "";
  auto kind = rPiece.find("kind");
  return kind != rPiece.end() && kind->is_string() ? kind->get<std::string>() : "";
}

int PieceShape::IntOf(const Json& rObject, const char* pKey, int nDefault) {
  if (!rObject.is_object()) return nDefault;
  auto it = rObject.find(pKey);
  if (it == rObject.end() || !it->is_number_integer()) return nDefault;
  const long long value = it->get<long long>();
  // Checked before narrowing: 4294967297 would not fit an int, so it gives the default instead of
  // wrapping to 1.
  return value >= INT32_MIN && value <= INT32_MAX ? static_cast<int>(value) : nDefault;
}

Vector2 PieceShape::ReadPoint(const Json& rValue, Vector2 rDefault) {
  if (!rValue.is_array() || rValue.size() != 2 || !rValue[0].is_number() || !rValue[1].is_number()) return rDefault;
  return {rValue[0].get<float>(), rValue[1].get<float>()};
}

PieceShape PieceShape::Box(Vector2 rCentre, Vector2 rSize, float rDegrees) {
  PieceShape shape;
  shape.Kind = Form::Polygon;
  shape.Centre = rCentre;
  const float radians = rDegrees * 3.14159265f / 180.0f;
  const float c = std::cos(radians), s = std::sin(radians);
  for (Vector2 corner : {Vector2{-1, -1}, Vector2{1, -1}, Vector2{1, 1}, Vector2{-1, 1}}) {
    // Half the size along each axis, then turned about the centre. A 4 by 2 box at 90 degrees
    // takes corner (1,1) to (2,1) and then to (-1,2), give or take rounding.
    Vector2 local{corner.x * rSize.x * 0.5f, corner.y * rSize.y * 0.5f};
    shape.Points.push_back(rCentre + Vector2{local.x * c - local.y * s, local.x * s + local.y * c});
  }
  return shape;
}

PieceShape PieceShape::OfTarget(const Json& rTarget) {
  if (!rTarget.is_object()) return {};
  return Box(ReadPoint(rTarget.value("position", Json())), ReadPoint(rTarget.value("size", Json()), {1, 1}), 0);
}

PieceShape PieceShape::Of(const Json& rPiece) {
  PieceShape shape;
  if (!rPiece.is_object()) return shape;
  const PieceKind* kind = PieceKind::Find(KindOf(rPiece));
  const Vector2 position = ReadPoint(rPiece.value("position", Json()));
  // The kind's own radius decides that a piece is round; the piece's "radius" merely replaces the
  // number. This comes first, so a round kind ignores "points" and "size".
  if (kind && kind->Radius > 0) {
    shape.Kind = Form::Circle;
    shape.Centre = position;
    shape.Radius = Number(rPiece, "radius", kind->Radius);
    return shape;
  }
  auto points = rPiece.find("points");
  if (points != rPiece.end() && points->is_array()) {
    shape.Kind = rPiece.value("shape", Json()) == "polygon" ? Form::Polygon : Form::Polyline;
    for (const Json& p : *points) shape.Points.push_back(ReadPoint(p));
    if (shape.Points.empty()) return {};
    for (Vector2 p : shape.Points) shape.Centre = shape.Centre + p;
    // The mean of the corners, not the centre of area: extra points along one side pull it that
    // way.
    shape.Centre = shape.Centre / static_cast<float>(shape.Points.size());
    return shape;
  }
  // Without a size there is no shape at all, whereas a malformed size still gives a 1 by 1 box.
  if (!rPiece.contains("size")) return shape;
  return Box(position, ReadPoint(rPiece["size"], {1, 1}), Number(rPiece, "rotation", 0));
}

bool PieceShape::Contains(Vector2 rPoint, float rSlack) const {
  switch (Kind) {
    case Form::None:
      return false;
    case Form::Circle:
      return (rPoint - Centre).Magnitude() <= Radius + rSlack;
    default:
      for (const auto& part : Parts(*this)) {
        if (PartDistance(part, rPoint) <= rSlack) return true;
      }
      return false;
  }
}

bool PieceShape::Overlaps(const PieceShape& rOther, float rSlack) const {
  if (Kind == Form::None || rOther.Kind == Form::None) return false;
  if (Kind == Form::Circle && rOther.Kind == Form::Circle) {
    // Strictly less, so circles that just touch stay apart: radii 1 and 1 at distance 1.995 fail
    // against 2 - 0.01.
    return (Centre - rOther.Centre).Magnitude() < Radius + rOther.Radius - rSlack;
  }
  if (Kind == Form::Circle || rOther.Kind == Form::Circle) {
    const PieceShape& circle = Kind == Form::Circle ? *this : rOther;
    const PieceShape& other = Kind == Form::Circle ? rOther : *this;
    for (const auto& part : Parts(other)) {
      // A centre inside a polygon has distance 0, so a circle wholly within it counts as
      // overlapping if its radius exceeds rSlack.
      if (PartDistance(part, circle.Centre) < circle.Radius - rSlack) return true;
    }
    return false;
  }
  for (const auto& a : Parts(*this)) {
    for (const auto& b : Parts(rOther)) {
      if (ConvexOverlap(a, b, rSlack)) return true;
    }
  }
  return false;
}

void PieceShape::Bounds(Vector2& rMin, Vector2& rMax) const {
  if (Kind == Form::Circle) {
    rMin = Centre - Vector2{Radius, Radius};
    rMax = Centre + Vector2{Radius, Radius};
    return;
  }
  // Starting from a real point keeps the origin out of the box; a shape without points collapses
  // to its centre.
  rMin = rMax = Points.empty() ? Centre : Points.front();
  for (Vector2 p : Points) {
    rMin = {std::min(rMin.x, p.x), std::min(rMin.y, p.y)};
    rMax = {std::max(rMax.x, p.x), std::max(rMax.y, p.y)};
  }
}
