#pragma once
// Faults a board shows without playing it: pieces lying in one another, a
// portal whose exit leads nowhere a ball can go on from, pieces off the
// board. Each names the piece and the place to draw it at.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/editor/LevelDocument.h"

struct LevelWarning {
  std::string Text;
  int Piece = -1;  // the piece it is about; -1 for the target
  engine::Vector2 At;
};

class LevelChecks {
 public:
  // The board's visible play, as the schema describes it.
  static constexpr float kHalfWidth = 5.4f;
  static constexpr float kHalfHeight = 9.6f;

  static std::vector<LevelWarning> Warnings(const LevelDocument& rDocument);
};
