/*
 * Holds one level's JSON as the board being edited and turns clicks, drags and scripted operations
 * into changes of it. An edit runs as a function inside Change, which takes a snapshot first,
 * rolls back when the edit refuses or would break a board that loads, and otherwise records one
 * undo step. Drags go through DragStep, which replays the edit from the drag's start so that
 * EndDrag can leave a single step. A refusal goes through Refuse, which keeps the reason in
 * mError. The selection holds piece indices or kTarget, so code that adds or removes pieces must
 * keep it in step.
 */
#include "game/editor/LevelEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "engine/assets/Assets.h"
#include "engine/storage/AtomicFile.h"
#include "game/editor/PieceShape.h"
#include "game/play/LevelLoader.h"
#include "game/play/PieceKind.h"
#include "game/util/WriteGuard.h"

using engine::Vector2;
using Json = LevelEditor::Json;

namespace {

// A coordinate as a file holds it: to the thousandth, whole numbers without a point.
Json Number(double rValue) {
  double rounded = std::round(rValue * 1000) / 1000;
  if (rounded == 0) rounded = 0;  // no "-0"
  // A whole value becomes a JSON integer, so 2.0 is written as 2 while 1.23456 stays a decimal,
  // 1.235. The bound keeps the cast within the integer's range; larger values stay doubles.
  if (std::floor(rounded) == rounded && std::fabs(rounded) < 1e9) return static_cast<long long>(rounded);
  return rounded;
}

Json Pair(Vector2 rValue) { return Json::array({Number(rValue.x), Number(rValue.y)}); }

// Values the loader takes when a key is absent: setting one removes the key,
// as the hand-written files leave them out.
bool IsDefault(const std::string& rKey, const Json& rValue) {
  // Rotation is compared as a number, so 0 and 0.0 both count as the default. SetProperty asks
  // this to decide between erasing a key and writing it.
  return (rKey == "behaviour" && rValue == "plain") || (rKey == "contact" && rValue == "plain") ||
         (rKey == "rotation" && rValue.is_number() && rValue.get<double>() == 0);
}

// A value a file can hold: JSON text is UTF-8, and a script's bytes may not be.
bool IsText(const Json& rValue) {
  // dump() in its strict default mode throws type_error on bytes that are not UTF-8. The text it
  // makes is thrown away; whether it could be made is the answer.
  try {
    (void)rValue.dump();
    return true;
  } catch (const Json::type_error&) {
    return false;
  }
}

}  // namespace

// Going through Replace leaves the saved copy equal to the board and the fault worked out from the
// start.
LevelEditor::LevelEditor() { Replace(LevelDocument::Empty(), "", 0); }

const std::vector<LevelEditor::PaletteEntry>& LevelEditor::Palette() {
  // Built once, on first use. The entries keep pointers into what PieceKind::All() yields, so that
  // table has to stay in place as long as the palette is used.
  static const std::vector<PaletteEntry> palette = [] {
    std::vector<PaletteEntry> entries;
    for (const PieceKind& kind : PieceKind::All()) {
      for (const PieceKind::PaletteCell& cell : kind.Palette) entries.push_back({cell.Name, &kind, &cell});
    }
    entries.push_back({"target", nullptr, nullptr});
    // The target has no cell of its own and takes the slot set aside for it.
    auto slot = [](const PaletteEntry& rEntry) { return rEntry.Cell ? rEntry.Cell->Slot : PieceKind::kTargetSlot; };
    // Stable, so entries with the same slot keep the order in which the kinds list them.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const PaletteEntry& a, const PaletteEntry& b) { return slot(a) < slot(b); });
    return entries;
  }();
  return palette;
}

const std::vector<std::string>& LevelEditor::PaletteKinds() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const PaletteEntry& entry : Palette()) list.push_back(entry.Name);
    return list;
  }();
  return names;
}

// Swaps in another document without asking: callers check CanDiscard first where unsaved work
// could be lost. History, selection and a drag under way all refer to the old document and are
// dropped with it. Changed comes last because the fault it works out is reported under the new
// mFile.
void LevelEditor::Replace(LevelDocument rDocument, std::string rFile, int nLevel) {
  mDocument = std::move(rDocument);
  mSaved = mDocument;
  mFile = std::move(rFile);
  mLevel = nLevel;
  mSelection.clear();
  mUndo.clear();
  mRedo.clear();
  mUndoBytes = mRedoBytes = 0;
  mDragging = false;
  mError.clear();
  Changed();
}

// A refusal here leaves the board as it was, so callers can simply return false.
bool LevelEditor::CanDiscard(bool bDiscard) {
  if (bDiscard || !Dirty()) return true;
  return Refuse("the board has unsaved changes");
}

// Returns false so that a caller can refuse and return in one statement. Inside an edit given to
// Change, that false is also what triggers the rollback.
bool LevelEditor::Refuse(const std::string& rWhy) {
  mError = rWhy;
  return false;
}

bool LevelEditor::New(bool bDiscard) {
  if (!CanDiscard(bDiscard)) return false;
  // Unsaved only once edited: an untouched new board holds nothing to lose.
  Replace(LevelDocument::Empty(), "", 0);
  return true;
}

bool LevelEditor::OpenLevel(int nLevel, bool bDiscard) {
  const std::string file = engine::Assets::FilePath(LevelLoader::LevelPath(nLevel), ".json");
  if (file.empty() || !std::filesystem::exists(file)) return Refuse("no level " + std::to_string(nLevel));
  if (!OpenFile(file, bDiscard)) return false;
  // Set after OpenFile, because the Replace inside it resets the number to 0.
  mLevel = nLevel;
  return true;
}

// The file is read before unsaved changes are considered, so an unreadable file is reported as
// such even on a dirty board.
bool LevelEditor::OpenFile(const std::string& rFile, bool bDiscard) {
  std::string why;
  const std::optional<std::string> text = LevelLoader::ReadFile(rFile, why);
  if (!text) return Refuse(why);
  return OpenText(*text, rFile, bDiscard);
}

bool LevelEditor::OpenText(const std::string& rText, const std::string& rFile, bool bDiscard) {
  if (!CanDiscard(bDiscard)) return false;
  std::string error;
  // Parsed in full before Replace, so text that is not JSON leaves the present board and its
  // history alone.
  std::optional<LevelDocument> document = LevelDocument::Parse(rText, rFile, error);
  if (!document) return Refuse(error);
  Replace(std::move(*document), rFile, 0);
  return true;
}

// Parses both halves of a draft before anything is changed. An empty rSaved means the draft was
// never saved; it gives a bare document, an empty object rather than the starting board of
// Empty(), so a real board differs from it.
bool LevelEditor::ReadDraft(const std::string& rBoard, const std::string& rSaved,
                            std::optional<LevelDocument>& rBoardDoc, std::optional<LevelDocument>& rSavedDoc) {
  std::string error;
  rBoardDoc = LevelDocument::Parse(rBoard, mFile, error);
  rSavedDoc =
      rSaved.empty() ? std::optional<LevelDocument>(LevelDocument()) : LevelDocument::Parse(rSaved, mFile, error);
  return (rBoardDoc && rSavedDoc) || Refuse(error);
}

bool LevelEditor::AdoptDraft(LevelDocument rBoard, LevelDocument rSaved, bool bEverSaved) {
  if (bEverSaved) {
    const int level = mLevel;
    // With the saved text in place first, the draft laid over it below becomes one undo step, and
    // Undo leads back to what was saved. A draft never saved is laid over the board already open
    // instead.
    Replace(rSaved, mFile, level);
  }
  mSaved = std::move(rSaved);
  // Run as an ordinary edit, so the limits of Change hold here too: a draft with a fault is
  // refused over a board that loads.
  return Change([&] {
    mDocument = std::move(rBoard);
    return true;
  });
}

bool LevelEditor::Restore(const std::string& rBoard, const std::string& rSaved) {
  std::optional<LevelDocument> board, saved;
  return ReadDraft(rBoard, rSaved, board, saved) && AdoptDraft(std::move(*board), std::move(*saved), !rSaved.empty());
}

bool LevelEditor::RestoreDraft(const std::string& rBoard, const std::string& rSaved, const std::string& rBase) {
  // The base is the text of the file the draft was made from; where none was kept, the draft's own
  // saved text stands in for it.
  const std::string& base = rBase.empty() ? rSaved : rBase;
  // The file still reads as it did when the draft began, or there is nothing to compare it with: a
  // plain restore will do.
  if (base.empty() || base == mSaved.Text()) return Restore(rBoard, rSaved);
  std::optional<LevelDocument> board, saved;
  if (!ReadDraft(rBoard, rSaved, board, saved)) return false;
  if (*board == *saved) return true;  // nothing of the designer's: the new file wins
  if (!AdoptDraft(std::move(*board), std::move(*saved), !rSaved.empty())) return false;
  // A notice rather than a refusal, since the call still returns true. It is set after AdoptDraft
  // because Change clears mError at its start.
  mError = "the shipped level changed since this draft was kept";
  return true;
}

// Called after the document is swapped or edited. The raised revision is what EditorView compares
// to know that it must rebuild the board.
void LevelEditor::Changed() {
  ++mRevision;
  mFault = mDocument.Fault(mFile.empty() ? "new board" : mFile);
  const int count = static_cast<int>(mDocument.PieceCount());
  // Drops indices past the end: with 5 pieces, a selection of {1, 6} becomes {1}. The target's
  // entry stays.
  std::erase_if(mSelection, [count](int n) { return n != kTarget && (n < 0 || n >= count); });
}

// Finds a piece, or the target, as an object that can be edited; null when the index is out of
// range or the entry is not an object. The pointer leads into the document, so it must not be used
// after pieces are added or erased or the root is replaced.
Json* LevelEditor::Item(int nItem) {
  if (nItem == kTarget) {
    // Looked up, not made: a file without a target stays without one.
    auto target = mDocument.Root().find("Target");
    return target != mDocument.Root().end() && target->is_object() ? &*target : nullptr;
  }
  // Looked up, not made: a look at a board without pieces leaves it as it is.
  auto pieces = mDocument.Root().find("pieces");
  if (pieces == mDocument.Root().end() || !pieces->is_array()) return nullptr;
  if (nItem < 0 || nItem >= static_cast<int>(pieces->size()) || !(*pieces)[nItem].is_object()) return nullptr;
  return &(*pieces)[nItem];
}

// Runs rEdit as one undoable step, or not at all. The edit may alter the document and selection
// freely and return false at any point, since both are put back from the snapshot. A board that
// already has a fault may be edited and keep a fault; what is refused is turning a board that
// loads into one that does not.
template <typename Edit>
bool LevelEditor::Change(Edit rEdit) {
  // The selection is kept along with the document, so Undo also brings back what was selected.
  Snapshot before{mDocument.Root(), mSelection};
  const std::string faultBefore = mFault;
  mError.clear();
  if (!rEdit()) {
    mDocument.Root() = std::move(before.Root);
    mSelection = std::move(before.Selection);
    return false;
  }
  // A selection the edit has set stays, as when the target is placed where it already stands. Redo
  // steps and the revision are left alone.
  if (mDocument.Root() == before.Root) return true;  // nothing changed: no step
  // Held on every board, one that does not load too: the loader's limit
  // would refuse these only on a board it could otherwise read.
  const size_t pieces = mDocument.PieceCount();
  if (pieces > LevelLoader::kMaxPieces) {
    const Json& old = before.Root;
    const auto was = old.find("pieces");
    // A board opened over the limit may still be edited while its count does not grow: from three
    // too many to two too many passes, to four too many is refused.
    if (was == old.end() || !was->is_array() || pieces > was->size()) {
      mDocument.Root() = std::move(before.Root);
      mSelection = std::move(before.Selection);
      return Refuse("a level may have at most " + std::to_string(LevelLoader::kMaxPieces) + " pieces");
    }
  }
  mFault = mDocument.Fault(mFile.empty() ? "new board" : mFile);
  if (faultBefore.empty() && !mFault.empty()) {
    // Copied first, because mFault is put back to its old, empty value before the reason is
    // reported.
    const std::string why = mFault;
    mDocument.Root() = std::move(before.Root);
    mSelection = std::move(before.Selection);
    mFault = faultBefore;
    return Refuse(why);
  }
  Remember(mUndo, std::move(before));
  // A new edit leaves the line of steps that were undone, so they can no longer be redone.
  mRedo.clear();
  mRedoBytes = 0;
  Changed();
  return true;
}

// The size of the step as text, a measure for the history's limit rather than its real memory.
// Replacing bad bytes keeps dump() from throwing on a file that is not UTF-8. The same snapshot
// must give the same size each time, or the running totals would drift when steps are taken off.
size_t LevelEditor::Bytes(const Snapshot& rSnapshot) {
  return rSnapshot.Root.dump(-1, ' ', false, Json::error_handler_t::replace).size() +
         rSnapshot.Selection.size() * sizeof(int);
}

void LevelEditor::Remember(std::deque<Snapshot>& rSteps, Snapshot rStep) {
  // The counter is picked by the address of the deque, so this must be given mUndo or mRedo
  // itself, not a copy.
  size_t& bytes = &rSteps == &mUndo ? mUndoBytes : mRedoBytes;
  // Counts the undo steps ever kept and does not fall when steps are dropped; DragStep relies on
  // that.
  if (&rSteps == &mUndo) ++mUndoKept;
  bytes += Bytes(rStep);
  rSteps.push_back(std::move(rStep));
  // The oldest go first, past so many steps or so much text; the newest stays.
  while (rSteps.size() > 1 && (rSteps.size() > kUndoSteps || bytes > mUndoLimit)) {
    bytes -= Bytes(rSteps.front());
    rSteps.pop_front();
  }
}

bool LevelEditor::Undo() { return Step(mUndo, mRedo, "nothing to undo"); }
bool LevelEditor::Redo() { return Step(mRedo, mUndo, "nothing to redo"); }

// Undo and Redo are one move in opposite directions: the present state goes onto rTo and the
// newest of rFrom becomes the present.
bool LevelEditor::Step(std::deque<Snapshot>& rFrom, std::deque<Snapshot>& rTo, const char* pNone) {
  if (rFrom.empty()) return Refuse(pNone);
  Remember(rTo, {mDocument.Root(), mSelection});
  (&rFrom == &mUndo ? mUndoBytes : mRedoBytes) -= Bytes(rFrom.back());
  // The step's size was taken off the total just above, while it still had its root; after this
  // move it would measure differently.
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

// Looks from the last piece back to the first, so where pieces overlap the later one wins, and the
// target comes after all of them. rItem is written only on a hit.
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

// With bAdd a press toggles the item under it, and a press on empty board keeps the selection;
// without it the press replaces or clears the selection.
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
  // Counts up from kTarget into the piece indices, which needs kTarget to lie directly below 0. An
  // item is taken by its centre, so a long wall that merely crosses the box is not selected.
  for (int i = kTarget; i < static_cast<int>(mDocument.PieceCount()); ++i) {
    if (inside(ItemCentre(i)) && !IsSelected(i)) mSelection.push_back(i);
  }
}

// Silently leaves out what is not there and what comes twice: with 5 pieces, {2, 2, 99} gives {2}.
// The order is kept, and it matters: MoveBy snaps the first item.
void LevelEditor::SelectItems(std::vector<int> rItems) {
  mSelection.clear();
  for (int item : rItems) {
    if (Item(item) && !IsSelected(item)) mSelection.push_back(item);
  }
}

// Takes the pieces but not the target.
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

bool LevelEditor::SetGridSize(float rGrid) {
  // Written as a negated range so that a NaN is refused too. The grid must stay above 0, since
  // SnapValue divides by it.
  if (!(rGrid >= kMinGrid && rGrid <= kMaxGrid)) return Refuse("a grid size must lie between 0.01 and 5");
  mGrid = rGrid;
  return true;
}

// With a grid of 0.25, 1.1 is 4.4 steps, rounds to 4 and gives 1. With snapping off the value
// passes through.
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
  for (const PaletteEntry& e : Palette()) {
    // The target's entry has no cell and so no piece to copy; it was dealt with above.
    if (rKind == e.Name && e.Cell) entry = &e;
  }
  if (!entry) return Refuse("unknown piece kind \"" + rKind + "\"");
  return Change([&] {
    // The cell holds the piece as JSON text laid out about the origin, so shifting it by the press
    // point below puts it in place.
    Json piece = Json::parse(entry->Cell->Piece);
    if (piece["kind"] == "multiplier") {
      // A new box multiplies on its own: an ID no other box has.
      int id = 1;
      // Ends one above the highest ID met: IDs 1, 5 and 3 take id to 2, then 6, where it stays.
      // IDs of 1048576 and above are passed over, which caps the new one at 1048576.
      for (const Json& other : mDocument.Pieces()) {
        const int taken = PieceShape::IntOf(other, "ID", 0);
        if (PieceShape::KindOf(other) == "multiplier" && taken >= id && taken < (1 << 20)) id = taken + 1;
      }
      piece["ID"] = id;
    }
    Shift(piece, at);
    mDocument.Pieces().push_back(std::move(piece));
    mSelection = {static_cast<int>(mDocument.PieceCount()) - 1};
    return true;
  });
}

// Moves whichever places the item has: a portal's exit travels with its entry, and a shape without
// a position moves by its points. Results are rounded to the thousandth by Pair.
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

// Alters the document directly and records nothing, so it must run inside Change or DragStep.
bool LevelEditor::MoveBy(Vector2 rBy) {
  if (mSelection.empty()) return Refuse("nothing selected");
  // The first item lands on the grid; the rest keep their places beside it.
  const Vector2 anchor = ItemCentre(mSelection.front());
  // With a grid of 0.5, a first item at 1.2 moved by 0.4 would reach 1.6, lands on 1.5, and so the
  // whole selection moves by 0.3.
  const Vector2 by = Vector2{SnapValue(anchor.x + rBy.x), SnapValue(anchor.y + rBy.y)} - anchor;
  for (int item : mSelection) {
    if (Json* json = Item(item)) Shift(*json, by);
  }
  return true;
}

// The snapshot serves every later step of the drag and becomes its undo step in EndDrag.
void LevelEditor::BeginDrag() {
  mDragStart = {mDocument.Root(), mSelection};
  mDragging = true;
}

// Each step starts again from the drag's beginning, so the movement passed in is the total since
// the press, not the last frame's share. That keeps snapping and rounding from adding up over many
// frames, and lets a slow drag still reach the next grid line.
template <typename Edit>
bool LevelEditor::DragStep(Edit rEdit) {
  if (!mDragging) BeginDrag();
  // An edit from where the drag started, as its own step, then folded into
  // the drag's one; a refused one leaves the last shape the drag reached.
  Json last = mDocument.Root();
  mDocument.Root() = mDragStart.Root;
  // Change also returns true when nothing differs from the start, and then there is no step to
  // take off. The count tells the two apart; the deque's size would not, since adding a step at
  // the limit drops an old one.
  const uint64_t kept = mUndoKept;
  const bool ok = Change(rEdit);
  if (ok && mUndoKept > kept) {
    mUndoBytes -= Bytes(mUndo.back());
    mUndo.pop_back();
  } else if (!ok) {
    // Change has rolled back to the drag's start, not to what was last shown, so the last shape is
    // put back by hand and its fault worked out again.
    mDocument.Root() = std::move(last);
    mFault = mDocument.Fault(mFile.empty() ? "new board" : mFile);
  }
  // Raised even when Change did not do so: a drag that returns to its start changes what is shown
  // without counting as an edit.
  ++mRevision;
  return ok;
}

// Puts back the board and the selection from before the drag and leaves no undo step for it.
void LevelEditor::CancelDrag() {
  if (!mDragging) return;
  mDragging = false;
  mDocument.Root() = mDragStart.Root;
  mSelection = mDragStart.Selection;
  Changed();
}

void LevelEditor::DragBy(Vector2 rBy) {
  (void)DragStep([&] { return MoveBy(rBy); });
}

// rTo is the place itself, not a movement as in DragBy, and the exit is snapped on its own while
// the entry stays.
void LevelEditor::DragExit(int nPiece, Vector2 rTo) {
  (void)DragStep([&] {
    Json* piece = Item(nPiece);
    if (!piece || !piece->contains("exit")) return Refuse("not a portal");
    (*piece)["exit"] = Pair({SnapValue(rTo.x), SnapValue(rTo.y)});
    return true;
  });
}

bool LevelEditor::ExitAt(Vector2 rPoint, float rReach, int& rPiece) const {
  const Json& pieces = mDocument.Pieces();
  for (int i = static_cast<int>(pieces.size()) - 1; i >= 0; --i) {
    // A board with a fault may hold entries that are not objects, and asking those for an exit by
    // key would throw.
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
  // A drag that ends where it began leaves nothing to undo.
  if (mDocument.Root() == mDragStart.Root) return;
  Remember(mUndo, std::move(mDragStart));
  mRedo.clear();
  mRedoBytes = 0;
}

// Handles.

namespace {

constexpr float kPi = 3.14159265f;
// The smallest side or radius a grip can leave, in world units; with kMaxRadius it keeps a
// circle's radius within 0.05 and 2.
constexpr float kMinSize = 0.05f;
constexpr float kMaxRadius = 2;
// Of length 1, so Dot with it gives the distance moved along the diagonal.
const Vector2 kDiagonal{0.70710678f, 0.70710678f};  // where a circle's radius grip stands
constexpr float kGroupMargin = 0.3f;                // a group's grips off its box, in stand-offs

// Counter-clockwise with y up: (1, 0) turned by a quarter becomes (0, 1).
Vector2 Turn(Vector2 rVector, float rRadians) {
  const float c = std::cos(rRadians), s = std::sin(rRadians);
  return {rVector.x * c - rVector.y * s, rVector.x * s + rVector.y * c};
}

float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

// A piece's turn in degrees; a file opened with a fault may hold anything there.
double Rotation(const Json& rItem) {
  auto it = rItem.find("rotation");
  return it != rItem.end() && it->is_number() ? it->get<double>() : 0;
}

// A box grip's side in the piece's own axes: "ne" is (1, 1), "w" (-1, 0).
bool BoxSide(const std::string& rName, Vector2& rSide) {
  static const char* const kNames[] = {"n", "s", "e", "w", "ne", "nw", "se", "sw"};
  // The whole name is checked before its letters are read, since "rotate" holds an "e" and would
  // otherwise pass for the east side.
  if (std::find(std::begin(kNames), std::end(kNames), rName) == std::end(kNames)) return false;
  rSide = {0, 0};
  for (char c : rName) {
    if (c == 'n') rSide.y = 1;
    if (c == 's') rSide.y = -1;
    if (c == 'e') rSide.x = 1;
    if (c == 'w') rSide.x = -1;
  }
  return true;
}

// The point of an upright box on a side: a corner, an edge's middle.
Vector2 BoxPoint(Vector2 rLow, Vector2 rHigh, Vector2 rSide) {
  // A side of 0 gives the middle, so (1, 0) is the middle of the right edge. The negated side
  // gives the opposite point, which HandleEdit uses as the anchor.
  auto along = [](float rSide, float rLow, float rHigh) {
    return rSide > 0 ? rHigh : rSide < 0 ? rLow : (rLow + rHigh) * 0.5f;
  };
  return {along(rSide.x, rLow.x, rHigh.x), along(rSide.y, rLow.y, rHigh.y)};
}

// Degrees in (-180, 180], to the thousandth as files hold them.
double Degrees(double rDegrees) {
  // remainder brings 270 to -90 and 190 to -170. It can give -180, as for 540, which is written as
  // 180 so that one turn has one form.
  double degrees = std::remainder(rDegrees, 360.0);
  return degrees == -180 ? 180 : degrees;
}

// Every place a piece holds (its position, a portal's exit, a shape's
// points) to where rMove takes it.
template <typename Move>
void MovePoints(Json& rItem, const Move& rMove) {
  // Only places move here; size, radius and rotation are left to the caller.
  for (const char* key : {"position", "exit"}) {
    if (rItem.contains(key)) rItem[key] = Pair(rMove(PieceShape::ReadPoint(rItem[key])));
  }
  if (rItem.contains("points") && rItem["points"].is_array()) {
    for (Json& point : rItem["points"]) point = Pair(rMove(PieceShape::ReadPoint(point)));
  }
}

// How far a grip taken at rFrom and dragged to rTo turns about rCentre, in degrees.
float GripTurn(Vector2 rCentre, Vector2 rFrom, Vector2 rTo) {
  const float from = std::atan2(rFrom.y - rCentre.y, rFrom.x - rCentre.x);
  // Wrapped because atan2 jumps at the half turn: from 170 to -170 degrees is -340 by subtraction,
  // and 20 once wrapped.
  return static_cast<float>(Degrees((std::atan2(rTo.y - rCentre.y, rTo.x - rCentre.x) - from) * 180 / kPi));
}

void SetRotation(Json& rItem, double rDegrees) {
  // Rounded before the test, so a turn of 0.0004 degrees counts as none and the key is left out.
  const Json value = Number(Degrees(rDegrees));
  if (value == 0) {
    rItem.erase("rotation");
  } else {
    rItem["rotation"] = value;
  }
}

}  // namespace

// The box round all selected items that have a shape; false, with rMin and rMax untouched, when
// none has. Pieces are indexed without a check, which relies on Changed having dropped stale
// indices.
bool LevelEditor::SelectionBounds(Vector2& rMin, Vector2& rMax) const {
  bool any = false;
  for (int item : mSelection) {
    const PieceShape shape = item == kTarget ? PieceShape::OfTarget(mDocument.Root().value("Target", Json()))
                                             : PieceShape::Of(mDocument.Pieces()[static_cast<size_t>(item)]);
    if (shape.Kind == PieceShape::Form::None) continue;
    Vector2 low, high;
    shape.Bounds(low, high);
    rMin = any ? Vector2{std::min(rMin.x, low.x), std::min(rMin.y, low.y)} : low;
    rMax = any ? Vector2{std::max(rMax.x, high.x), std::max(rMax.y, high.y)} : high;
    any = true;
  }
  return any;
}

// Lists the grips by what is selected: a group has eight round its box and one to rotate, a shape
// of points one per point and one to rotate, a circle its radius, a box its sides and, unless it
// is the target, its turn. At is where a grip stands and Base the point of the shape it belongs
// to. HandleEdit goes by the names given here, so the two must agree.
std::vector<LevelEditor::Handle> LevelEditor::Handles() const {
  std::vector<Handle> handles;
  if (mSelection.size() > 1) {
    Vector2 low, high;
    if (!SelectionBounds(low, high)) return handles;
    const Vector2 middle = (low + high) * 0.5f;
    for (const char* name : {"ne", "nw", "se", "sw", "n", "s", "e", "w"}) {
      Vector2 side;
      BoxSide(name, side);
      const Vector2 base = BoxPoint(low, high, side);
      // Out from the box a little, clear of the pieces on its edge.
      handles.push_back({name, base + side * (mStandOff * kGroupMargin), base});
    }
    // The rotate grip ends 1.3 stand-offs above the box, clear of the "n" grip at 0.3.
    const Vector2 top{middle.x, high.y + mStandOff * kGroupMargin};
    handles.push_back({"rotate", top + Vector2{0, mStandOff}, top});
    return handles;
  }
  if (mSelection.empty()) return handles;
  const int item = mSelection.front();
  // The two branches meet in a temporary copy, which the reference keeps alive to the end of the
  // function.
  const Json& json = item == kTarget ? mDocument.Root().value("Target", Json()) : mDocument.Pieces()[item];
  if (!json.is_object()) return handles;
  if (json.contains("points") && json["points"].is_array()) {
    const PieceShape shape = PieceShape::Of(json);
    for (size_t i = 0; i < shape.Points.size(); ++i) {
      // The number in the name is the point's index, which HandleEdit reads back to find the point
      // in the JSON.
      handles.push_back({"p" + std::to_string(i), shape.Points[i], shape.Points[i]});
    }
    Vector2 low, high;
    shape.Bounds(low, high);
    const Vector2 top{shape.Centre.x, high.y};
    handles.push_back({"rotate", top + Vector2{0, mStandOff}, top});
    return handles;
  }
  if (const PieceShape shape = PieceShape::Of(json); shape.Kind == PieceShape::Form::Circle) {
    const Vector2 edge = shape.Centre + kDiagonal * shape.Radius;
    handles.push_back({"radius", edge + kDiagonal * mStandOff, edge});
    return handles;
  }
  if (!json.contains("size")) return handles;
  const Vector2 centre = PieceShape::ReadPoint(json.value("position", Json()));
  const Vector2 half = PieceShape::ReadPoint(json["size"], {1, 1}) * 0.5f;
  const float radians = item == kTarget ? 0 : static_cast<float>(Rotation(json)) * kPi / 180;
  for (const char* name : {"ne", "nw", "se", "sw", "n", "s", "e", "w"}) {
    Vector2 side;
    BoxSide(name, side);
    // The side is taken in the box's own axes and then turned, so "n" stays on the same edge of
    // the piece whatever its rotation.
    const Vector2 at = centre + Turn({side.x * half.x, side.y * half.y}, radians);
    handles.push_back({name, at, at});
  }
  if (item != kTarget) {
    const Vector2 top = centre + Turn({0, half.y}, radians);
    handles.push_back({"rotate", top + Turn({0, mStandOff}, radians), top});
  }
  return handles;
}

bool LevelEditor::DragHandle(const std::string& rName, Vector2 rBy) {
  return DragStep([&] {
    // The grips as they were when the drag began (the document is back there now).
    for (const Handle& handle : Handles()) {
      // The goal is the grip's first place plus the movement, so a press off the grip's middle
      // does not make it jump.
      if (handle.Name == rName) return HandleEdit(handle, handle.At + rBy);
    }
    return Refuse(mSelection.empty() ? "nothing selected" : "the selection has no handle \"" + rName + "\"");
  });
}

// Carries out one grip's movement, with rTo the place the grip itself should reach. It changes the
// document without recording a step and is meant to run inside DragStep, on the board as the drag
// found it.
bool LevelEditor::HandleEdit(const Handle& rHandle, Vector2 rTo) {
  Vector2 side;
  if (mSelection.size() > 1) {
    Vector2 low, high;
    SelectionBounds(low, high);
    const Vector2 middle = (low + high) * 0.5f;
    if (rHandle.Name == "rotate") {
      // The lot turns about the box's middle, on 15° steps with the grid on.
      float turn = GripTurn(middle, rHandle.At, rTo);
      if (mSnap) turn = std::round(turn / 15) * 15;
      return TurnSelection(middle, turn);
    }
    if (!BoxSide(rHandle.Name, side)) return Refuse("the selection has no handle \"" + rHandle.Name + "\"");
    // The lot scales about the opposite corner or edge: a corner to where
    // its diagonal lands, an edge along its own axis alone.
    const Vector2 anchor = BoxPoint(low, high, side * -1);
    // The box's own corner or edge (Base) follows the pointer, the grip its margin off it.
    const Vector2 diagonal = rHandle.Base - anchor;
    // The squared length, 0 when the box has no extent on that axis, where the division below
    // would have no meaning.
    const float length = Dot(diagonal, diagonal);
    if (length <= 0) return Refuse("the selection has no size to scale that way");
    // Projects the pointer onto the diagonal. With the anchor at (0, 0), the corner at (4, 2) and
    // the pointer asking for (6, 2), that is (24 + 4) / 20, a factor of 1.4.
    float factor = Dot(rTo - (rHandle.At - rHandle.Base) - anchor, diagonal) / length;
    // With the grid on, the box's side that changes (the wider, at a corner) lands on it.
    const float wide = side.x == 0   ? high.y - low.y
                       : side.y == 0 ? high.x - low.x
                                     : std::max(high.x - low.x, high.y - low.y);
    // A width of 4 scaled by 1.4 would be 5.6; on a grid of 0.5 it becomes 5.5, a factor of 1.375.
    // It does not shrink below one grid step.
    if (mSnap && wide > 0) factor = std::max(SnapValue(wide * factor), mGrid) / wide;
    // The factor turns negative once the pointer passes the anchor; the floor keeps the group from
    // collapsing or mirroring.
    factor = std::max(factor, 0.05f);
    return ScaleSelection(anchor, {side.x == 0 ? 1 : factor, side.y == 0 ? 1 : factor});
  }
  const int item = mSelection.front();
  Json* found = Item(item);
  if (!found) return Refuse("nothing selected");
  Json& json = *found;
  if (rHandle.Name.size() > 1 && rHandle.Name[0] == 'p') {
    const size_t index = std::strtoul(rHandle.Name.c_str() + 1, nullptr, 10);
    // A point goes where the pointer is, snapped itself, while the other points stay.
    json["points"][index] = Pair({SnapValue(rTo.x), SnapValue(rTo.y)});
    return true;
  }
  if (rHandle.Name == "rotate") {
    const Vector2 centre = ItemCentre(item);
    float turn = GripTurn(centre, rHandle.At, rTo);
    if (json.contains("points")) {
      // A shape of points stores no angle, so the turn is what snaps: 12 degrees becomes 15.
      if (mSnap) turn = std::round(turn / 15) * 15;
      for (Json& point : json["points"]) {
        point = Pair(centre + Turn(PieceShape::ReadPoint(point) - centre, turn * kPi / 180));
      }
    } else {
      // A box takes the angle itself, on the 15° steps with the grid on.
      double degrees = Rotation(json) + turn;
      // Here the resulting angle snaps: a box at 10 degrees turned by 12 comes to 22 and settles
      // on 15.
      if (mSnap) degrees = std::round(degrees / 15) * 15;
      SetRotation(json, degrees);
    }
    return true;
  }
  if (rHandle.Name == "radius") {
    // Along the grip's diagonal; the diameter lands on the grid.
    const float wanted = PieceShape::Of(json).Radius + Dot(rTo - rHandle.At, kDiagonal);
    const float radius = mSnap ? SnapValue(2 * wanted) / 2 : wanted;
    json["radius"] = Number(std::clamp(radius, kMinSize, kMaxRadius));
    return true;
  }
  if (!BoxSide(rHandle.Name, side) || !json.contains("size")) return Refuse("no handle \"" + rHandle.Name + "\"");
  // Along the piece's own axes: the grip's side follows the pointer, the opposite side stays.
  const float radians = item == kTarget ? 0 : static_cast<float>(Rotation(json)) * kPi / 180;
  const Vector2 axisX = Turn({1, 0}, radians), axisY = Turn({0, 1}, radians);
  const Vector2 size = PieceShape::ReadPoint(json["size"], {1, 1});
  auto grow = [&](float rSize, float rSide, float rAlong) {
    // The axis the grip does not pull keeps its size, even one that is off the grid.
    if (rSide == 0) return rSize;
    // The side's sign makes outward count as growth: pulling "w" by -0.5 takes a size of 2 to 2.5.
    const float wanted = rSize + rSide * rAlong;
    return mSnap ? std::max(SnapValue(wanted), mGrid) : std::max(wanted, kMinSize);
  };
  // The pointer unsnapped: the size, not the grip's place, lands on the grid.
  const Vector2 raw = rTo - rHandle.At;
  const Vector2 grown{grow(size.x, side.x, Dot(raw, axisX)), grow(size.y, side.y, Dot(raw, axisY))};
  const Vector2 centre = PieceShape::ReadPoint(json.value("position", Json()));
  json["size"] = Pair(grown);
  // The centre moves by half the growth toward the grip, which holds the opposite side still: from
  // 2 to 3 wide by "e", it moves 0.5. The size after snapping and limits is used, so this holds at
  // the smallest size too.
  json["position"] =
      Pair(centre + axisX * (side.x * (grown.x - size.x) * 0.5f) + axisY * (side.y * (grown.y - size.y) * 0.5f));
  return true;
}

bool LevelEditor::ScaleSelection(Vector2 rAnchor, Vector2 rFactor) {
  auto scaled = [&](Vector2 p) {
    return rAnchor + Vector2{(p.x - rAnchor.x) * rFactor.x, (p.y - rAnchor.y) * rFactor.y};
  };
  // A stretch along one axis spreads pins and stars; only scaling both ways grows them.
  const float round = rFactor.x == rFactor.y ? rFactor.x : 1;
  for (int item : mSelection) {
    Json* json = Item(item);
    if (!json) continue;
    MovePoints(*json, scaled);
    if (json->contains("size")) {
      // A turned box stretches along its own axes by as much as each of them
      // is stretched (exact for right angles); it keeps its turn.
      const float radians = item == kTarget ? 0 : static_cast<float>(Rotation(*json)) * kPi / 180;
      const Vector2 axisX = Turn({1, 0}, radians), axisY = Turn({0, 1}, radians);
      // How much a step of 1 along each of the box's axes is stretched. Turned by 90 degrees and
      // stretched by (2, 1), its x axis points up and keeps 1 while its y axis takes 2, so the
      // height doubles.
      const Vector2 by{Vector2{axisX.x * rFactor.x, axisX.y * rFactor.y}.Magnitude(),
                       Vector2{axisY.x * rFactor.x, axisY.y * rFactor.y}.Magnitude()};
      const Vector2 size = PieceShape::ReadPoint((*json)["size"], {1, 1});
      (*json)["size"] = Pair({std::max(size.x * by.x, kMinSize), std::max(size.y * by.y, kMinSize)});
    }
    // A circle whose file gives no radius keeps the default one; just its place is scaled.
    if (json->contains("radius") && (*json)["radius"].is_number()) {
      (*json)["radius"] = Number(std::clamp((*json)["radius"].get<float>() * round, kMinSize, kMaxRadius));
    }
  }
  return true;
}

// Turns the selection as one body about rCentre. A shape of points turns through its points alone,
// but a box needs its rotation changed too, or it would travel round without turning.
bool LevelEditor::TurnSelection(Vector2 rCentre, float rDegrees) {
  const float radians = rDegrees * kPi / 180;
  auto turned = [&](Vector2 p) { return rCentre + Turn(p - rCentre, radians); };
  for (int item : mSelection) {
    Json* json = Item(item);
    if (!json) continue;
    MovePoints(*json, turned);
    // A box turns with the lot; the target, which stands upright, only moves.
    if (item != kTarget && json->contains("size")) SetRotation(*json, Rotation(*json) + rDegrees);
  }
  return true;
}

// Turns each piece about its own centre, unlike TurnSelection, and without snapping. Circles and
// the target are skipped, and it is refused when nothing else is selected.
bool LevelEditor::Rotate(float rDegrees) {
  return Change([&] {
    bool turned = false;
    for (int item : mSelection) {
      Json* json = Item(item);
      if (!json || item == kTarget) continue;
      if (json->contains("points") && (*json)["points"].is_array()) {
        const Vector2 centre = ItemCentre(item);
        for (Json& point : (*json)["points"]) {
          point = Pair(centre + Turn(PieceShape::ReadPoint(point) - centre, rDegrees * kPi / 180));
        }
        turned = true;
      } else if (json->contains("size")) {
        SetRotation(*json, Rotation(*json) + rDegrees);
        turned = true;
      }
    }
    return turned || Refuse("nothing selected turns");
  });
}

bool LevelEditor::Resize(float rFactor) {
  // Written so that a NaN is refused as well.
  if (!(rFactor > 0)) return Refuse("a size factor must be above 0");
  return Change([&] {
    if (mSelection.empty()) return Refuse("nothing selected");
    for (int item : mSelection) {
      Json* json = Item(item);
      if (!json) continue;
      if (json->contains("size")) {
        // The position is left alone, so the item grows about its centre.
        Vector2 size = PieceShape::ReadPoint((*json)["size"], {1, 1}) * rFactor;
        (*json)["size"] = Pair({std::max(size.x, 0.05f), std::max(size.y, 0.05f)});
      } else if (json->contains("points") && (*json)["points"].is_array()) {
        const Vector2 centre = ItemCentre(item);
        for (Json& point : (*json)["points"]) point = Pair(centre + (PieceShape::ReadPoint(point) - centre) * rFactor);
      } else if (json->contains("position")) {
        // Taken from the shape rather than the key, so a circle without a radius of its own gets
        // its scaled default written down.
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
    // Highest index first, since erasing a piece moves those after it down by one: taking 2 before
    // 5 would then remove the wrong piece. A target selected along with pieces simply stays.
    std::sort(pieces.rbegin(), pieces.rend());
    for (int piece : pieces) mDocument.Pieces().erase(static_cast<size_t>(piece));
    mSelection.clear();
    return true;
  });
}

bool LevelEditor::Duplicate() {
  return Change([&] {
    std::vector<int> copies;
    // To the right and down by a grid step, but at least 0.3 so that the copy shows beside its
    // source on a fine grid.
    const Vector2 offset{std::max(mGrid, 0.3f), -std::max(mGrid, 0.3f)};
    for (int item : mSelection) {
      const Json* source = Item(item);
      if (item == kTarget || !source) continue;  // an entry that is no piece is mended, not copied
      // Copied out before the append, which may move the array that source points into. Keys other
      // than the places are kept, so a multiplier's copy shares its ID.
      Json copy = *source;
      Shift(copy, offset);
      mDocument.Pieces().push_back(std::move(copy));
      copies.push_back(static_cast<int>(mDocument.PieceCount()) - 1);
    }
    if (copies.empty()) return Refuse("nothing selected to copy");
    // The copies become the selection, ready to be moved off.
    mSelection = copies;
    return true;
  });
}

// Tries the value on each selected item in turn and succeeds when at least one takes it, so a
// mixed selection changes where the key fits. When none does, the refusal gives the loader's
// reason for the last one tried.
bool LevelEditor::SetProperty(const std::string& rKey, const Json& rValue) {
  if (rKey == "kind" || rKey == "shape") return Refuse("a piece keeps its kind; place a new one");
  if (!IsText(rKey) || !IsText(rValue)) return Refuse("not UTF-8 text");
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
      // mFault is still the fault from before the edit, as Change renews it afterwards. On a board
      // that already had one the loader cannot judge this key alone, so the value is kept.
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

// Sets a key of the whole level. The value is not tested here: on a board that loads, Change
// refuses one that the loader does not take.
bool LevelEditor::SetLevel(const std::string& rKey, const Json& rValue) {
  if (rKey == "pieces" || rKey == "Target") return Refuse("\"" + rKey + "\" is edited piece by piece");
  if (!IsText(rKey) || !IsText(rValue)) return Refuse("not UTF-8 text");
  return Change([&] {
    mDocument.Root()[rKey] = rValue;
    return true;
  });
}

// Writes a copy under the file's stem and the time in seconds, without asking whether the board
// loads. mFile and mSaved stay as they are, so this does not count as saving.
bool LevelEditor::KeepAside(const std::string& rFolder, std::string& rKept) {
  std::error_code error;
  // The error is not looked at: if the folder could not be made, the write below fails and says
  // why in mError.
  std::filesystem::create_directories(rFolder, error);
  std::string name = mFile.empty() ? "new-board" : std::filesystem::path(mFile).stem().string();
  name += "-" + std::to_string(static_cast<long long>(std::time(nullptr))) + ".json";
  rKept = (std::filesystem::path(rFolder) / name).string();
  return engine::AtomicFile::Write(rKept, mDocument.Text(), mError);
}

bool LevelEditor::Save(const std::string& rFile) {
  std::string file = rFile.empty() ? mFile : rFile;
  if (file.empty()) return Refuse("a new board needs a file name");
  if (!mFault.empty()) return Refuse("not saved: " + mFault);
  std::string why;
  // Without a writer of its own, the editor lets WriteGuard settle the path, and an empty result
  // means refused. A writer that has been set gets the name as given.
  if (!mWriter && (file = WriteGuard::Resolve(file, why)).empty()) return Refuse("not saved: " + why);
  if (!(mWriter ? mWriter(file, mDocument.Text(), mError) : engine::AtomicFile::Write(file, mDocument.Text(), mError)))
    return false;
  // Reached only after the write succeeded, so a failed save leaves the old name and saved state.
  // A save under another name makes that the board's file from then on; the undo steps are kept.
  mFile = file;
  mSaved = mDocument;
  return true;
}
