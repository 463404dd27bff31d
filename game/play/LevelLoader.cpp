/*
 * Reads a level's JSON into plain LevelData, checks it, and wraps it in a template that builds the
 * scene objects later. Load fetches the asset and passes it to FromJson, which checks the root
 * fields, then each piece, and last the board as a whole. Checks report by throwing, and Load
 * turns that into a log line and an empty result, while direct callers of FromJson get the
 * exception. ReadFile stands apart: it returns raw text and reports through its error string.
 */
#include "game/play/LevelLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

// Only the kind is checked here; the fields that go with it are left to that kind's own Read,
// which fills in the same piece.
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

// A piece's reach (LevelLoader::kReachMargin): one for each body part
// that balls are tested against, an edge's segments each apart.
struct Reach {
  float MinX, MinY, MaxX, MaxY;
  int Piece;  // -1: the target
};

Reach Around(engine::Vector2 rMin, engine::Vector2 rMax, int nPiece) {
  const float m = LevelLoader::kReachMargin;
  return {rMin.x - m, rMin.y - m, rMax.x + m, rMax.y + m, nPiece};
}

// A turned box is measured by the upright box around it. A 4 by 1 box at 90 degrees has half
// extents (0.5, 2), so with the 0.35 margin its reach is 1.7 wide and 4.7 high.
Reach AroundBox(engine::Vector2 rCentre, engine::Vector2 rSize, float rDegrees, int nPiece) {
  const float turn = rDegrees * 3.14159265f / 180;
  const float c = std::fabs(std::cos(turn)), s = std::fabs(std::sin(turn));
  const engine::Vector2 half{c * rSize.x / 2 + s * rSize.y / 2, s * rSize.x / 2 + c * rSize.y / 2};
  return Around(rCentre - half, rCentre + half, nPiece);
}

std::vector<Reach> Reaches(const LevelData& rData) {
  // The target comes first under index -1, so it counts towards crowding like a piece.
  std::vector<Reach> reaches{AroundBox(rData.TargetPosition, rData.TargetSize, 0, -1)};
  for (size_t i = 0; i < rData.Pieces.size(); ++i) {
    const LevelData::Piece& piece = rData.Pieces[i];
    const int index = static_cast<int>(i);
    if (piece.Shape == LevelData::SolidShape::Edge) {
      // An edge of n points gives n - 1 reaches, all with the same piece index, so a long bent
      // edge isn't charged for the empty space one box round it would hold.
      for (size_t k = 1; k < piece.Points.size(); ++k) {
        const engine::Vector2 a = piece.Points[k - 1], b = piece.Points[k];
        reaches.push_back(
            Around({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}, index));
      }
    } else if (!piece.Points.empty()) {
      // Points are already in world units, so Position and Rotation must not be applied again.
      engine::Vector2 low = piece.Points[0], high = piece.Points[0];
      for (engine::Vector2 p : piece.Points) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
      }
      reaches.push_back(Around(low, high, index));
    } else if (piece.Radius > 0) {
      reaches.push_back(AroundBox(piece.Position, {2 * piece.Radius, 2 * piece.Radius}, 0, index));
    } else {
      reaches.push_back(AroundBox(piece.Position, piece.Size, piece.Rotation, index));
    }
  }
  return reaches;
}

// The spot the most reaches cover, and how many: the deepest point lies on
// some reach's left side, so each of those is swept bottom to top.
size_t Deepest(const std::vector<Reach>& rReaches, engine::Vector2& rSpot) {
  size_t best = 0;
  std::vector<std::pair<float, int>> events;
  for (const Reach& column : rReaches) {
    events.clear();
    for (const Reach& r : rReaches) {
      if (r.MinX <= column.MinX && column.MinX <= r.MaxX) {
        events.emplace_back(r.MinY, 0);  // a bottom before a top at the same height: touching counts
        events.emplace_back(r.MaxY, 1);
      }
    }
    // Each reach adds two events, so half of them bounds the depth here; a column that can't beat
    // the best is skipped before the sort.
    if (events.size() / 2 <= best) continue;
    // Pairs sort by height, then by the 0 or 1. Reaches spanning 0 to 2 and 2 to 3 give depths 1,
    // 2, 1, 0, so the best is 2 at height 2. A bottom also precedes its own top, which keeps the
    // unsigned depth from going below zero.
    std::sort(events.begin(), events.end());
    size_t depth = 0;
    for (const auto& [y, top] : events) {
      depth = top ? depth - 1 : depth + 1;
      if (depth > best) {
        best = depth;
        rSpot = {column.MinX, y};
      }
    }
  }
  return best;
}

// Refuses a board whose pieces would cost more to play than the limits allow.
void CheckCrowding(const LevelData& rData, const LevelReader& rRoot) {
  auto pointer = [](int nPiece) { return nPiece < 0 ? std::string("/Target") : "/pieces/" + std::to_string(nPiece); };
  auto number = [](float rValue) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", static_cast<double>(rValue));
    return std::string(text);
  };
  const std::vector<Reach> reaches = Reaches(rData);
  for (const Reach& r : reaches) {
    const float area = (r.MaxX - r.MinX) * (r.MaxY - r.MinY);
    // Area is taken after turning: a 20 by 4 box lying flat reaches 20.7 by 4.7, about 97, and
    // passes, but at 45 degrees it reaches about 17.7 each way, over 300, and is refused.
    if (area > LevelLoader::kLargestReach) {
      rRoot.Fail(pointer(r.Piece), "reaches over " + number(area) + " square units; at most " +
                                       number(LevelLoader::kLargestReach) + " (make it smaller or turn it upright)");
    }
  }
  engine::Vector2 spot;
  const size_t deepest = Deepest(reaches, spot);
  if (deepest <= LevelLoader::kMostReachesOverOneSpot) return;
  int last = -1;  // the fault is drawn at the last piece of the crowd
  for (const Reach& r : reaches) {
    // The bounds are inclusive, as in Deepest, so this finds the same crowd that was counted
    // there. The target's -1 loses to any piece.
    if (r.MinX <= spot.x && spot.x <= r.MaxX && r.MinY <= spot.y && spot.y <= r.MaxY) last = std::max(last, r.Piece);
  }
  rRoot.Fail(pointer(last), std::to_string(deepest) + " pieces crowd round (" + number(spot.x) + ", " + number(spot.y) +
                                "); at most " + std::to_string(LevelLoader::kMostReachesOverOneSpot) +
                                " may lie within a ball's reach of one spot");
}

}  // namespace

std::optional<std::string> LevelLoader::ReadFile(const std::string& rFile, std::string& rError) {
  std::error_code error;
  // Passing an error code keeps the filesystem calls from throwing; a failed look simply reads as
  // not a plain file.
  if (!std::filesystem::is_regular_file(rFile, error)) {
    rError = "cannot read " + rFile + (std::filesystem::exists(rFile, error) ? ": not a plain file" : ": no such file");
    return std::nullopt;
  }
  std::ifstream in(rFile, std::ios::binary);
  std::string text;
  // Read to one byte past the limit, so a file that grew since it was
  // looked at is still refused by what it holds.
  text.resize(static_cast<size_t>(kMaxFileBytes) + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets both the eof and fail flags, which is the normal case.
  // Failing without eof is the real error, and it also covers a file that did not open.
  if (in.bad() || (!in && !in.eof())) {
    rError = "cannot read " + rFile;
    return std::nullopt;
  }
  // Cut to the bytes that arrived: exactly 1048576 passes, and one more fills the buffer and is
  // refused below.
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxFileBytes) {
    rError = "cannot read " + rFile + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
    return std::nullopt;
  }
  return text;
}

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
  // Shared because the template's builder keeps its own hold on the data, which must outlive this
  // call and serve each later build.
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
  // Checked before the first piece is read, so an oversized list costs no further work.
  if (pieces.size() > kMaxPieces) {
    root.Fail("/pieces",
              std::to_string(pieces.size()) + " pieces; a level may have at most " + std::to_string(kMaxPieces));
  }
  size_t segments = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    data->Pieces.push_back(ReadPiece(pieces[i], "/pieces/" + std::to_string(i), rPath));
    const LevelData::Piece& piece = data->Pieces.back();
    // The total runs across edges: two of 51 points add 50 each and reach the limit of 100, and
    // one more segment is refused at the piece that brings it.
    if (piece.Shape == LevelData::SolidShape::Edge) segments += piece.Points.size() - 1;
    if (segments > kMaxSegments) {
      root.Fail("/pieces/" + std::to_string(i),
                "the board's edges have more than " + std::to_string(kMaxSegments) + " segments in all");
    }
  }
  // Crowding depends on how the pieces lie together, so it has to wait until all of them are read.
  CheckCrowding(*data, root);
  // The template is named after the path, not the file's "name": "Level/Level3" gives "Level3".
  // Without a slash, npos + 1 wraps to 0 and the whole path is kept.
  std::string name = rPath.substr(rPath.find_last_of('/') + 1);
  return engine::Template(name, [data](engine::GameObject& rRoot) { LevelBuilder::Build(*data, rRoot); });
}
