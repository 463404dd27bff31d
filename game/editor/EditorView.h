#pragma once
// The editor in the window: the board drawn as it plays (the level's own
// pieces, built from the document), a palette of every piece kind, a tool
// row, the selection's properties with steppers, and the checks' and the
// solver's findings drawn where they occur. Mouse, touch and keys (Ctrl+Z,
// Ctrl+Y, Ctrl+S, Delete, arrows) edit through LevelEditor, so a click does
// what a scripted "edit" line does. The selection's grips are drawn a set
// share of the screen wide at every zoom, and the view zooms and pans by
// moving the main camera alone, so picking and drawing share one mapping.
//
// While editing, the game's own screens are put away and the camera steps
// back so that the bars round the board leave it whole; a play-test brings
// them back and plays the board as it is, and the way back leaves the
// document exactly as it was.
//
// One component in several files, one per concern (EditorViewParts.h lists
// them): the frame and the board shown here, the camera, input, the
// play-test, the overlay and the panels each in a file of their own.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "game/share/QrCode.h"

// The game's page in the browser, a build setting.
#ifndef DROPGAME_PLAY_PAGE_URL
#define DROPGAME_PLAY_PAGE_URL "https://play.dropgame.app/"
#endif
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/editor/LevelEditor.h"

namespace engine {
class GameObject;
class LineRenderer;
class Scene;
class Text;
class Image;
}  // namespace engine
class CommonButton;
class SolverJob;

class EditorView : public engine::Component {
 public:
  static EditorView* Instance;

  // The editor's objects in a scene built by MainScene; rEditor outlives
  // the scene. pSolver (none: no solver) judges the board as it changes.
  // rOpenFile, where there is one, is the Open tool's: a browser's file
  // picker, which may show only from a tap (none: no Open tool, as on the
  // desktop, where a file opens from the command line).
  static EditorView& Build(engine::Scene& rScene, LevelEditor& rEditor, SolverJob* pSolver = nullptr,
                           std::function<void()> rOpenFile = {});

  bool PlayTesting() const { return mTesting; }
  // The board is being edited (the game's first level load is over, and no
  // play-test is under way).
  bool Editing() const { return mEditing && !mTesting; }
  // The solver starts afresh on each change (the window); unset, only on
  // Solve() (scripts, which must not depend on a worker's timing).
  void SetAutoSolve(bool bAuto) { mAutoSolve = bAuto; }
  void Solve();
  void PlayTest();
  // A play-test that shoots the solver's winning aims by itself.
  void PlayWin();
  void BackToEdit();
  // Copies the board's link (its share code, ShareCode) to the clipboard,
  // with the solver's winning aims as its proof when it has won the board,
  // says so on the status line and shows the link as a QR code over the
  // board (a press closes it); a board the loader refuses gets no code.
  void Share();
  void CloseShare();
  static constexpr const char* kPlayPageUrl = DROPGAME_PLAY_PAGE_URL;
  // The address a board's link opens: the game's page, a build setting
  // (-DDROPGAME_PLAY_PAGE_URL='"..."').
  static std::string ShareLink(const std::string& rCode);
  // The QR code shown, for tests; none while the panel is closed.
  const QrCode* SharedQr() const { return mSharePanel && mSharePanel->ActiveSelf() ? &*mShareQr : nullptr; }
  // Arms a palette kind: the next press on the board places it there.
  void Arm(const std::string& rKind);
  const std::string& Armed() const { return mArmed; }
  // What the status line says, for tests and scripts.
  std::string StatusText() const;

  // The view of the board while editing: 1 shows it whole ("fit"), more
  // comes closer. Zooming keeps the board point under rScreen where it is;
  // panning moves the board by rScreen pixels. The palette and tools stay.
  float Zoom() const { return mZoom; }
  void ZoomAt(float rFactor, engine::Vector2 rScreen);
  void PanBy(engine::Vector2 rScreen);
  void Fit();
  // Board to screen and back, exact at every zoom (the camera's own mapping).
  engine::Vector2 WorldAt(engine::Vector2 rScreen) const;
  engine::Vector2 ScreenAt(engine::Vector2 rWorld) const;

  ~EditorView() override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  friend struct EditorViewBuilder;

  void EnterEditing();
  // A frame of a play-test: Play pressed once the board is up, the solver's
  // aims shot, Escape back to editing.
  void UpdatePlayTest();
  void Refresh();
  void RebuildBoard();
  void DrawOverlay();
  void DrawHandles(size_t& rUsed);
  void UpdatePanels();
  void HandleKeys();
  void HandlePointer();
  // Wheel, pinch and pan; true while they hold the pointer.
  bool HandleView();
  void ApplyView();
  float PixelsPerUnit() const;
  // The selection's grips worth showing at this zoom (edge grips of a box
  // too small on screen for them are left out).
  std::vector<LevelEditor::Handle> VisibleHandles() const;
  bool HandleAt(engine::Vector2 rWorld, float rReachPixels, std::string& rName) const;
  void Step(int nDirection);
  void AutoAim();
  bool OverPanels(engine::Vector2 rScreen) const;
  engine::LineRenderer& Outline(size_t nIndex);
  // A line of text on the board, gone at the next redraw.
  void Note(engine::Vector2 rAt, const std::string& rText, float rSize, engine::Color rColor);

  LevelEditor* mEditor = nullptr;
  SolverJob* mSolver = nullptr;
  std::function<void()> mOpenFile;
  engine::GameObject* mBoard = nullptr;       // the document's pieces
  engine::GameObject* mOverlay = nullptr;     // outlines, marks, the solver's aims
  engine::GameObject* mPanels = nullptr;      // the edit bars, hidden in a play-test
  engine::GameObject* mBackButton = nullptr;  // shown in a play-test
  engine::Text* mStatus = nullptr;
  engine::Text* mProperties = nullptr;
  engine::Image* mProgress = nullptr;
  std::vector<engine::LineRenderer*> mOutlines;
  std::vector<engine::GameObject*> mMarks;
  std::vector<std::pair<std::string, CommonButton*>> mPalette;
  CommonButton* mSnapButton = nullptr;
  CommonButton* mMultiButton = nullptr;
  engine::GameObject* mFitButton = nullptr;
  engine::GameObject* mPreview = nullptr;
  uint64_t mShownRevision = 0;
  uint64_t mShownSolver = 0;
  std::vector<int> mShownSelection;
  bool mEditing = false;
  bool mTesting = false;
  bool mAwaitStart = false;
  bool mMulti = false;
  bool mAutoSolve = true;
  int mSolveCountdown = 0;  // frames until the solver starts on the changed board
  float mCameraSize = 0;
  engine::Vector3 mCameraHome;
  float mZoom = 1;
  engine::Vector2 mPan;  // the camera's offset from its home, world units
  float mShownZoom = 0;
  engine::Vector2 mShownPan;
  std::string mArmed;
  std::vector<double> mAutoAims;  // the solver's aims still to shoot in a play-test
  int mAimFrame = 0;
  // A press on the board: dragging the selection, a selection box, or an
  // armed piece waiting for the press to lift.
  // A pan (middle button, Space+drag) or a pinch (two fingers) moves the
  // view; a pinch holds until the first finger lifts.
  enum class Gesture { None, Drag, Box, Exit, Handle, Pan, Pinch, Place };
  Gesture mGesture = Gesture::None;
  Gesture mShownGesture = Gesture::None;
  engine::Vector2 mPressWorld;
  std::optional<std::vector<int>> mPressSelection;  // before the press under way, for a pinch to restore
  int mExitPiece = -1;                              // the portal whose exit is being dragged
  engine::Vector2 mPointerWorld;
  std::string mHandle;     // the grip being dragged
  std::string mRefused;    // why the grip's last step was refused
  std::string mShareNote;  // what the last Share did
  void ShowQr(const std::string& rLink);
  engine::GameObject* mSharePanel = nullptr;
  engine::Image* mShareImage = nullptr;
  engine::Text* mShareText = nullptr;
  std::optional<QrCode> mShareQr;
  engine::Sprite mShareSprite;  // the QR code's image, a file of its own per Share
  std::string mShareFolder;
  int mShares = 0;
  engine::Vector2 mPanLast;      // screen
  engine::Vector2 mPinchCentre;  // screen
  float mPinchDistance = 0;      // 0: the pinch's first frame
};
