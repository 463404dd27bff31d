#include "game/editor/LevelChecks.h"

#include <cmath>
#include <utility>

#include "game/editor/PieceShape.h"

using engine::Vector2;
using Json = LevelDocument::Json;

namespace {

// Solid pieces may cross one another and reach past the board without a warning, and they block a
// portal's exit.
bool IsSolid(const std::string& rKind) { return rKind == "wall" || rKind == "slope" || rKind == "stopper"; }

bool OnBoard(Vector2 rPoint) {
  return std::fabs(rPoint.x) <= LevelChecks::kHalfWidth && std::fabs(rPoint.y) <= LevelChecks::kHalfHeight;
}

}  // namespace

std::vector<LevelWarning> LevelChecks::Warnings(const LevelDocument& rDocument) {
  std::vector<LevelWarning> warnings;
  const Json& pieces = rDocument.Pieces();
  std::vector<PieceShape> shapes;
  std::vector<std::string> kinds;
  for (const Json& piece : pieces) {
    shapes.push_back(PieceShape::Of(piece));
    kinds.push_back(PieceShape::KindOf(piece));
  }
  // Each shape's upright box: two shapes whose boxes are apart cannot
  // overlap, which spares the exact test for nearly every pair.
  std::vector<std::pair<Vector2, Vector2>> boxes(shapes.size());
  for (size_t i = 0; i < shapes.size(); ++i) shapes[i].Bounds(boxes[i].first, boxes[i].second);
  auto apart = [&](size_t i, size_t j) {
    return boxes[i].second.x < boxes[j].first.x || boxes[j].second.x < boxes[i].first.x ||
           boxes[i].second.y < boxes[j].first.y || boxes[j].second.y < boxes[i].first.y;
  };
  auto target = rDocument.Root().find("Target");
  const PieceShape targetShape = target != rDocument.Root().end() ? PieceShape::OfTarget(*target) : PieceShape();

  for (size_t i = 0; i < shapes.size(); ++i) {
    if (shapes[i].Kind == PieceShape::Form::None) continue;
    // The frame runs round the edge; anything else belongs on the board.
    if (!IsSolid(kinds[i]) && kinds[i] != "drain" && !OnBoard(shapes[i].Centre)) {
      warnings.push_back({"the " + kinds[i] + " lies off the board", static_cast<int>(i), shapes[i].Centre});
    }
    // Walls may meet and cross to build a shape; a piece in a wall, or two
    // pieces in one another, is a mistake a player would see.
    for (size_t j = i + 1; j < shapes.size(); ++j) {
      if ((IsSolid(kinds[i]) && IsSolid(kinds[j])) || apart(i, j)) continue;
      if (shapes[i].Overlaps(shapes[j])) {
        warnings.push_back({"the " + kinds[j] + " overlaps the " + kinds[i] + " (piece " + std::to_string(i) + ")",
                            static_cast<int>(j), shapes[j].Centre});
      }
    }
    if (kinds[i] != "drain" && shapes[i].Overlaps(targetShape)) {
      warnings.push_back({"the " + kinds[i] + " overlaps the target", static_cast<int>(i), shapes[i].Centre});
    }
    if (kinds[i] == "portal") {
      const Vector2 exit = PieceShape::ReadPoint(pieces[i].value("exit", Json()));
      std::string fault;
      if (!OnBoard(exit)) fault = "off the board";
      if (shapes[i].Contains(exit)) fault = "inside its own entry, so the ball comes straight back";
      for (size_t j = 0; j < shapes.size() && fault.empty(); ++j) {
        if (IsSolid(kinds[j]) && shapes[j].Contains(exit)) fault = "inside a " + kinds[j];
      }
      if (!fault.empty()) warnings.push_back({"the portal's exit is " + fault, static_cast<int>(i), exit});
    }
  }
  if (targetShape.Kind != PieceShape::Form::None && !OnBoard(targetShape.Centre)) {
    warnings.push_back({"the target lies off the board", -1, targetShape.Centre});
  }
  return warnings;
}
