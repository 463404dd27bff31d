#pragma once
// The table of piece kinds: one row per "kind" of a level file, with how its
// properties are read and checked, how its object tree is built, and what
// the editor offers of it (its palette cells, its stepped number, its
// default size). The level loader, the level builder, the editor and the
// level-file tests all read this one list; a new kind is a row here, its
// components, its entry in docs/level.schema.json and its art.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/play/LevelData.h"
#include "game/play/LevelReader.h"

namespace engine {
class GameObject;
}

struct PieceKind {
  // One cell of the editor's palette: its name, the piece it places (a
  // level file's JSON, at the origin), the Board sprite drawn on it and its
  // place in the palette (left to right, row by row; the editor's target
  // takes kTargetSlot).
  struct PaletteCell {
    const char* Name;
    const char* Piece;
    const char* Sprite;
    int Slot;
  };
  static constexpr int kTargetSlot = 8;

  // The numbers the reader and the editor's steppers share.
  static constexpr IntRange kMultiple{"Multiple", 1, 10};
  static constexpr IntRange kSubNumber{"SubNumber", 1, 99};
  static constexpr IntRange kTargetNumber{"TargetNumber", 0, 999};

  const char* Name;  // the level file's "kind"
  // Reads rValue (at rPointer in the file rPath) into rPiece; a fault throws
  // LevelFormatError naming the file and the pointer.
  void (*Read)(const nlohmann::json& rValue, const std::string& rPointer, const std::string& rPath,
               LevelData::Piece& rPiece);
  // Builds the piece under the level's root; it is the nNth (from 1) of the
  // nCount pieces of its kind in the level.
  void (*Build)(engine::GameObject& rRoot, const LevelData::Piece& rPiece, int nNth, int nCount);
  // The schema's description of the kind (a test holds them equal).
  const char* Description;
  // The editor's cells for it, at least one (a pin has one per behaviour).
  std::vector<PaletteCell> Palette;
  // The number the editor's steppers change; no Key: none (they resize).
  IntRange Stepped = {};
  // A round piece's radius when the file gives none; 0: not round.
  float Radius = 0;
  // Drawn in the white material the level's group tints (walls, slopes).
  bool Tinted = false;

  static const std::vector<PieceKind>& All();
  // The Board sprite of a pin: its reset form (bResetForm) or the body a
  // player knocks out.
  static const char* PinSprite(const LevelData::Piece& rPiece, bool bResetForm);
  // The kind called rName; none: null.
  static const PieceKind* Find(const std::string& rName);
};
