#include "game/play/LevelLoader.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "game/core/Tuning.h"
#include "game/play/LevelBuilder.h"
#include "game/play/LevelData.h"

using nlohmann::json;
using Kind = LevelData::PieceKind;

namespace {

// Reads one JSON object of a level file; every complaint names the file and
// the JSON pointer of the value.
class Reader {
 public:
  Reader(const json& rObject, std::string rPointer, const std::string& rPath,
         std::initializer_list<const char*> rAllowed)
      : mObject(rObject), mPointer(std::move(rPointer)), mPath(rPath) {
    if (!mObject.is_object()) Fail(mPointer, "expected an object");
    for (auto it = mObject.begin(); it != mObject.end(); ++it) {
      bool known = it.key() == "$schema";
      for (const char* key : rAllowed) known = known || it.key() == key;
      if (!known) Fail(At(it.key()), "unknown property");
    }
  }

  [[noreturn]] void Fail(const std::string& rPointer, const std::string& rReason) const {
    throw LevelFormatError(mPath + ": " + (rPointer.empty() ? "/" : rPointer) + ": " + rReason);
  }
  std::string At(const std::string& rKey) const { return mPointer + "/" + rKey; }
  bool Has(const char* pKey) const { return mObject.contains(pKey); }
  const json& Get(const char* pKey) const {
    if (!Has(pKey)) Fail(mPointer, std::string("missing \"") + pKey + "\"");
    return mObject[pKey];
  }

  int Int(const char* pKey, int nMin, int nMax) const {
    const json& v = Get(pKey);
    double d = v.is_number() ? v.get<double>() : NAN;
    if (!std::isfinite(d) || std::floor(d) != d) Fail(At(pKey), "expected a whole number");
    if (d < nMin || d > nMax) {
      Fail(At(pKey), "must lie between " + std::to_string(nMin) + " and " + std::to_string(nMax));
    }
    return static_cast<int>(d);
  }
  float Number(const char* pKey, float rMin, float rMax, float rDefault) const {
    return Has(pKey) ? NumberAt(Get(pKey), At(pKey), rMin, rMax) : rDefault;
  }
  float NumberAt(const json& rValue, const std::string& rPointer, float rMin, float rMax) const {
    if (!rValue.is_number()) Fail(rPointer, "expected a number");
    float f = rValue.get<float>();
    if (!std::isfinite(f) || f < rMin || f > rMax) {
      Fail(rPointer, "must lie between " + Format(rMin) + " and " + Format(rMax));
    }
    return f;
  }
  engine::Vector2 PairAt(const json& rValue, const std::string& rPointer, float rMin, float rMax) const {
    if (!rValue.is_array() || rValue.size() != 2) Fail(rPointer, "expected [x, y]");
    return {NumberAt(rValue[0], rPointer + "/0", rMin, rMax), NumberAt(rValue[1], rPointer + "/1", rMin, rMax)};
  }
  engine::Vector2 Point(const char* pKey) const { return PairAt(Get(pKey), At(pKey), -kFar, kFar); }
  engine::Vector2 Size(const char* pKey) const { return PairAt(Get(pKey), At(pKey), 0.01f, kFar); }
  std::vector<engine::Vector2> Points(const char* pKey, size_t nMin, size_t nMax) const {
    const json& v = Get(pKey);
    if (!v.is_array() || v.size() < nMin || v.size() > nMax) {
      Fail(At(pKey), "expected " + std::to_string(nMin) + (nMax > 100 ? " or more" : " to " + std::to_string(nMax)) +
                         " points");
    }
    std::vector<engine::Vector2> points;
    for (size_t i = 0; i < v.size(); ++i) points.push_back(PairAt(v[i], At(pKey) + "/" + std::to_string(i), -kFar, kFar));
    return points;
  }
  // One of rOptions; the first when absent and bOptional.
  int Choice(const char* pKey, std::initializer_list<const char*> rOptions, bool bOptional) const {
    if (bOptional && !Has(pKey)) return 0;
    const json& v = Get(pKey);
    int index = 0;
    std::string list;
    for (const char* option : rOptions) {
      if (v.is_string() && v.get<std::string>() == option) return index;
      list += (index++ ? ", \"" : "\"") + std::string(option) + "\"";
    }
    Fail(At(pKey), "expected one of " + list);
  }

  static constexpr float kFar = 100;

 private:
  static std::string Format(float rValue) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(rValue));
    return text;
  }

  const json& mObject;
  std::string mPointer;
  const std::string& mPath;
};

// Box2D takes the convex hull of a polygon's points and would collide with
// that, not with the outline drawn; a zero-length edge segment has no normal.
// Both are refused, so the board collides where it is drawn.
void CheckOutline(const Reader& rReader, const std::vector<engine::Vector2>& rPoints, bool bPolygon) {
  constexpr float kShortest = 0.01f;
  const std::string at = rReader.At("points");
  for (size_t i = 1; i < rPoints.size(); ++i) {
    if ((rPoints[i] - rPoints[i - 1]).Magnitude() < kShortest) {
      rReader.Fail(at + "/" + std::to_string(i), "lies on the point before it");
    }
  }
  if (!bPolygon) return;
  if ((rPoints.front() - rPoints.back()).Magnitude() < kShortest) {
    rReader.Fail(at + "/" + std::to_string(rPoints.size() - 1), "lies on the first point");
  }
  // Convex and simple: every corner turns the same way, and the turns add up
  // to one full turn (a star's add up to two).
  const size_t n = rPoints.size();
  int sign = 0;
  double turning = 0;
  for (size_t i = 0; i < n; ++i) {
    engine::Vector2 a = rPoints[(i + 1) % n] - rPoints[i];
    engine::Vector2 b = rPoints[(i + 2) % n] - rPoints[(i + 1) % n];
    double cross = static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
    double dot = static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y;
    int turn = cross > 1e-6 ? 1 : cross < -1e-6 ? -1 : 0;
    if (turn == 0 || (sign != 0 && turn != sign)) {
      rReader.Fail(at, "the points must go round a convex polygon, every corner turning the same way");
    }
    sign = turn;
    turning += std::atan2(std::fabs(cross), dot);
  }
  if (turning > 3 * 3.14159265358979) rReader.Fail(at, "the points go round more than once");
}

LevelData::Piece ReadPiece(const json& rValue, const std::string& rPointer, const std::string& rPath) {
  LevelData::Piece piece;
  if (!rValue.is_object() || !rValue.contains("kind") || !rValue["kind"].is_string()) {
    throw LevelFormatError(rPath + ": " + rPointer + ": expected a piece with a \"kind\"");
  }
  const std::string kind = rValue["kind"].get<std::string>();
  auto box = [&](const Reader& r) {
    piece.Position = r.Point("position");
    piece.Size = r.Size("size");
    piece.Rotation = r.Number("rotation", -360, 360, 0);
  };
  if (kind == "pin") {
    Reader r(rValue, rPointer, rPath, {"kind", "behaviour", "contact", "position", "radius"});
    piece.Kind = Kind::Pin;
    piece.Behaviour = static_cast<LevelData::PinBehaviour>(r.Choice("behaviour", {"plain", "destroy", "reset"}, true));
    piece.SpeedUp = r.Choice("contact", {"plain", "speed-up"}, true) == 1;
    piece.Position = r.Point("position");
    piece.Radius = r.Number("radius", 0.05f, 2, Tuning::kPinRadius);
  } else if (kind == "multiplier") {
    Reader r(rValue, rPointer, rPath, {"kind", "ID", "Multiple", "position", "size", "rotation"});
    piece.Kind = Kind::Multiplier;
    piece.ID = r.Int("ID", 0, 1 << 20);
    piece.Number = r.Int("Multiple", 1, 10);
    box(r);
  } else if (kind == "portal") {
    Reader r(rValue, rPointer, rPath, {"kind", "position", "size", "rotation", "exit"});
    piece.Kind = Kind::Portal;
    box(r);
    piece.Exit = r.Point("exit");
  } else if (kind == "star") {
    Reader r(rValue, rPointer, rPath, {"kind", "position", "radius"});
    piece.Kind = Kind::Star;
    piece.Position = r.Point("position");
    piece.Radius = r.Number("radius", 0.05f, 2, Tuning::kStarRadius);
  } else if (kind == "subtract") {
    Reader r(rValue, rPointer, rPath, {"kind", "SubNumber", "position", "size", "rotation"});
    piece.Kind = Kind::Subtract;
    piece.Number = r.Int("SubNumber", 1, 99);
    box(r);
  } else if (kind == "drain" || kind == "stopper") {
    Reader r(rValue, rPointer, rPath, {"kind", "position", "size", "rotation"});
    piece.Kind = kind == "drain" ? Kind::Drain : Kind::Stopper;
    box(r);
  } else if (kind == "wall" || kind == "slope") {
    piece.Kind = kind == "wall" ? Kind::Wall : Kind::Slope;
    if (!rValue.is_object() || !rValue.contains("shape")) {
      throw LevelFormatError(rPath + ": " + rPointer + ": missing \"shape\"");
    }
    const json& shape = rValue["shape"];
    if (shape == "box") {
      Reader r(rValue, rPointer, rPath, {"kind", "shape", "position", "size", "rotation"});
      piece.Shape = LevelData::SolidShape::Box;
      box(r);
    } else if (shape == "polygon" || shape == "edge") {
      Reader r(rValue, rPointer, rPath, {"kind", "shape", "points"});
      piece.Shape = shape == "polygon" ? LevelData::SolidShape::Polygon : LevelData::SolidShape::Edge;
      piece.Points = shape == "polygon" ? r.Points("points", 3, 8) : r.Points("points", 2, 1000);
      CheckOutline(r, piece.Points, shape == "polygon");
    } else {
      throw LevelFormatError(rPath + ": " + rPointer + "/shape: expected one of \"box\", \"polygon\", \"edge\"");
    }
  } else {
    throw LevelFormatError(rPath + ": " + rPointer + "/kind: unknown kind \"" + kind + "\"");
  }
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
  Reader root(rLevel, "", rPath, {"name", "BallCount", "Target", "pieces"});
  data->BallCount = root.Int("BallCount", 1, Tuning::kMaxBallCount);
  Reader target(root.Get("Target"), "/Target", rPath, {"position", "size", "TargetNumber"});
  data->TargetPosition = target.Point("position");
  data->TargetSize = target.Size("size");
  data->TargetNumber = target.Int("TargetNumber", 0, 999);
  const json& pieces = root.Get("pieces");
  if (!pieces.is_array()) root.Fail("/pieces", "expected an array");
  if (pieces.size() > kMaxPieces) {
    root.Fail("/pieces", std::to_string(pieces.size()) + " pieces; a level may have at most " +
                             std::to_string(kMaxPieces));
  }
  for (size_t i = 0; i < pieces.size(); ++i) {
    data->Pieces.push_back(ReadPiece(pieces[i], "/pieces/" + std::to_string(i), rPath));
  }
  std::string name = rPath.substr(rPath.find_last_of('/') + 1);
  return engine::Template(name, [data](engine::GameObject& rRoot) { LevelBuilder::Build(*data, rRoot); });
}
