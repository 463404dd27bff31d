#pragma once
// A level file as read and checked by LevelLoader: the numbers only, in
// world units and degrees, before any scene object exists.
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct PieceKind;

struct LevelData {
  enum class PinBehaviour { Plain, Destroy, Reset };
  enum class SolidShape { Box, Polygon, Edge };

  struct Piece {
    const PieceKind* Kind = nullptr;  // its row in game/play/PieceKind.h
    engine::Vector2 Position;
    engine::Vector2 Size;  // boxes: full width and height
    float Rotation = 0;    // boxes: degrees, counter-clockwise
    float Radius = 0;      // pins and stars
    PinBehaviour Behaviour = PinBehaviour::Plain;
    bool SpeedUp = false;  // pin contact
    int ID = 0;            // multiplier
    int Number = 0;        // multiplier: Multiple; subtract box: SubNumber
    engine::Vector2 Exit;  // portal
    SolidShape Shape = SolidShape::Box;
    std::vector<engine::Vector2> Points;  // polygon and edge, world units
  };

  int BallCount = 1;
  engine::Vector2 TargetPosition;
  engine::Vector2 TargetSize;
  int TargetNumber = 0;
  std::vector<Piece> Pieces;
};
