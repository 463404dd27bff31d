// The editor view's play-test: the board as it is played by the game's own
// level load, the solver's aims shot for "Win", and the way back.
#include "game/editor/EditorView.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/editor/EditorViewParts.h"
#include "game/editor/SolverJob.h"
#include "game/play/DropGame.h"
#include "game/ui/GameView.h"
#include "game/ui/UiFactory.h"

using engine::GameObject;
using engine::Vector2;
using Json = LevelEditor::Json;
using namespace editorview;

void EditorView::PlayTest() {
  DropGame* game = DropGame::Instance;
  if (!game || mTesting) return;
  if (!mEditor->Fault().empty()) return;
  engine::Template board = mEditor->Document().Template("Level/Edited");
  game->LevelSource = [board](const std::string&) -> std::optional<engine::Template> { return board; };
  if (mPreview) engine::GameObject::Destroy(*mPreview);
  mPreview = nullptr;
  mOverlay->SetActive(false);
  if (GameObject* canvas = GetGameObject().GetScene().Find("Canvas")) canvas->SetActive(true);
  if (engine::Camera* camera = engine::Camera::Main()) {
    camera->SetOrthographicSize(mCameraSize);
    camera->GetTransform().SetPosition(mCameraHome);
  }
  mPanels->SetActive(false);
  mBackButton->SetActive(true);
  game->ReloadLevel(mEditor->LevelNumber() > 0 ? mEditor->LevelNumber() : 1);
  mTesting = true;
  mAwaitStart = true;
}

void EditorView::PlayWin() {
  if (!mSolver) return;
  const SolverJob::Verdict verdict = mSolver->Current();
  if (!verdict.Done || !verdict.Won) return;
  PlayTest();
  mAutoAims.assign(verdict.Aims.begin(), verdict.Aims.end());
  mAimFrame = 0;
}

// The solver's aims, each taken as its trials take them: the ball in hand
// for a moment, then press at the spawn point, drag, release.
void EditorView::AutoAim() {
  DropGame* game = DropGame::Instance;
  if (mAutoAims.empty() || !game || !game->GameEnable || !game->SpawnPoint) return;
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) return;
  const bool inHand = game->DropState == EDropState::Wait && game->LiveBallCount() >= 1 && game->RemainBallCount() >= 1;
  if (mAimFrame == 0 && !inHand) return;
  constexpr int kSettle = 15;
  const Vector2 from = camera->WorldToScreenPoint(game->SpawnPoint->Position()).XY();
  const float radians = static_cast<float>(mAutoAims.front()) * 3.14159265f / 180.0f;
  const Vector2 to = from + Vector2{std::sin(radians), -std::cos(radians)} * 200.0f;
  ++mAimFrame;
  if (mAimFrame == kSettle) engine::Input::PushDown(from);
  if (mAimFrame == kSettle + 1) engine::Input::PushMove(to);
  if (mAimFrame == kSettle + 2) {
    engine::Input::PushUp(to);
    mAutoAims.erase(mAutoAims.begin());
    mAimFrame = 0;
  }
}

void EditorView::BackToEdit() {
  mAutoAims.clear();
  if (!mTesting) return;
  mOverlay->SetActive(true);
  EnterEditing();
}

void EditorView::UpdatePlayTest() {
  DropGame* game = DropGame::Instance;
  if (mAwaitStart && game && game->CurLevel && game->LiveBallCount() > 0 && game->RemainBallCount() > 0) {
    mAwaitStart = false;
    // As the panel's Play does: its cover (and a piece's first-time card
    // on it) goes, or it stays over the board being played.
    if (GameView* view = UiFactory::FindView<GameView>()) {
      view->OnBtnPlay_Clicked();
    } else {
      game->StartGame();
    }
  }
  AutoAim();
  for (const engine::KeyEvent& key : engine::Input::FrameKeys()) {
    if (key.Key == "Escape") BackToEdit();
  }
}
