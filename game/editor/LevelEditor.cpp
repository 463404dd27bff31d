#include "game/editor/LevelEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/assets/Assets.h"
#include "game/editor/PieceShape.h"
#include "game/play/LevelLoader.h"

using engine::Vector2;
using Json = LevelEditor::Json;

namespace {

// A coordinate as a file holds it: to the thousandth, whole numbers without a point.
Json Number(double rValue) {
  double rounded = std::round(rValue * 1000) / 1000;
  if (rounded == 0) rounded = 0;  // no "-0"
  if (std::floor(rounded) == rounded && std::fabs(rounded) < 1e9) return static_cast<long long>(rounded);
  return rounded;
}

Json Pair(Vector2 rValue) { return Json::array({Number(rValue.x), Number(rValue.y)}); }

// The palette's pieces, as placed at the origin; "@" marks the points that
// move with the place.
struct PaletteEntry {
  const char* Kind;
  const char* Piece;
};
const PaletteEntry kPalette[] = {
    {"pin", R"({"kind": "pin", "position": [0, 0]})"},
    {"destroy-pin", R"({"kind": "pin", "behaviour": "destroy", "position": [0, 0]})"},
    {"reset-pin", R"({"kind": "pin", "behaviour": "reset", "position": [0, 0]})"},
    {"speed-pin", R"({"kind": "pin", "contact": "speed-up", "position": [0, 0]})"},
    {"multiplier", R"({"kind": "multiplier", "ID": 1, "Multiple": 2, "position": [0, 0], "size": [2, 0.7]})"},
    {"portal", R"({"kind": "portal", "position": [0, 0], "size": [1.4, 0.7], "exit": [0, -3]})"},
    {"star", R"({"kind": "star", "position": [0, 0]})"},
    {"subtract", R"({"kind": "subtract", "SubNumber": 3, "position": [0, 0], "size": [1.8, 0.7]})"},
    {"target", ""},
    {"drain", R"({"kind": "drain", "position": [0, 0], "size": [2, 0.6]})"},
    {"stopper", R"({"kind": "stopper", "position": [0, 0], "size": [1.2, 0.35]})"},
    {"wall", R"({"kind": "wall", "shape": "box", "position": [0, 0], "size": [2, 0.3]})"},
    {"slope", R"({"kind": "slope", "shape": "box", "position": [0, 0], "size": [2.2, 0.3], "rotation": -30})"},
    {"polygon", R"({"kind": "wall", "shape": "polygon", "points": [[-0.8, -0.5], [0.8, -0.5], [0, 0.7]]})"},
    {"edge", R"({"kind": "slope", "shape": "edge", "points": [[-1.2, 0.4], [0, -0.2], [1.2, 0.4]]})"},
};

// Values the loader takes when a key is absent: setting one removes the key,
// as the hand-written files leave them out.
bool IsDefault(const std::string& rKey, const Json& rValue) {
  return (rKey == "behaviour" && rValue == "plain") || (rKey == "contact" && rValue == "plain") ||
         (rKey == "rotation" && rValue.is_number() && rValue.get<double>() == 0);
}

bool WriteAtomically(const std::string& rFile, const std::string& rText, std::string& rError) {
  namespace fs = std::filesystem;
  const fs::path target(rFile);
  const fs::path temp = target.parent_path() / ("." + target.filename().string() + ".saving");
  std::FILE* file = std::fopen(temp.string().c_str(), "wb");
  if (!file) {
    rError = "cannot write " + temp.string();
    return false;
  }
  bool ok = std::fwrite(rText.data(), 1, rText.size(), file) == rText.size() && std::fflush(file) == 0 &&
            fsync(fileno(file)) == 0;
  ok = std::fclose(file) == 0 && ok;
  std::error_code error;
  if (ok) fs::rename(temp, target, error);
  if (!ok || error) {
    fs::remove(temp, error);
    rError = "cannot save " + rFile;
    return false;
  }
  return true;
}

}  // namespace

LevelEditor::LevelEditor() { Replace(LevelDocument::Empty(), "", 0); }

const std::vector<std::string>& LevelEditor::PaletteKinds() {
  static const std::vector<std::string> kinds = [] {
    std::vector<std::string> names;
    for (const PaletteEntry& entry : kPalette) names.push_back(entry.Kind);
    return names;
  }();
  return kinds;
}

void LevelEditor::Replace(LevelDocument rDocument, std::string rFile, int nLevel) {
  mDocument = std::move(rDocument);
  mSaved = mDocument;
  mFile = std::move(rFile);
  mLevel = nLevel;
  mSelection.clear();
  mUndo.clear();
  mRedo.clear();
  mDragging = false;
  mError.clear();
  Changed();
}

bool LevelEditor::CanDiscard(bool bDiscard) {
  if (bDiscard || !Dirty()) return true;
  return Refuse("the board has unsaved changes");
}

bool LevelEditor::Refuse(const std::string& rWhy) {
  mError = rWhy;
  return false;
}

bool LevelEditor::New(bool bDiscard) {
  if (!CanDiscard(bDiscard)) return false;
  Replace(LevelDocument::Empty(), "", 0);
  // A new board is unsaved until it is written somewhere.
  mSaved = LevelDocument();
  return true;
}

bool LevelEditor::OpenLevel(int nLevel, bool bDiscard) {
  const std::string file = engine::Assets::FilePath(LevelLoader::LevelPath(nLevel), ".json");
  if (file.empty() || !std::filesystem::exists(file)) return Refuse("no level " + std::to_string(nLevel));
  if (!OpenFile(file, bDiscard)) return false;
  mLevel = nLevel;
  return true;
}

bool LevelEditor::OpenFile(const std::string& rFile, bool bDiscard) {
  std::ifstream in(rFile, std::ios::binary);
  if (!in) return Refuse("cannot read " + rFile);
  std::ostringstream text;
  text << in.rdbuf();
  return OpenText(text.str(), rFile, bDiscard);
}

bool LevelEditor::OpenText(const std::string& rText, const std::string& rFile, bool bDiscard) {
  if (!CanDiscard(bDiscard)) return false;
  std::string error;
  std::optional<LevelDocument> document = LevelDocument::Parse(rText, rFile, error);
  if (!document) return Refuse(error);
  Replace(std::move(*document), rFile, 0);
  return true;
}

bool LevelEditor::Restore(const std::string& rBoard, const std::string& rSaved) {
  std::string error;
  std::optional<LevelDocument> board = LevelDocument::Parse(rBoard, mFile, error);
  std::optional<LevelDocument> saved =
      rSaved.empty() ? std::optional<LevelDocument>(LevelDocument()) : LevelDocument::Parse(rSaved, mFile, error);
  if (!board || !saved) return Refuse(error);
  if (!rSaved.empty()) {
    const int level = mLevel;
    Replace(*saved, mFile, level);
  }
  mSaved = std::move(*saved);
  return Change([&] {
    mDocument = std::move(*board);
    return true;
  });
}

void LevelEditor::Changed() {
  ++mRevision;
  mFault = mDocument.Fault(mFile.empty() ? "new board" : mFile);
  const int count = static_cast<int>(mDocument.PieceCount());
  std::erase_if(mSelection, [count](int n) { return n != kTarget && (n < 0 || n >= count); });
}

Json* LevelEditor::Item(int nItem) {
  if (nItem == kTarget) {
    // Looked up, not made: a file without a target stays without one.
    auto target = mDocument.Root().find("Target");
    return target != mDocument.Root().end() && target->is_object() ? &*target : nullptr;
  }
  Json& pieces = mDocument.Pieces();
  if (nItem < 0 || nItem >= static_cast<int>(pieces.size()) || !pieces[nItem].is_object()) return nullptr;
  return &pieces[nItem];
}

template <typename Edit>
bool LevelEditor::Change(Edit rEdit) {
  Snapshot before{mDocument.Root(), mSelection};
  const std::string faultBefore = mFault;
  mError.clear();
  if (!rEdit()) {
    mDocument.Root() = std::move(before.Root);
    mSelection = std::move(before.Selection);
    return false;
  }
  if (mDocument.Root() == before.Root) return true;  // nothing changed: no step
  mFault = mDocument.Fault(mFile.empty() ? "new board" : mFile);
  if (faultBefore.empty() && !mFault.empty()) {
    const std::string why = mFault;
    mDocument.Root() = std::move(before.Root);
    mSelection = std::move(before.Selection);
    mFault = faultBefore;
    return Refuse(why);
  }
  mUndo.push_back(std::move(before));
  if (mUndo.size() > kUndoSteps) mUndo.pop_front();
  mRedo.clear();
  Changed();
  return true;
}

bool LevelEditor::Undo() { return Step(mUndo, mRedo, "nothing to undo"); }
bool LevelEditor::Redo() { return Step(mRedo, mUndo, "nothing to redo"); }

bool LevelEditor::Step(std::deque<Snapshot>& rFrom, std::deque<Snapshot>& rTo, const char* pNone) {
  if (rFrom.empty()) return Refuse(pNone);
  rTo.push_back({mDocument.Root(), mSelection});
  mDocument.Root() = std::move(rFrom.back().Root);
  mSelection = std::move(rFrom.back().Selection);
  rFrom.pop_back();
  Changed();
  return true;
}

// Selection.

bool LevelEditor::IsSelected(int nItem) const {
  return std::find(mSelection.begin(), mSelection.end(), nItem) != mSelection.end();
}

bool LevelEditor::ItemAt(Vector2 rPoint, int& rItem) const {
  constexpr float kReach = 0.12f;  // a thin wall or edge is still easy to hit
  const Json& pieces = mDocument.Pieces();
  for (int i = static_cast<int>(pieces.size()) - 1; i >= 0; --i) {
    if (PieceShape::Of(pieces[i]).Contains(rPoint, kReach)) {
      rItem = i;
      return true;
    }
  }
  auto target = mDocument.Root().find("Target");
  if (target != mDocument.Root().end() && PieceShape::OfTarget(*target).Contains(rPoint, kReach)) {
    rItem = kTarget;
    return true;
  }
  return false;
}

void LevelEditor::SelectAt(Vector2 rPoint, bool bAdd) {
  int item = 0;
  if (!ItemAt(rPoint, item)) {
    if (!bAdd) mSelection.clear();
    return;
  }
  if (!bAdd) {
    mSelection = {item};
  } else if (IsSelected(item)) {
    std::erase(mSelection, item);
  } else {
    mSelection.push_back(item);
  }
}

void LevelEditor::SelectBox(Vector2 rCorner, Vector2 rOther, bool bAdd) {
  const Vector2 low{std::min(rCorner.x, rOther.x), std::min(rCorner.y, rOther.y)};
  const Vector2 high{std::max(rCorner.x, rOther.x), std::max(rCorner.y, rOther.y)};
  if (!bAdd) mSelection.clear();
  auto inside = [&](Vector2 p) { return p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y; };
  for (int i = kTarget; i < static_cast<int>(mDocument.PieceCount()); ++i) {
    if (inside(ItemCentre(i)) && !IsSelected(i)) mSelection.push_back(i);
  }
}

void LevelEditor::SelectItems(std::vector<int> rItems) {
  mSelection.clear();
  for (int item : rItems) {
    if (Item(item) && !IsSelected(item)) mSelection.push_back(item);
  }
}

void LevelEditor::SelectAll() {
  mSelection.clear();
  for (int i = 0; i < static_cast<int>(mDocument.PieceCount()); ++i) mSelection.push_back(i);
}

Vector2 LevelEditor::ItemCentre(int nItem) const {
  if (nItem == kTarget) return PieceShape::OfTarget(mDocument.Root().value("Target", Json())).Centre;
  const Json& pieces = mDocument.Pieces();
  if (nItem < 0 || nItem >= static_cast<int>(pieces.size())) return {};
  return PieceShape::Of(pieces[nItem]).Centre;
}

void LevelEditor::SetGridSize(float rGrid) {
  if (rGrid >= 0.01f && rGrid <= 5) mGrid = rGrid;
}

float LevelEditor::SnapValue(float rValue) const { return mSnap ? std::round(rValue / mGrid) * mGrid : rValue; }

// Edits.

bool LevelEditor::Place(const std::string& rKind, Vector2 rAt) {
  const Vector2 at{SnapValue(rAt.x), SnapValue(rAt.y)};
  if (rKind == "target") {
    // A board has one target: placing it moves it there.
    return Change([&] {
      Json* target = Item(kTarget);
      if (!target) return Refuse("the board has no target");
      (*target)["position"] = Pair(at);
      mSelection = {kTarget};
      return true;
    });
  }
  const PaletteEntry* entry = nullptr;
  for (const PaletteEntry& e : kPalette) {
    if (rKind == e.Kind) entry = &e;
  }
  if (!entry) return Refuse("unknown piece kind \"" + rKind + "\"");
  return Change([&] {
    Json piece = Json::parse(entry->Piece);
    if (piece["kind"] == "multiplier") {
      // A new box multiplies on its own: an ID no other box has.
      int id = 1;
      for (const Json& other : mDocument.Pieces()) {
        if (other.value("kind", "") == "multiplier" && other.value("ID", 0) >= id) id = other.value("ID", 0) + 1;
      }
      piece["ID"] = id;
    }
    Shift(piece, at);
    mDocument.Pieces().push_back(std::move(piece));
    mSelection = {static_cast<int>(mDocument.PieceCount()) - 1};
    return true;
  });
}

void LevelEditor::Shift(Json& rItem, Vector2 rBy) {
  for (const char* key : {"position", "exit"}) {
    if (rItem.contains(key)) rItem[key] = Pair(PieceShape::ReadPoint(rItem[key]) + rBy);
  }
  if (rItem.contains("points") && rItem["points"].is_array()) {
    for (Json& point : rItem["points"]) point = Pair(PieceShape::ReadPoint(point) + rBy);
  }
}

bool LevelEditor::Move(Vector2 rBy) {
  return Change([&] { return MoveBy(rBy); });
}

bool LevelEditor::MoveBy(Vector2 rBy) {
  if (mSelection.empty()) return Refuse("nothing selected");
  // The first item lands on the grid; the rest keep their places beside it.
  const Vector2 anchor = ItemCentre(mSelection.front());
  const Vector2 by = Vector2{SnapValue(anchor.x + rBy.x), SnapValue(anchor.y + rBy.y)} - anchor;
  for (int item : mSelection) {
    if (Json* json = Item(item)) Shift(*json, by);
  }
  return true;
}

void LevelEditor::BeginDrag() {
  mDragStart = {mDocument.Root(), mSelection};
  mDragging = true;
}

template <typename Edit>
void LevelEditor::DragStep(Edit rEdit) {
  if (!mDragging) BeginDrag();
  // An edit from where the drag started, as its own step, then folded into the drag's one.
  mDocument.Root() = mDragStart.Root;
  const size_t undo = mUndo.size();
  if (Change(rEdit) && mUndo.size() > undo) {
    mUndo.pop_back();
  } else {
    mDocument.Root() = mDragStart.Root;
    mFault = mDocument.Fault(mFile.empty() ? "new board" : mFile);
  }
  ++mRevision;
}

void LevelEditor::DragBy(Vector2 rBy) {
  DragStep([&] { return MoveBy(rBy); });
}

void LevelEditor::DragExit(int nPiece, Vector2 rTo) {
  DragStep([&] {
    Json* piece = Item(nPiece);
    if (!piece || !piece->contains("exit")) return Refuse("not a portal");
    (*piece)["exit"] = Pair({SnapValue(rTo.x), SnapValue(rTo.y)});
    return true;
  });
}

bool LevelEditor::ExitAt(Vector2 rPoint, float rReach, int& rPiece) const {
  const Json& pieces = mDocument.Pieces();
  for (int i = static_cast<int>(pieces.size()) - 1; i >= 0; --i) {
    if (!pieces[i].is_object() || !pieces[i].contains("exit")) continue;
    if ((PieceShape::ReadPoint(pieces[i]["exit"]) - rPoint).Magnitude() <= rReach) {
      rPiece = i;
      return true;
    }
  }
  return false;
}

void LevelEditor::EndDrag() {
  if (!mDragging) return;
  mDragging = false;
  if (mDocument.Root() == mDragStart.Root) return;
  mUndo.push_back(std::move(mDragStart));
  if (mUndo.size() > kUndoSteps) mUndo.pop_front();
  mRedo.clear();
}

bool LevelEditor::Rotate(float rDegrees) {
  return Change([&] {
    bool turned = false;
    const float radians = rDegrees * 3.14159265f / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    for (int item : mSelection) {
      Json* json = Item(item);
      if (!json || item == kTarget) continue;
      if (json->contains("points") && (*json)["points"].is_array()) {
        const Vector2 centre = ItemCentre(item);
        for (Json& point : (*json)["points"]) {
          Vector2 d = PieceShape::ReadPoint(point) - centre;
          point = Pair(centre + Vector2{d.x * c - d.y * s, d.x * s + d.y * c});
        }
        turned = true;
      } else if (json->contains("size")) {
        double degrees = json->value("rotation", 0.0) + rDegrees;
        degrees = std::remainder(degrees, 360.0);
        if (degrees == 0) {
          json->erase("rotation");
        } else {
          (*json)["rotation"] = Number(degrees);
        }
        turned = true;
      }
    }
    return turned || Refuse("nothing selected turns");
  });
}

bool LevelEditor::Resize(float rFactor) {
  if (!(rFactor > 0)) return Refuse("a size factor must be above 0");
  return Change([&] {
    if (mSelection.empty()) return Refuse("nothing selected");
    for (int item : mSelection) {
      Json* json = Item(item);
      if (!json) continue;
      if (json->contains("size")) {
        Vector2 size = PieceShape::ReadPoint((*json)["size"], {1, 1}) * rFactor;
        (*json)["size"] = Pair({std::max(size.x, 0.05f), std::max(size.y, 0.05f)});
      } else if (json->contains("points") && (*json)["points"].is_array()) {
        const Vector2 centre = ItemCentre(item);
        for (Json& point : (*json)["points"]) point = Pair(centre + (PieceShape::ReadPoint(point) - centre) * rFactor);
      } else if (json->contains("position")) {
        const float radius = PieceShape::Of(*json).Radius * rFactor;
        (*json)["radius"] = Number(std::clamp(radius, 0.05f, 2.0f));
      }
    }
    return true;
  });
}

bool LevelEditor::Delete() {
  return Change([&] {
    std::vector<int> pieces;
    for (int item : mSelection) {
      if (item != kTarget) pieces.push_back(item);
    }
    if (pieces.empty()) return Refuse(mSelection.empty() ? "nothing selected" : "the target stays on the board");
    std::sort(pieces.rbegin(), pieces.rend());
    for (int piece : pieces) mDocument.Pieces().erase(static_cast<size_t>(piece));
    mSelection.clear();
    return true;
  });
}

bool LevelEditor::Duplicate() {
  return Change([&] {
    std::vector<int> copies;
    const Vector2 offset{std::max(mGrid, 0.3f), -std::max(mGrid, 0.3f)};
    for (int item : mSelection) {
      if (item == kTarget) continue;
      Json copy = *Item(item);
      Shift(copy, offset);
      mDocument.Pieces().push_back(std::move(copy));
      copies.push_back(static_cast<int>(mDocument.PieceCount()) - 1);
    }
    if (copies.empty()) return Refuse("nothing selected to copy");
    mSelection = copies;
    return true;
  });
}

bool LevelEditor::SetProperty(const std::string& rKey, const Json& rValue) {
  if (rKey == "kind" || rKey == "shape") return Refuse("a piece keeps its kind; place a new one");
  return Change([&] {
    if (mSelection.empty()) return Refuse("nothing selected");
    bool taken = false;
    std::string why;
    for (int item : mSelection) {
      Json* json = Item(item);
      if (!json) continue;
      const Json before = *json;
      if (IsDefault(rKey, rValue)) {
        json->erase(rKey);
      } else {
        (*json)[rKey] = rValue;
      }
      // A piece that does not take the key (or not this value) keeps what it had.
      const std::string fault = mDocument.Fault("board");
      if (!fault.empty() && mFault.empty()) {
        why = fault.substr(fault.find(": ") + 2);
        *json = before;
      } else {
        taken = true;
      }
    }
    return taken || Refuse(why.empty() ? "no selected piece takes \"" + rKey + "\"" : why);
  });
}

bool LevelEditor::SetLevel(const std::string& rKey, const Json& rValue) {
  if (rKey == "pieces" || rKey == "Target") return Refuse("\"" + rKey + "\" is edited piece by piece");
  return Change([&] {
    mDocument.Root()[rKey] = rValue;
    return true;
  });
}

bool LevelEditor::Save(const std::string& rFile) {
  const std::string file = rFile.empty() ? mFile : rFile;
  if (file.empty()) return Refuse("a new board needs a file name");
  if (!mFault.empty()) return Refuse("not saved: " + mFault);
  if (!(mWriter ? mWriter(file, mDocument.Text(), mError) : WriteAtomically(file, mDocument.Text(), mError)))
    return false;
  mFile = file;
  mSaved = mDocument;
  return true;
}
