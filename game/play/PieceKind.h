#pragma once
// The table of piece kinds: one row per "kind" of a level file, with how its
// properties are read and checked and how its object tree is built. The
// level loader, the level builder and the level-file tests all read this
// one list; a new kind is a row here, its components, its entry in
// docs/level.schema.json and its art.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/play/LevelData.h"

namespace engine {
class GameObject;
}

struct PieceKind {
  const char* Name;  // the level file's "kind"
  // Reads rValue (at rPointer in the file rPath) into rPiece; a fault throws
  // LevelFormatError naming the file and the pointer.
  void (*Read)(const nlohmann::json& rValue, const std::string& rPointer, const std::string& rPath,
               LevelData::Piece& rPiece);
  // Builds the piece under the level's root; it is the nNth (from 1) of the
  // nCount pieces of its kind in the level.
  void (*Build)(engine::GameObject& rRoot, const LevelData::Piece& rPiece, int nNth, int nCount);

  static const std::vector<PieceKind>& All();
  // The kind called rName; none: null.
  static const PieceKind* Find(const std::string& rName);
};
