#pragma once
// The level editor without a screen: a document, a selection and the edits
// a designer makes on them, each one step of an undo history. The window's
// edit mode and the scripted "edit" commands both drive this, so whatever a
// test does to a board is what a click does.
//
// Items are piece indices into the document's "pieces"; kTarget is the
// target box. Points and sizes are world units, angles degrees.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/editor/LevelDocument.h"
#include "game/play/PieceKind.h"

class LevelEditor {
 public:
  using Json = LevelDocument::Json;
  static constexpr int kTarget = -1;
  // Steps kept for undo, and the most text they may hold between them;
  // the oldest go first.
  static constexpr size_t kUndoSteps = 200;
  static constexpr size_t kUndoBytes = 16u << 20;

  LevelEditor();

  // Opening replaces the document and forgets the history. Each refuses
  // while there are unsaved changes unless bDiscard.
  bool New(bool bDiscard = false);
  // Level N from the game's assets.
  bool OpenLevel(int nLevel, bool bDiscard = false);
  bool OpenFile(const std::string& rFile, bool bDiscard = false);
  bool OpenText(const std::string& rText, const std::string& rFile, bool bDiscard = false);

  const LevelDocument& Document() const { return mDocument; }
  // The file saving writes to; "" for a new board.
  const std::string& File() const { return mFile; }
  // Where a new board is saved to.
  void SetFile(std::string rFile) { mFile = std::move(rFile); }
  int LevelNumber() const { return mLevel; }
  // The loader's complaint about the board ("" when it loads) and the piece
  // it names (-1 for none).
  const std::string& Fault() const { return mFault; }
  int FaultPiece() const { return LevelDocument::FaultPiece(mFault); }
  // The board differs from the file it was opened from or last saved to.
  bool Dirty() const { return !(mDocument == mSaved); }
  // The board as it was opened or last saved (empty for a new one).
  const LevelDocument& Saved() const { return mSaved; }
  // A draft the browser kept over a reload: rSaved (a file's text, "" for
  // a board never saved) as what was last saved, and rBoard on it as one
  // undo step; the file and the level number stay.
  bool Restore(const std::string& rBoard, const std::string& rSaved);
  // Restore on a shipped level just opened, for a draft made when the
  // level's text was rBase ("" when not known: rSaved stands for it). When
  // a new build has changed the level since, a draft without unsaved changes
  // is dropped and the new level stays, while one with changes (the
  // designer's work) comes back with LastError saying so until the next edit.
  bool RestoreDraft(const std::string& rBoard, const std::string& rSaved, const std::string& rBase);
  // Counts every change to the board, undo and redo included.
  uint64_t Revision() const { return mRevision; }
  // Why the last refused operation was refused.
  const std::string& LastError() const { return mError; }
  // Records why an operation on the editor was refused; returns false.
  bool Refuse(const std::string& rWhy);

  // Selection.
  const std::vector<int>& Selection() const { return mSelection; }
  bool IsSelected(int nItem) const;
  // The top-most item under a point (the last drawn wins), or none.
  bool ItemAt(engine::Vector2 rPoint, int& rItem) const;
  // Selects the item under the point; bAdd toggles it in the selection.
  // Empty space clears the selection (unless bAdd).
  void SelectAt(engine::Vector2 rPoint, bool bAdd = false);
  // Every piece whose centre lies in the box of the two corners.
  void SelectBox(engine::Vector2 rCorner, engine::Vector2 rOther, bool bAdd = false);
  void SelectItems(std::vector<int> rItems);
  void SelectAll();
  void ClearSelection() { mSelection.clear(); }

  // The grid the edits snap to.
  bool Snap() const { return mSnap; }
  void SetSnap(bool bSnap) { mSnap = bSnap; }
  static constexpr float kMinGrid = 0.01f, kMaxGrid = 5;
  float GridSize() const { return mGrid; }
  // False (LastError) for a size outside kMinGrid to kMaxGrid.
  bool SetGridSize(float rGrid);

  // The palette: every cell of every piece kind's row and the target (no
  // piece: placing it moves the board's one target), in their slots' order.
  struct PaletteEntry {
    std::string Name;
    const PieceKind* Kind;               // none: the target
    const PieceKind::PaletteCell* Cell;  // none: the target
  };
  static const std::vector<PaletteEntry>& Palette();
  static const std::vector<std::string>& PaletteKinds();

  // Edits, each one undo step; false (and LastError) when refused. An edit
  // that would leave a board the loader accepts refused is undone.
  bool Place(const std::string& rKind, engine::Vector2 rAt);
  bool Move(engine::Vector2 rBy);
  // A drag: moves the selection by the whole way from where it started, as
  // one undo step however many times it is called.
  void BeginDrag();
  void DragBy(engine::Vector2 rBy);
  void EndDrag();
  // Leaves a drag with the board as it was when the drag began (a second
  // finger landed: the gesture is a pinch, not an edit).
  void CancelDrag();
  bool Dragging() const { return mDragging; }
  // Within a drag: a portal's exit to a point (snapped), its entry where it is.
  void DragExit(int nPiece, engine::Vector2 rTo);

  // The grips on the selection. A box-shaped piece (a size in the file) has
  // corners "ne" "nw" "se" "sw" and edges "n" "s" "e" "w" in its own turned
  // axes, and "rotate" beyond its top edge; a polygon or polyline has its
  // points "p0", "p1", ... and "rotate"; a pin or a star has "radius" out
  // from its upper right; several items share the grips of their bounding
  // box, a little out from it: its corners scale the lot, its edges stretch
  // it along one axis, "rotate" turns it about the box's middle. Base is
  // where the grip's stem starts (the rotate and radius grips stand off
  // their piece; a group's grips stand off the box's corner or edge),
  // else its own place.
  struct Handle {
    std::string Name;
    engine::Vector2 At;
    engine::Vector2 Base;
  };
  std::vector<Handle> Handles() const;
  // How far the rotate and radius grips stand off the piece, in world units
  // (the window keeps it a finger's width at every zoom).
  void SetStandOff(float rReach) { mStandOff = rReach; }
  // Within a drag: the grip moved by rBy from where it was when the drag
  // began. Refused (LastError) when the board would not load; the board
  // keeps its last accepted shape.
  bool DragHandle(const std::string& rName, engine::Vector2 rBy);
  // The upright box round the selection: {min, max}; false when empty.
  bool SelectionBounds(engine::Vector2& rMin, engine::Vector2& rMax) const;
  // The portal whose exit lies within rReach of a point, or none.
  bool ExitAt(engine::Vector2 rPoint, float rReach, int& rPiece) const;
  bool Rotate(float rDegrees);
  bool Resize(float rFactor);
  bool Delete();
  bool Duplicate();
  // A property of the selected pieces ("Multiple", "ID", "SubNumber",
  // "behaviour", "exit", "radius", ...; the target's "TargetNumber" and
  // "size"). Set on each selected piece that takes it.
  bool SetProperty(const std::string& rKey, const Json& rValue);
  // A setting of the level ("BallCount", "name").
  bool SetLevel(const std::string& rKey, const Json& rValue);

  bool Undo();
  bool Redo();
  size_t UndoCount() const { return mUndo.size(); }
  size_t RedoCount() const { return mRedo.size(); }
  // The text the undo steps hold, as their files would be, and the most
  // they may (kUndoBytes unless set).
  size_t UndoBytes() const { return mUndoBytes; }
  void SetUndoLimit(size_t nBytes) { mUndoLimit = nBytes; }

  // Writes the board (to rFile, or to File()) through a temporary file and
  // a rename, so that a crash leaves the old file or the new, never half of
  // one. Refuses a board the loader refuses.
  bool Save(const std::string& rFile = "");
  // Writes the board, as it is, to a file of its own in rFolder (named for
  // the board's file and the time) when nobody can be asked whether to save
  // it; rKept is that file. The board stays unsaved.
  bool KeepAside(const std::string& rFolder, std::string& rKept);
  // What Save writes with, instead of the temporary file and the rename
  // (the browser, which has no level folder, offers a download); rError
  // says why it did not write.
  using Writer = std::function<bool(const std::string& rFile, const std::string& rText, std::string& rError)>;
  void SetWriter(Writer rWriter) { mWriter = std::move(rWriter); }

  // The centre of an item (a piece's position or its points' middle).
  engine::Vector2 ItemCentre(int nItem) const;

 private:
  struct Snapshot {
    Json Root;
    std::vector<int> Selection;
  };

  void Replace(LevelDocument rDocument, std::string rFile, int nLevel);
  // A kept draft's board and its saved text ("": never saved) read back.
  bool ReadDraft(const std::string& rBoard, const std::string& rSaved, std::optional<LevelDocument>& rBoardDoc,
                 std::optional<LevelDocument>& rSavedDoc);
  // The read draft as the board, on its saved text as what was last saved.
  bool AdoptDraft(LevelDocument rBoard, LevelDocument rSaved, bool bEverSaved);
  bool CanDiscard(bool bDiscard);
  Json* Item(int nItem);
  // Runs an edit as one undo step; rEdit returns false to refuse it.
  template <typename Edit>
  bool Change(Edit rEdit);
  template <typename Edit>
  bool DragStep(Edit rEdit);
  bool HandleEdit(const Handle& rHandle, engine::Vector2 rTo);
  bool ScaleSelection(engine::Vector2 rAnchor, engine::Vector2 rFactor);
  bool TurnSelection(engine::Vector2 rCentre, float rDegrees);
  bool MoveBy(engine::Vector2 rBy);  // inside an edit
  bool Step(std::deque<Snapshot>& rFrom, std::deque<Snapshot>& rTo, const char* pNone);
  static size_t Bytes(const Snapshot& rSnapshot);
  // Keeps a step, dropping the oldest beyond kUndoSteps or kUndoBytes.
  void Remember(std::deque<Snapshot>& rSteps, Snapshot rStep);
  void Changed();
  float SnapValue(float rValue) const;
  void Shift(Json& rItem, engine::Vector2 rBy);

  LevelDocument mDocument;
  LevelDocument mSaved;
  std::string mFile;
  int mLevel = 0;
  std::string mFault;
  std::string mError;
  uint64_t mRevision = 0;
  std::vector<int> mSelection;
  std::deque<Snapshot> mUndo;
  std::deque<Snapshot> mRedo;
  size_t mUndoBytes = 0;
  size_t mRedoBytes = 0;
  size_t mUndoLimit = kUndoBytes;
  uint64_t mUndoKept = 0;  // counts the steps kept, for a drag to fold its own into one
  bool mSnap = true;
  float mGrid = 0.1f;
  bool mDragging = false;
  float mStandOff = 0.8f;
  Snapshot mDragStart;
  Writer mWriter;
};
