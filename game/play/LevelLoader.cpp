#include "game/play/LevelLoader.h"

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "game/core/Tuning.h"
#include "game/play/LevelBuilder.h"
#include "game/play/LevelData.h"
#include "game/play/LevelReader.h"
#include "game/play/PieceKind.h"

using nlohmann::json;

namespace {

LevelData::Piece ReadPiece(const json& rValue, const std::string& rPointer, const std::string& rPath) {
  if (!rValue.is_object() || !rValue.contains("kind") || !rValue["kind"].is_string()) {
    throw LevelFormatError(rPath + ": " + rPointer + ": expected a piece with a \"kind\"");
  }
  const std::string name = rValue["kind"].get<std::string>();
  LevelData::Piece piece;
  piece.Kind = PieceKind::Find(name);
  if (!piece.Kind) throw LevelFormatError(rPath + ": " + rPointer + "/kind: unknown kind \"" + name + "\"");
  piece.Kind->Read(rValue, rPointer, rPath, piece);
  return piece;
}

}  // namespace

std::string LevelLoader::LevelPath(int nLevel) { return "Level/Level" + std::to_string(nLevel); }

std::optional<engine::Template> LevelLoader::Load(const std::string& rPath) {
  try {
    std::optional<json> level = engine::Assets::LoadJson(rPath);
    if (!level) return std::nullopt;
    return FromJson(*level, rPath);
  } catch (const std::exception& e) {
    // AssetError already names the path, line and column; ours the pointer.
    engine::Log::Error(e.what());
    return std::nullopt;
  }
}

engine::Template LevelLoader::FromJson(const json& rLevel, const std::string& rPath) {
  auto data = std::make_shared<LevelData>();
  LevelReader root(rLevel, "", rPath, {"name", "BallCount", "Target", "pieces"});
  if (root.Has("name") && !root.Get("name").is_string()) root.Fail("/name", "expected a string");
  data->BallCount = root.Int("BallCount", 1, Tuning::kMaxBallCount);
  LevelReader target(root.Get("Target"), "/Target", rPath, {"position", "size", "TargetNumber"});
  data->TargetPosition = target.Point("position");
  data->TargetSize = target.Size("size");
  data->TargetNumber = target.Int(PieceKind::kTargetNumber);
  const json& pieces = root.Get("pieces");
  if (!pieces.is_array()) root.Fail("/pieces", "expected an array");
  if (pieces.size() > kMaxPieces) {
    root.Fail("/pieces",
              std::to_string(pieces.size()) + " pieces; a level may have at most " + std::to_string(kMaxPieces));
  }
  for (size_t i = 0; i < pieces.size(); ++i) {
    data->Pieces.push_back(ReadPiece(pieces[i], "/pieces/" + std::to_string(i), rPath));
  }
  std::string name = rPath.substr(rPath.find_last_of('/') + 1);
  return engine::Template(name, [data](engine::GameObject& rRoot) { LevelBuilder::Build(*data, rRoot); });
}
