#pragma once
// A level file as the editor holds it: the JSON itself, in its own key order,
// so that a file opened and saved unchanged is written back byte for byte.
// Whether the board loads is the level loader's judgement, asked afresh.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/Template.h"

class LevelDocument {
 public:
  using Json = nlohmann::ordered_json;

  // A board with its frame (walls round the screen, a drain along the
  // floor), a target below the middle and three balls.
  static LevelDocument Empty();
  // Parses a level file's text; none, with rError naming the line and column,
  // when it is not JSON at all. A file that parses opens even when the loader
  // refuses it, so that its fault can be mended in place.
  static std::optional<LevelDocument> Parse(const std::string& rText, const std::string& rPath, std::string& rError);

  // The text of the file, laid out as the shipped levels are: one line per
  // top-level key and per piece, ", " and ": " between items, a final newline.
  std::string Text() const;

  Json& Root() { return mRoot; }
  const Json& Root() const { return mRoot; }
  // The pieces array; made empty when it is missing or not an array.
  Json& Pieces();
  const Json& Pieces() const;
  size_t PieceCount() const { return Pieces().size(); }

  // The loader's complaint ("Level/Level3: /pieces/2/position: ..."), or ""
  // when the board loads.
  std::string Fault(const std::string& rPath) const;
  // The piece a fault names, or -1 when it is elsewhere or there is none.
  static int FaultPiece(const std::string& rFault);
  // The board's template; throws LevelFormatError when it does not load.
  engine::Template Template(const std::string& rPath) const;

  bool operator==(const LevelDocument& rOther) const { return mRoot == rOther.mRoot; }

 private:
  Json mRoot = Json::object();
};
