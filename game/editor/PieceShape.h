#pragma once
// Where a piece of a level file lies on the board, read from its JSON alone:
// a circle (pins, stars), a turned box, a convex polygon or a polyline. The
// editor picks, box-selects and checks overlaps with it; a value missing or
// malformed reads as nothing there.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

struct PieceShape {
  enum class Form { None, Circle, Polygon, Polyline };

  Form Kind = Form::None;
  engine::Vector2 Centre;
  float Radius = 0;                     // circle
  std::vector<engine::Vector2> Points;  // polygon corners (a box's four) or the polyline's

  // A piece of the "pieces" array.
  static PieceShape Of(const nlohmann::ordered_json& rPiece);
  // The level's target box.
  static PieceShape OfTarget(const nlohmann::ordered_json& rTarget);
  static PieceShape Box(engine::Vector2 rCentre, engine::Vector2 rSize, float rDegrees);

  // rPoint within rSlack of the shape.
  bool Contains(engine::Vector2 rPoint, float rSlack = 0) const;
  // The two shapes share more than a sliver of rSlack.
  bool Overlaps(const PieceShape& rOther, float rSlack = 0.01f) const;
  // The smallest upright box round the shape: {min, max}.
  void Bounds(engine::Vector2& rMin, engine::Vector2& rMax) const;

  // A piece's "kind", "" when it is not an object or its kind no string.
  static std::string KindOf(const nlohmann::ordered_json& rPiece);
  // A whole number of an object, or rDefault when absent or no whole number.
  static int IntOf(const nlohmann::ordered_json& rObject, const char* pKey, int nDefault);
  // A JSON [x, y], or rDefault.
  static engine::Vector2 ReadPoint(const nlohmann::ordered_json& rValue, engine::Vector2 rDefault = {});
};
