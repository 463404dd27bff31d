#pragma once
// Turns a level file "Level/Level{n}" (JSON, format in docs/level.schema.json)
// into a template that builds the level's object tree: a Level on the root,
// and below it the pins, boxes, portals, stars, walls, drains and the target
// box with the game's components, exactly as the editor would have set them.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Template.h"
#include "game/play/LevelReader.h"  // LevelFormatError

class LevelLoader {
 public:
  // The most pieces a level may have. A phone's board holds a few dozen; the
  // limit keeps a damaged or hostile file from building for minutes.
  static constexpr size_t kMaxPieces = 1000;
  // What a board's edges may cost. Every segment is a body part of its own
  // that each ball near it is tested against, so dense or long ones slow the
  // whole board down (bench/board_cost_bench measures the worst board these
  // allow against real time). The shipped boards use a few short edges.
  static constexpr size_t kMaxEdgePoints = 64;      // points of one edge
  static constexpr size_t kMaxSegments = 100;       // edge segments of the whole board
  static constexpr float kShortestSegment = 0.05f;  // world units
  static constexpr float kLongestSegment = 8.0f;    // its reach: how many balls meet it at once
  // What any piece may cost. A piece's reach is its bounding box widened by
  // kReachMargin (a ball's radius and Box2D's margin): a ball in it is tested
  // against the piece, at a cost that grows with the square of the pieces
  // it is tested against and of the balls each piece is tested against.
  static constexpr float kReachMargin = 0.35f;
  static constexpr size_t kMostReachesOverOneSpot = 24;  // the shipped boards: 6
  static constexpr float kLargestReach = 100.0f;         // square units; the shipped boards: 31

  // The largest level file read: a board of kMaxPieces pieces at their
  // limits is far smaller, and a device or a huge file is refused before it
  // fills memory.
  static constexpr uintmax_t kMaxFileBytes = 1 << 20;

  // A level file's text, or none with the reason in rError: not a plain
  // file, larger than kMaxFileBytes, or unreadable.
  static std::optional<std::string> ReadFile(const std::string& rFile, std::string& rError);

  // "Level/Level{n}".
  static std::string LevelPath(int nLevel);

  // The level's template, or none when there is no such asset or it is
  // malformed. A malformed file logs an error naming the path and the
  // position ("Level/Level3: line 4, column 7: ..." or
  // "Level/Level3: /pieces/2/position: ..."); a missing one logs nothing, so
  // the caller reports both alike ("No Level Asset! Path: ...").
  static std::optional<engine::Template> Load(const std::string& rPath);

  // The template for a parsed level; throws LevelFormatError. The file is
  // checked completely here, so instantiating the template cannot fail.
  static engine::Template FromJson(const nlohmann::json& rLevel, const std::string& rPath);
};
