#include "game/editor/EditorView.h"

#include <filesystem>
#include <utility>

#include "engine/render/Text.h"
#include "engine/core/Screen.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/editor/EditorViewParts.h"
#include "game/editor/LevelEditor.h"
#include "game/editor/SolverJob.h"
#include "game/play/DropGame.h"
#include "game/ui/CommonButton.h"
#include "game/ui/UiFactory.h"

using engine::GameObject;
using engine::Vector2;
using Json = LevelEditor::Json;
using namespace editorview;

EditorView* EditorView::Instance = nullptr;

EditorView& EditorView::Build(engine::Scene& rScene, LevelEditor& rEditor, SolverJob* pSolver,
                              std::function<void()> rOpenFile) {
  EditorView* view = nullptr;
  rScene.Build([&] {
    GameObject& root = rScene.CreateObject("Editor");
    view = &root.AddComponent<EditorView>();
    view->mEditor = &rEditor;
    view->mSolver = pSolver;
    view->mOpenFile = std::move(rOpenFile);
    view->mBoard = &root.CreateChild("Board");
    view->mOverlay = &root.CreateChild("Overlay");
    auto makeCanvas = [&rScene](const char* pName) -> GameObject& {
      GameObject& canvas = rScene.CreateObject(pName);
      canvas.AddComponent<engine::RectTransform>().Stretch();
      canvas.AddComponent<engine::Canvas>().SetSortingOrder(50);
      canvas.AddComponent<engine::CanvasScaler>().SetReferenceResolution(Tuning::kCanvasReference);
      return canvas;
    };
    GameObject& canvas = makeCanvas("EditorCanvas");
    // A play-test's button joins the game's panel, so it is scaled as that is.
    GameObject& playTest = makeCanvas("PlayTestCanvas");
    const GameObject* game = rScene.Find("Canvas");
    if (const auto* scaler = game ? game->GetComponent<engine::CanvasScaler>() : nullptr)
      playTest.GetComponent<engine::CanvasScaler>()->SetMatchWidthOrHeight(scaler->MatchWidthOrHeight());
    EditorViewBuilder::Build(*view, canvas, playTest);
  });
  return *view;
}

EditorView::~EditorView() {
  if (Instance == this) Instance = nullptr;
  if (!mShareFolder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(mShareFolder, ignored);
  }
}

void EditorView::Awake() { Instance = this; }

void EditorView::Arm(const std::string& rKind) {
  mArmed = rKind;
  for (auto& [kind, button] : mPalette) SetButtonStyle(*button, kind == mArmed ? UiFactory::kGreen : UiFactory::kBlue);
}

void EditorView::EnterEditing() {
  DropGame* game = DropGame::Instance;
  if (game) {
    game->UnloadLevel();
    game->LevelSource = nullptr;
  }
  // The game's screens (the panel, the ball icons) are put away while editing.
  if (GameObject* canvas = GetGameObject().GetScene().Find("Canvas")) canvas->SetActive(false);
  if (engine::Camera* camera = engine::Camera::Main()) {
    if (mCameraSize <= 0) {
      mCameraSize = camera->OrthographicSize();
      mCameraHome = camera->GetTransform().Position();
    }
  }
  // Back from a play-test the view is as the designer left it.
  ApplyView();
  mPanels->SetActive(true);
  mBackButton->SetActive(false);
  mEditing = true;
  mTesting = false;
  mShownRevision = 0;
  mShownSolver = ~0ull;
}

void EditorView::Update() {
  DropGame* game = DropGame::Instance;
  if (!mEditing && !mTesting) {
    // Start-up first: the game loads its level, then the editor takes the board.
    if (game && game->CurLevel) EnterEditing();
    return;
  }
  if (mTesting) {
    UpdatePlayTest();
    return;
  }
  HandleKeys();
  // The rotate and radius grips stand a finger's width off their piece at every zoom.
  mEditor->SetStandOff(kRotateStandOff * static_cast<float>(engine::Screen::Width()) / PixelsPerUnit());
  if (!HandleView()) HandlePointer();
  Refresh();
}

void EditorView::Refresh() {
  bool redraw = false;
  if (mEditor->Revision() != mShownRevision) {
    mShownRevision = mEditor->Revision();
    RebuildBoard();
    // The verdict of the board as it was is no longer true; a new run waits
    // until the board has held still a moment (not a run per frame of a drag).
    if (mAutoSolve && mSolver) {
      mSolver->Cancel();
      mSolveCountdown = kSolveDelayFrames;
    }
    redraw = true;
  }
  if (mSolveCountdown > 0 && mGesture == Gesture::None && --mSolveCountdown == 0) Solve();
  const uint64_t solver = mSolver ? mSolver->Generation() : 0;
  // The marks are remade only when what they show changed.
  if (redraw || solver != mShownSolver || mEditor->Selection() != mShownSelection || mGesture == Gesture::Box ||
      mGesture != mShownGesture || mZoom != mShownZoom || mPan.x != mShownPan.x || mPan.y != mShownPan.y) {
    mShownZoom = mZoom;
    mShownPan = mPan;
    mShownSolver = solver;
    mShownSelection = mEditor->Selection();
    mShownGesture = mGesture;
    DrawOverlay();
  }
  UpdatePanels();
}

void EditorView::Solve() {
  if (mSolver && mEditor->Fault().empty()) {
    mSolver->Start(mEditor->Document().Text(), mEditor->LevelNumber() > 0 ? mEditor->LevelNumber() : 1);
  }
}

void EditorView::RebuildBoard() {
  if (mPreview) engine::GameObject::Destroy(*mPreview);
  mPreview = nullptr;
  // A board with a faulty piece shows the rest of it, the fault marked at
  // the piece; a fault elsewhere (the budget, the target) shows no board.
  LevelDocument board = mEditor->Document();
  for (int tries = 0; tries < 100; ++tries) {
    const std::string fault = board.Fault("Level/Edited");
    if (fault.empty()) {
      mPreview = &board.Template("Level/Edited").Instantiate(mBoard);
      return;
    }
    const int piece = LevelDocument::FaultPiece(fault);
    if (piece < 0 || piece >= static_cast<int>(board.PieceCount())) return;
    board.Pieces().erase(static_cast<size_t>(piece));
  }
}
