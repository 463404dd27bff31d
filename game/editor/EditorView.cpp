#include "game/editor/EditorView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Text.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/services/Services.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEventSystem.h"
#include "game/core/Tuning.h"
#include "game/editor/LevelChecks.h"
#include "game/editor/LevelEditor.h"
#include "game/editor/PieceShape.h"
#include "game/editor/SolverJob.h"
#include "game/share/ShareCode.h"
#include "game/play/BoardParts.h"
#include "game/play/DropGame.h"
#include "game/play/LevelLoader.h"
#include "game/ui/CommonButton.h"
#include "game/ui/GameView.h"
#include "game/ui/SafeArea.h"
#include "game/ui/UiFactory.h"
#include "game/util/SpriteManager.h"

using engine::GameObject;
using engine::Vector2;
using Json = LevelEditor::Json;

EditorView* EditorView::Instance = nullptr;

namespace {

// The camera steps back this much while editing: the board keeps its
// middle, the bars above and below it take what it gives up.
constexpr float kZoomOut = 1.36f;
constexpr float kTopBar = 230;  // canvas pixels
constexpr float kBottomBar = 220;
constexpr int kOrderOverlay = Tuning::kOrderShotLine + 10;
constexpr float kNudge = 0.1f;  // an arrow key's step with the grid off
constexpr int kSolveDelayFrames = 30;
// Grips, as shares of the screen's width: drawn this wide, and taken by a
// press within the reach of their middle, about 9 mm across on a phone.
constexpr float kHandleDrawn = 0.05f;
constexpr float kHandleReach = 0.07f;
constexpr float kRotateStandOff = 0.11f;
constexpr float kMinZoom = 0.8f;
constexpr float kMaxZoom = 8;
constexpr float kWheelStep = 1.2f;  // a wheel notch zooms by this much

const engine::Color kSelected{0.2f, 0.9f, 1, 1};
const engine::Color kFaultColor{1, 0.25f, 0.2f, 1};
const engine::Color kWarningColor{1, 0.75f, 0.1f, 1};
const engine::Color kAimColor{0.4f, 1, 0.45f, 0.9f};
const engine::Color kBoxColor{1, 1, 1, 0.8f};
// The bars are opaque: a zoomed board runs on under them.
const engine::Color kBarColor = engine::Color::FromBytes(0x10, 0x14, 0x30, 0xff);
const engine::Color kGripRim{0.02f, 0.06f, 0.12f, 0.95f};
const engine::Color kGripPoint{1, 1, 1, 1};
const engine::Color kGripRotate{1, 0.8f, 0.2f, 1};

// The board sprite that stands for a palette kind.
const char* PaletteSprite(const std::string& rKind) {
  struct Entry {
    const char* Kind;
    const char* Sprite;
  };
  static const Entry entries[] = {
      {"pin", "pin"},
      {"destroy-pin", "pin_destroy"},
      {"reset-pin", "pin_reset"},
      {"speed-pin", "pin_speed"},
      {"multiplier", "mult_box"},
      {"portal", "portal_in"},
      {"star", "star"},
      {"subtract", "sub_box"},
      {"target", "target_box"},
      {"drain", "drain"},
      {"stopper", "stopper"},
      {"wall", "wall"},
      {"slope", "wall_line"},
      {"polygon", "wall"},
      {"edge", "wall_line"},
  };
  for (const Entry& e : entries) {
    if (rKind == e.Kind) return e.Sprite;
  }
  return "pin";
}

engine::Text& Caption(GameObject& rParent, const std::string& rText, float rSize, engine::TextAlign eAlign) {
  auto& text = rParent.AddComponent<engine::Text>(rText, rSize);
  text.SetColor(UiFactory::kWhite);
  text.SetBold(true);
  text.SetOutlineColor(UiFactory::kCaptionOutline);
  text.SetAlign(eAlign);
  return text;
}

CommonButton& Button(GameObject& rParent, const std::string& rName, const char* pStyle, const std::string& rText,
                     Vector2 rAnchor, Vector2 rPosition, Vector2 rSize) {
  GameObject& node = UiFactory::Node(rParent, rName, rAnchor, rPosition, rSize);
  UiFactory::Picture(node, pStyle, true).SetRaycastTarget(true);
  auto& button = node.AddComponent<CommonButton>();
  GameObject& caption = UiFactory::Fill(node, "Caption", 6, 10, 6, 4);
  // A sign alone ("+", "−") is drawn larger than a word.
  const bool sign = rText == "+" || rText == "\u2212";
  Caption(caption, rText, sign ? rSize.y * 0.7f : std::min(rSize.y * 0.34f, 27.0f), engine::TextAlign::Center);
  return button;
}

void SetButtonStyle(CommonButton& rButton, const char* pStyle) {
  auto* image = rButton.GetGameObject().GetComponent<engine::Image>();
  const engine::Sprite* sprite = SpriteManager::Instance().GetSprite("UI", pStyle);
  if (image && sprite) image->SetSprite(sprite);
}

// A refusal without the file and the place in it that lead the loader's words.
std::string Reason(const std::string& rWhy) {
  const size_t colon = rWhy.rfind(": ");
  return colon == std::string::npos ? rWhy : rWhy.substr(colon + 2);
}

// The main number of a piece, which the steppers change.
struct Stepped {
  const char* Key;
  int Min, Max;
};
const Stepped* SteppedFor(const Json& rItem, bool bTarget) {
  static const Stepped multiple{"Multiple", 1, 10}, sub{"SubNumber", 1, 99}, target{"TargetNumber", 0, 999};
  if (bTarget) return &target;
  const std::string kind = rItem.value("kind", "");
  if (kind == "multiplier") return &multiple;
  if (kind == "subtract") return &sub;
  return nullptr;
}

// One line about an item: its kind and what can be set on it.
std::string Describe(const Json& rItem, bool bTarget) {
  if (bTarget) return "target  wants " + rItem.value("TargetNumber", Json(0)).dump();
  std::string text = rItem.value("kind", "?");
  for (const char* key : {"behaviour", "contact", "shape"}) {
    if (rItem.contains(key)) text += " " + rItem[key].get<std::string>();
  }
  if (rItem.contains("Multiple"))
    text += "  x" + rItem["Multiple"].dump() + "  ID " + rItem.value("ID", Json(0)).dump();
  if (rItem.contains("SubNumber")) text += "  -" + rItem["SubNumber"].dump();
  if (rItem.contains("exit")) text += "  exit " + rItem["exit"].dump();
  if (rItem.contains("rotation")) text += "  " + rItem["rotation"].dump() + " deg";
  return text;
}

}  // namespace

// The bars are built here rather than in the header's class, to keep the
// layout in one place.
struct EditorViewBuilder {
  static void Build(EditorView& rView, GameObject& rCanvas, GameObject& rPlayTestCanvas);
};

EditorView& EditorView::Build(engine::Scene& rScene, LevelEditor& rEditor, SolverJob* pSolver) {
  EditorView* view = nullptr;
  rScene.Build([&] {
    GameObject& root = rScene.CreateObject("Editor");
    view = &root.AddComponent<EditorView>();
    view->mEditor = &rEditor;
    view->mSolver = pSolver;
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

void EditorViewBuilder::Build(EditorView& rView, GameObject& rCanvas, GameObject& rPlayTestCanvas) {
  EditorView* view = &rView;
  LevelEditor* editor = rView.mEditor;
  GameObject& panels = UiFactory::Fill(rCanvas, "Panels");
  panels.AddComponent<SafeArea>();  // the bars clear of a notch and the home bar
  rView.mPanels = &panels;

  // The top bar: the tools, the selection's properties, the status line.
  GameObject& top = UiFactory::Node(panels, "Top", {0.5f, 1}, {0, -kTopBar * 0.5f}, {1080, kTopBar});
  auto& topBack = top.AddComponent<engine::Image>();
  topBack.SetColor(kBarColor);
  top.AddComponent<engine::Selectable>();  // a press on the bar never reaches the board
  struct Tool {
    const char* Name;
    const char* Caption;
    const char* Style;
    std::function<void()> Run;
  };
  const Tool tools[] = {
      {"BtnPlay", "Play", UiFactory::kGreen, [view] { view->PlayTest(); }},
      {"BtnWin", "Win", UiFactory::kGreen, [view] { view->PlayWin(); }},
      {"BtnUndo", "Undo", UiFactory::kBlue, [editor] { editor->Undo(); }},
      {"BtnRedo", "Redo", UiFactory::kBlue, [editor] { editor->Redo(); }},
      {"BtnSave", "Save", UiFactory::kOrange, [editor] { editor->Save(); }},
      {"BtnCopy", "Copy", UiFactory::kBlue, [editor] { editor->Duplicate(); }},
      {"BtnDelete", "Delete", UiFactory::kBlue, [editor] { editor->Delete(); }},
      {"BtnTurn", "Turn", UiFactory::kBlue, [editor] { editor->Rotate(15); }},
      {"BtnSnap", "Grid", UiFactory::kGreen, [editor] { editor->SetSnap(!editor->Snap()); }},
      {"BtnMulti", "Multi", UiFactory::kGrey, [view] { view->mMulti = !view->mMulti; }},
  };
  const float toolWidth = 104, toolGap = 2;
  for (size_t i = 0; i < std::size(tools); ++i) {
    const float x = (static_cast<float>(i) - (std::size(tools) - 1) * 0.5f) * (toolWidth + toolGap);
    CommonButton& button =
        Button(top, tools[i].Name, tools[i].Style, tools[i].Caption, {0.5f, 1}, {x, -52}, {toolWidth, 88});
    button.SetSoundName("");
    button.OnClick().Add(view, tools[i].Run);
    if (std::string(tools[i].Name) == "BtnSnap") rView.mSnapButton = &button;
    if (std::string(tools[i].Name) == "BtnMulti") rView.mMultiButton = &button;
  }
  // The properties line with its steppers.
  GameObject& properties = UiFactory::Node(top, "Properties", {0.5f, 1}, {-110, -124}, {840, 44});
  rView.mProperties = &Caption(properties, "", 30, engine::TextAlign::Left);
  rView.mProperties->SetSingleLine(true);
  CommonButton& less = Button(top, "BtnLess", UiFactory::kBlue, "\u2212", {0.5f, 1}, {400, -126}, {80, 56});
  less.SetSoundName("");
  less.OnClick().Add(view, [view] { view->Step(-1); });
  CommonButton& more = Button(top, "BtnMore", UiFactory::kBlue, "+", {0.5f, 1}, {484, -126}, {80, 56});
  more.SetSoundName("");
  more.OnClick().Add(view, [view] { view->Step(1); });
  // The status line, and the solver's progress under it.
  GameObject& status = UiFactory::Node(top, "Status", {0.5f, 1}, {0, -178}, {1040, 44});
  rView.mStatus = &Caption(status, "", 26, engine::TextAlign::Left);
  rView.mStatus->SetSingleLine(true);  // a long line shrinks rather than covering the progress bar
  GameObject& track = UiFactory::Node(top, "ProgressTrack", {0.5f, 1}, {0, -215}, {1040, 14});
  track.AddComponent<engine::Image>().SetColor({1, 1, 1, 0.15f});
  GameObject& bar = UiFactory::Node(track, "Progress", {0, 0.5f}, {0, 0}, {0, 14});
  bar.GetComponent<engine::RectTransform>()->SetPivot({0, 0.5f});
  rView.mProgress = &bar.AddComponent<engine::Image>();
  rView.mProgress->SetColor(kAimColor);
  rView.mProgress->SetRaycastTarget(false);

  // The bottom bar: the palette. A tap arms a kind for the next press on
  // the board; a drag from it drops the piece where it is let go.
  GameObject& bottom = UiFactory::Node(panels, "Palette", {0.5f, 0}, {0, kBottomBar * 0.5f}, {1080, kBottomBar});
  bottom.AddComponent<engine::Image>().SetColor(kBarColor);
  bottom.AddComponent<engine::Selectable>();
  const auto& kinds = LevelEditor::PaletteKinds();
  const int columns = 8;
  const float cellW = 128, cellH = 100;
  for (size_t i = 0; i < kinds.size(); ++i) {
    const int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    const Vector2 at{(static_cast<float>(column) - (columns - 1) * 0.5f) * (cellW + 4),
                     -6 - cellH * 0.5f - row * (cellH + 6)};
    const std::string kind = kinds[i];
    CommonButton& button = Button(bottom, "Palette_" + kind, UiFactory::kBlue, "", {0.5f, 1}, at, {cellW, cellH});
    button.SetSoundName("");
    GameObject& icon =
        UiFactory::Node(button.GetGameObject(), "Icon", {0.5f, 0.5f}, {0, 12}, {cellW * 0.6f, cellH * 0.42f});
    engine::Image& picture = UiFactory::Picture(icon, PaletteSprite(kind), false, "Board");
    picture.SetPreserveAspect(true);
    // Walls and slopes are drawn in a white material the board tints.
    if (kind == "wall" || kind == "slope" || kind == "polygon" || kind == "edge")
      picture.SetColor(BoardParts::WallTint());
    if (engine::Text* caption = UiFactory::Caption(button.GetGameObject())) {
      caption->SetText(kind);
      caption->SetFontSize(21);
      caption->GetGameObject().GetComponent<engine::RectTransform>()->Stretch(2, 4, 2, cellH - 34);
    }
    button.OnClick().Add(view, [view, kind] {
      const Vector2 at = engine::Input::PointerPosition();
      if (!view->OverPanels(at)) {
        view->mEditor->Place(kind, view->WorldAt(at));  // dragged onto the board
      } else {
        view->Arm(view->mArmed == kind ? "" : kind);
      }
    });
    rView.mPalette.emplace_back(kind, &button);
  }

  // Back to the whole board after a zoom (also F).
  CommonButton& fit = Button(panels, "BtnFit", UiFactory::kBlue, "Fit", {1, 1}, {-84, -kTopBar - 56}, {136, 84});
  fit.SetSoundName("");
  fit.OnClick().Add(view, [view] { view->Fit(); });
  rView.mFitButton = &fit.GetGameObject();
  CommonButton& share =
      Button(panels, "BtnShare", UiFactory::kOrange, "Share", {1, 1}, {-84, -kTopBar - 150}, {136, 84});
  share.SetSoundName("");
  share.OnClick().Add(view, [view] { view->Share(); });

  // In a play-test only this shows, over the game's own panel: in its top
  // row, which keeps to the board as this does, between the retry button
  // and the level's name, where it hides neither the coins nor the board.
  GameObject& hud = UiFactory::Fill(rPlayTestCanvas, "Safe");
  hud.AddComponent<SafeArea>().SetKeepToBoard(true);
  CommonButton& back = Button(hud, "BtnBackToEdit", UiFactory::kOrange, "Edit", {0, 1}, {250, -72}, {144, 100});
  back.SetSoundName("");
  back.OnClick().Add(view, [view] { view->BackToEdit(); });
  rView.mBackButton = &back.GetGameObject();
  rView.mBackButton->SetActive(false);
}

EditorView::~EditorView() {
  if (Instance == this) Instance = nullptr;
}

void EditorView::Awake() { Instance = this; }

void EditorView::Arm(const std::string& rKind) {
  mArmed = rKind;
  for (auto& [kind, button] : mPalette) SetButtonStyle(*button, kind == mArmed ? UiFactory::kGreen : UiFactory::kBlue);
}

Vector2 EditorView::WorldAt(Vector2 rScreen) const {
  engine::Camera* camera = engine::Camera::Main();
  return camera ? camera->ScreenToWorldPoint({rScreen.x, rScreen.y, 0}).XY() : rScreen;
}

Vector2 EditorView::ScreenAt(Vector2 rWorld) const {
  engine::Camera* camera = engine::Camera::Main();
  return camera ? camera->WorldToScreenPoint({rWorld.x, rWorld.y, 0}).XY() : rWorld;
}

float EditorView::PixelsPerUnit() const {
  engine::Camera* camera = engine::Camera::Main();
  return camera ? static_cast<float>(engine::Screen::Height()) / (2 * camera->OrthographicSize()) : 1;
}

void EditorView::ApplyView() {
  engine::Camera* camera = engine::Camera::Main();
  if (!camera || mCameraSize <= 0) return;
  const float size = mCameraSize * kZoomOut;
  camera->SetOrthographicSize(size / mZoom);
  // The view never leaves the board wholly: its middle stays on the board's view at fit.
  const float width = size * static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
  mPan = {std::clamp(mPan.x, -width, width), std::clamp(mPan.y, -size, size)};
  camera->GetTransform().SetPosition(mCameraHome + engine::Vector3{mPan.x, mPan.y, 0});
}

void EditorView::ZoomAt(float rFactor, Vector2 rScreen) {
  if (!(rFactor > 0)) return;
  const Vector2 before = WorldAt(rScreen);
  mZoom = std::clamp(mZoom * rFactor, kMinZoom, kMaxZoom);
  ApplyView();
  // The point under the pointer stays under it.
  const Vector2 after = WorldAt(rScreen);
  mPan = mPan + (before - after);
  ApplyView();
}

void EditorView::PanBy(Vector2 rScreen) {
  mPan = mPan - rScreen / PixelsPerUnit();
  ApplyView();
}

void EditorView::Fit() {
  mZoom = 1;
  mPan = {};
  ApplyView();
}

bool EditorView::OverPanels(Vector2 rScreen) const {
  engine::Selectable* control = engine::UIEventSystem::ControlAt(GetGameObject().GetScene(), rScreen);
  return control != nullptr;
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

void EditorView::Update() {
  DropGame* game = DropGame::Instance;
  if (!mEditing && !mTesting) {
    // Start-up first: the game loads its level, then the editor takes the board.
    if (game && game->CurLevel) EnterEditing();
    return;
  }
  if (mTesting) {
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
    return;
  }
  HandleKeys();
  // The rotate and radius grips stand a finger's width off their piece at every zoom.
  mEditor->SetStandOff(kRotateStandOff * static_cast<float>(engine::Screen::Width()) / PixelsPerUnit());
  if (!HandleView()) HandlePointer();
  Refresh();
}

void EditorView::HandleKeys() {
  for (const engine::KeyEvent& key : engine::Input::FrameKeys()) {
    const std::string& k = key.Key;
    if (key.Ctrl && k == "Z") {
      key.Shift ? mEditor->Redo() : mEditor->Undo();
    } else if (key.Ctrl && k == "Y") {
      mEditor->Redo();
    } else if (key.Ctrl && k == "S") {
      mEditor->Save();
    } else if (key.Ctrl && k == "D") {
      mEditor->Duplicate();
    } else if (key.Ctrl && k == "A") {
      mEditor->SelectAll();
    } else if (k == "Delete" || k == "Backspace") {
      mEditor->Delete();
    } else if (k == "Escape") {
      mEditor->ClearSelection();
      Arm("");
    } else if (k == "R") {
      mEditor->Rotate(key.Shift ? -15 : 15);
    } else if (k == "F") {
      Fit();
    } else if (k == "=" || k == "-" || k == "Keypad +" || k == "Keypad -") {
      // Zoom keys, about the middle of the screen.
      const bool in = k == "=" || k == "Keypad +";
      ZoomAt(in ? kWheelStep : 1 / kWheelStep, {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f});
    } else if (k == "G") {
      mEditor->SetSnap(!mEditor->Snap());
    } else if (k == "P" || k == "F5") {
      PlayTest();
    } else if (k == "W") {
      PlayWin();
    } else if (k == "Left" || k == "Right" || k == "Up" || k == "Down") {
      const float step = (mEditor->Snap() ? mEditor->GridSize() : kNudge) * (key.Shift ? 10 : 1);
      const Vector2 by = k == "Left"    ? Vector2{-step, 0}
                         : k == "Right" ? Vector2{step, 0}
                         : k == "Up"    ? Vector2{0, step}
                                        : Vector2{0, -step};
      mEditor->Move(by);
    }
  }
}

std::vector<LevelEditor::Handle> EditorView::VisibleHandles() const {
  std::vector<LevelEditor::Handle> handles = mEditor->Handles();
  // An edge grip needs room between the corners beside it.
  auto place = [&](const char* pName) {
    for (const auto& h : handles) {
      if (h.Name == pName) return h.At;
    }
    return Vector2{};
  };
  const float room = 2.2f * kHandleDrawn * static_cast<float>(engine::Screen::Width()) / PixelsPerUnit();
  const float wide = (place("ne") - place("nw")).Magnitude(), high = (place("ne") - place("se")).Magnitude();
  // Grips on opposite sides need room between them: a thin box keeps the
  // ends of its length, one small both ways a corner. Zooming in gives the rest.
  const bool corners = wide >= room && high >= room;
  std::erase_if(handles, [&](const LevelEditor::Handle& h) {
    if (h.Name == "rotate" || h.Name == "radius" || h.Name[0] == 'p') return false;
    if (h.Name.size() == 2) return !corners && !(wide < room && high < room && h.Name == "ne");
    return h.Name == "n" || h.Name == "s" ? high < room : wide < room;
  });
  return handles;
}

bool EditorView::HandleAt(Vector2 rWorld, float rReachPixels, std::string& rName) const {
  float best = rReachPixels / PixelsPerUnit();
  bool found = false;
  for (const LevelEditor::Handle& h : VisibleHandles()) {
    const float distance = (h.At - rWorld).Magnitude();
    if (distance <= best) {
      best = distance;
      rName = h.Name;
      found = true;
    }
  }
  return found;
}

bool EditorView::HandleView() {
  using engine::Input;
  const Vector2 screen = Input::PointerPosition();
  if (Input::WheelNotches() != 0 && !OverPanels(Input::WheelPosition())) {
    ZoomAt(std::pow(kWheelStep, Input::WheelNotches()), Input::WheelPosition());
  }
  // Two fingers: the board follows their middle and their spread. The first
  // finger's edit under way is dropped, the board as it was.
  const auto& fingers = Input::Fingers();
  if (fingers.size() >= 2) {
    if (mGesture != Gesture::Pinch) {
      mEditor->CancelDrag();
      // Nor does the first finger's press pick anything.
      if (mPressSelection) mEditor->SelectItems(*mPressSelection);
      mPressSelection.reset();
      mGesture = Gesture::Pinch;
      mPinchDistance = 0;
    }
    const Vector2 a = fingers[0].Position, b = fingers[1].Position;
    const Vector2 centre = (a + b) * 0.5f;
    const float distance = (a - b).Magnitude();
    if (mPinchDistance > 0 && distance > 0) {
      PanBy(centre - mPinchCentre);
      ZoomAt(distance / mPinchDistance, centre);
    }
    mPinchCentre = centre;
    mPinchDistance = distance;
    return true;
  }
  if (mGesture == Gesture::Pinch) {
    // One finger left of a pinch does not edit until it lifts.
    mPinchDistance = 0;
    if (!Input::PointerHeld()) mGesture = Gesture::None;
    return true;
  }
  // The middle button, or the main one with Space held, drags the view.
  const bool pressed = Input::ButtonDown(2) || (Input::PointerDown() && Input::KeyHeld("Space"));
  if (pressed && mGesture == Gesture::None && !OverPanels(screen)) {
    mGesture = Gesture::Pan;
    mPanLast = screen;
    return true;
  }
  if (mGesture == Gesture::Pan) {
    PanBy(screen - mPanLast);
    mPanLast = screen;
    if (!Input::ButtonHeld(2) && !Input::PointerHeld()) mGesture = Gesture::None;
    return true;
  }
  return false;
}

void EditorView::HandlePointer() {
  using engine::Input;
  const Vector2 screen = Input::PointerPosition();
  mPointerWorld = WorldAt(screen);
  const bool add = mMulti || Input::ModifierHeld();
  const bool pressed = Input::PointerDown() && !engine::UIEventSystem::PressedControl(0) && !OverPanels(screen);
  if (!Input::PointerHeld() && !pressed) mPressSelection.reset();
  if (pressed) {
    mPressWorld = mPointerWorld;
    mPressSelection = mEditor->Selection();
  }
  // An armed piece goes down where the press lifts: a second finger may yet
  // land and make this a pinch, which places nothing.
  if (pressed && !mArmed.empty()) mGesture = Gesture::Place;
  if (mGesture == Gesture::Place) {
    if (!Input::PointerUp()) return;
    mGesture = Gesture::None;
    // Let go over the bars: nothing placed, the kind still armed.
    if (mArmed.empty() || OverPanels(screen)) return;
    // One piece a tap; with Shift or Ctrl held the kind stays armed for more.
    mEditor->Place(mArmed, mPointerWorld);
    if (!add) Arm("");
    return;
  }
  if (pressed) {
    const float width = static_cast<float>(engine::Screen::Width());
    auto grip = [&](float rReach) {
      if (add || !HandleAt(mPointerWorld, rReach, mHandle)) return false;
      mRefused.clear();
      mEditor->BeginDrag();
      mGesture = Gesture::Handle;
      return true;
    };
    // A press on a grip's dot takes the grip; near one, the piece under it
    // comes first, so that a small piece can still be dragged whole.
    if (grip(kHandleDrawn * width * 0.6f)) return;
    int item = 0;
    // A portal's exit is a handle of its own, picked before what lies under it.
    const float exitReach = 0.45f / mZoom;
    if (!add && mEditor->ExitAt(mPointerWorld, exitReach, mExitPiece)) {
      mEditor->SelectItems({mExitPiece});
      mEditor->BeginDrag();
      mGesture = Gesture::Exit;
      return;
    }
    Vector2 low, high;
    const bool inGroup = !add && mEditor->Selection().size() > 1 && mEditor->SelectionBounds(low, high) &&
                         mPointerWorld.x >= low.x && mPointerWorld.x <= high.x && mPointerWorld.y >= low.y &&
                         mPointerWorld.y <= high.y;
    const bool onItem = mEditor->ItemAt(mPointerWorld, item);
    if (!onItem && grip(kHandleReach * width)) return;
    if (inGroup) {
      // Inside a multi-selection's box the lot moves.
      mGesture = Gesture::Drag;
      mEditor->BeginDrag();
    } else if (onItem) {
      if (add) {
        mEditor->SelectAt(mPointerWorld, true);
      } else if (!mEditor->IsSelected(item)) {
        mEditor->SelectAt(mPointerWorld);
      }
      mGesture = mEditor->IsSelected(item) ? Gesture::Drag : Gesture::None;
      if (mGesture == Gesture::Drag) mEditor->BeginDrag();
    } else {
      mGesture = Gesture::Box;
    }
    return;
  }
  if (mGesture == Gesture::Drag && (Input::PointerHeld() || Input::PointerUp())) {
    const Vector2 by = mPointerWorld - mPressWorld;
    if (by.Magnitude() > 0.02f) mEditor->DragBy(by);
    if (Input::PointerUp()) {
      mEditor->EndDrag();
      mGesture = Gesture::None;
    }
  } else if (mGesture == Gesture::Handle && (Input::PointerHeld() || Input::PointerUp())) {
    if ((mPointerWorld - mPressWorld).Magnitude() > 0) {
      const bool ok = mEditor->DragHandle(mHandle, mPointerWorld - mPressWorld);
      // The refusal is shown where the grip is; the board keeps its last good shape.
      mRefused = ok ? "" : mEditor->LastError();
    }
    if (Input::PointerUp()) {
      mEditor->EndDrag();
      mGesture = Gesture::None;
    }
  } else if (mGesture == Gesture::Exit && (Input::PointerHeld() || Input::PointerUp())) {
    if ((mPointerWorld - mPressWorld).Magnitude() > 0.02f) mEditor->DragExit(mExitPiece, mPointerWorld);
    if (Input::PointerUp()) {
      mEditor->EndDrag();
      mGesture = Gesture::None;
    }
  } else if (mGesture == Gesture::Box && Input::PointerUp()) {
    if ((mPointerWorld - mPressWorld).Magnitude() < 0.1f) {
      if (!add) mEditor->ClearSelection();
    } else {
      mEditor->SelectBox(mPressWorld, mPointerWorld, add);
    }
    mGesture = Gesture::None;
  }
}

void EditorView::Step(int nDirection) {
  const auto& selection = mEditor->Selection();
  if (selection.empty()) {
    const int balls = mEditor->Document().Root().value("BallCount", 1) + nDirection;
    mEditor->SetLevel("BallCount", std::clamp(balls, 1, Tuning::kMaxBallCount));
    return;
  }
  const int item = selection.front();
  const Json& json = item == LevelEditor::kTarget ? mEditor->Document().Root().value("Target", Json::object())
                                                  : mEditor->Document().Pieces()[static_cast<size_t>(item)];
  if (const Stepped* stepped = SteppedFor(json, item == LevelEditor::kTarget)) {
    const int value = json.value(stepped->Key, 0) + nDirection;
    mEditor->SetProperty(stepped->Key, std::clamp(value, stepped->Min, stepped->Max));
  } else if (json.value("kind", "") == "pin") {
    // A pin steps through its behaviours.
    static const char* const behaviours[] = {"plain", "destroy", "reset"};
    const std::string now = json.value("behaviour", "plain");
    int index = 0;
    for (int i = 0; i < 3; ++i) index = now == behaviours[i] ? i : index;
    mEditor->SetProperty("behaviour", behaviours[(index + 3 + nDirection) % 3]);
  } else {
    mEditor->Resize(nDirection > 0 ? 1.1f : 1 / 1.1f);
  }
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

engine::LineRenderer& EditorView::Outline(size_t nIndex) {
  while (mOutlines.size() <= nIndex) {
    GameObject& object = mOverlay->CreateChild("Outline");
    auto& line = object.AddComponent<engine::LineRenderer>();
    line.SetUseWorldSpace(true);
    line.SetWidth(0.11f);
    line.SetSortingOrder(kOrderOverlay);
    mOutlines.push_back(&line);
  }
  engine::LineRenderer& line = *mOutlines[nIndex];
  line.GetGameObject().SetActive(true);
  // As wide on the screen at every zoom.
  line.SetWidth(0.11f / mZoom);
  line.SetSortingOrder(kOrderOverlay);
  return line;
}

namespace {

// Dots round a shape, about every rSpacing world units.
void Trace(engine::LineRenderer& rLine, const PieceShape& rShape, float rGrow, engine::Color rColor) {
  std::vector<Vector2> points;
  const float kSpacing = rLine.Width() * 1.45f;
  if (rShape.Kind == PieceShape::Form::Circle) {
    const float radius = rShape.Radius + rGrow;
    const int count = std::max(8, static_cast<int>(6.2832f * radius / kSpacing));
    for (int i = 0; i < count; ++i) {
      const float a = 6.2832f * static_cast<float>(i) / static_cast<float>(count);
      points.push_back(rShape.Centre + Vector2{std::cos(a), std::sin(a)} * radius);
    }
  } else {
    std::vector<Vector2> corners = rShape.Points;
    if (rShape.Kind == PieceShape::Form::Polygon && !corners.empty()) corners.push_back(corners.front());
    for (size_t i = 1; i < corners.size(); ++i) {
      const Vector2 step = corners[i] - corners[i - 1];
      const int count = std::max(1, static_cast<int>(step.Magnitude() / kSpacing));
      for (int k = 0; k < count; ++k) points.push_back(corners[i - 1] + step * (static_cast<float>(k) / count));
    }
    if (!corners.empty()) points.push_back(corners.back());
  }
  rLine.SetPositionCount(points.size());
  for (size_t i = 0; i < points.size(); ++i) rLine.SetPosition(i, {points[i].x, points[i].y, 0});
  rLine.SetColor(rColor);
}

PieceShape Ring(Vector2 rCentre, float rRadius) {
  PieceShape ring;
  ring.Kind = PieceShape::Form::Circle;
  ring.Centre = rCentre;
  ring.Radius = rRadius;
  return ring;
}

}  // namespace

void EditorView::Note(Vector2 rAt, const std::string& rText, float rSize, engine::Color rColor) {
  GameObject& label = mOverlay->CreateChild("Note");
  label.GetTransform().SetPosition({rAt.x, rAt.y, 0});
  auto& text = label.AddComponent<engine::Text>(rText, rSize);
  text.SetColor(rColor);
  text.SetBold(true);
  text.SetOutlineColor({0, 0, 0, 0.8f});
  text.SetSortingOrder(kOrderOverlay + 1);
  mMarks.push_back(&label);
}

void EditorView::DrawOverlay() {
  for (GameObject* mark : mMarks) engine::GameObject::Destroy(*mark);
  mMarks.clear();
  size_t used = 0;
  const Json& pieces = mEditor->Document().Pieces();
  auto shapeOf = [&](int nItem) {
    return nItem == LevelEditor::kTarget ? PieceShape::OfTarget(mEditor->Document().Root().value("Target", Json()))
                                         : PieceShape::Of(pieces[static_cast<size_t>(nItem)]);
  };
  const float z = 1 / mZoom;  // marks keep their size on the screen
  for (int item : mEditor->Selection()) {
    Trace(Outline(used++), shapeOf(item), 0.08f * z, kSelected);
    // A selected portal shows where it leads: a ring on its exit (a handle
    // to drag) and dots from the entry to it.
    if (item == LevelEditor::kTarget || !pieces[static_cast<size_t>(item)].contains("exit")) continue;
    const Vector2 entry = shapeOf(item).Centre;
    const Vector2 exit = PieceShape::ReadPoint(pieces[static_cast<size_t>(item)]["exit"]);
    Trace(Outline(used++), Ring(exit, 0.45f * z), 0, kSelected);
    PieceShape link;
    link.Kind = PieceShape::Form::Polyline;
    link.Points = {entry, exit};
    Trace(Outline(used++), link, 0, {kSelected.r, kSelected.g, kSelected.b, 0.5f});
  }
  // A mark with a line of text where something is wrong.
  auto mark = [&](Vector2 rAt, const std::string& rText, engine::Color rColor) {
    Trace(Outline(used++), Ring(rAt, 0.35f * z), 0, rColor);
    Note({std::clamp(rAt.x, -3.0f, 3.0f), rAt.y + 0.55f * z}, rText, 0.32f * z, rColor);
  };
  DrawHandles(used);
  if (mGesture == Gesture::Handle && !mRefused.empty()) {
    mark(mPointerWorld, Reason(mRefused), kFaultColor);
  }
  if (const int fault = mEditor->FaultPiece(); fault >= 0 && fault < static_cast<int>(pieces.size())) {
    Trace(Outline(used++), PieceShape::Of(pieces[static_cast<size_t>(fault)]), 0.12f * z, kFaultColor);
    mark(PieceShape::Of(pieces[static_cast<size_t>(fault)]).Centre,
         mEditor->Fault().substr(mEditor->Fault().find(": ") + 2), kFaultColor);
  }
  // A fault first: the warnings of a board the game refuses are noise.
  if (mEditor->Fault().empty()) {
    for (const LevelWarning& w : LevelChecks::Warnings(mEditor->Document())) mark(w.At, w.Text, kWarningColor);
  }
  if (mSolver) {
    const SolverJob::Verdict verdict = mSolver->Current();
    for (const SolverJob::Finding& f : verdict.Findings) mark(f.At, f.Text, kFaultColor);
    // The winning aims: each shot's first flight from the spawn point, as
    // the aiming line shows it, numbered at its end (shots on one aim share
    // a line: "1 4").
    if (DropGame::Instance && DropGame::Instance->SpawnPoint && verdict.Done && verdict.Won) {
      const Vector2 spawn = DropGame::Instance->SpawnPoint->Position().XY();
      std::vector<std::pair<double, std::string>> lines;
      for (size_t i = 0; i < verdict.Aims.size(); ++i) {
        auto same = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.first == verdict.Aims[i]; });
        if (same != lines.end()) {
          same->second += " " + std::to_string(i + 1);
        } else {
          lines.emplace_back(verdict.Aims[i], std::to_string(i + 1));
        }
      }
      constexpr size_t kDots = 16;
      constexpr float kFlight = 0.55f;  // seconds of flight drawn
      for (const auto& [aim, numbers] : lines) {
        const float radians = static_cast<float>(aim) * 3.14159265f / 180.0f;
        const Vector2 velocity = Vector2{std::sin(radians), -std::cos(radians)} * Tuning::kShotVelocity;
        auto at = [&](float t) { return spawn + velocity * t + Tuning::kGravity * (0.5f * t * t); };
        engine::LineRenderer& ray = Outline(used++);
        ray.SetPositionCount(kDots);
        for (size_t k = 0; k < kDots; ++k) {
          const Vector2 p = at(kFlight * static_cast<float>(k + 1) / kDots);
          ray.SetPosition(k, {p.x, p.y, 0});
        }
        ray.SetColor(kAimColor);
        Note(at(kFlight * 1.12f), numbers, 0.4f * z, kAimColor);
      }
    }
  }
  // The selection box being dragged out.
  if (mGesture == Gesture::Box) {
    PieceShape box;
    box.Kind = PieceShape::Form::Polygon;
    box.Points = {mPressWorld, {mPointerWorld.x, mPressWorld.y}, mPointerWorld, {mPressWorld.x, mPointerWorld.y}};
    Trace(Outline(used++), box, 0, kBoxColor);
  }
  for (size_t i = used; i < mOutlines.size(); ++i) mOutlines[i]->GetGameObject().SetActive(false);
}

void EditorView::DrawHandles(size_t& rUsed) {
  const std::vector<LevelEditor::Handle> handles = VisibleHandles();
  if (handles.empty()) return;
  // Several items: the box their grips stand on, a little out from them.
  if (mEditor->Selection().size() > 1) {
    PieceShape box;
    box.Kind = PieceShape::Form::Polygon;
    for (const LevelEditor::Handle& h : mEditor->Handles()) {
      if (h.Name.size() == 2) box.Points.push_back(h.At);  // ne nw se sw
    }
    if (box.Points.size() == 4) {
      std::swap(box.Points[2], box.Points[3]);  // round the box: ne nw sw se
      Trace(Outline(rUsed++), box, 0, {kSelected.r, kSelected.g, kSelected.b, 0.6f});
    }
  }
  const float drawn = kHandleDrawn * static_cast<float>(engine::Screen::Width()) / PixelsPerUnit();
  for (const LevelEditor::Handle& h : handles) {
    const bool rotate = h.Name == "rotate", point = h.Name[0] == 'p';
    if ((h.At - h.Base).Magnitude() > 0) {
      PieceShape stem;
      stem.Kind = PieceShape::Form::Polyline;
      stem.Points = {h.Base, h.At};
      Trace(Outline(rUsed++), stem, 0, rotate ? kGripRotate : kSelected);
    }
    // A dark rim under a bright dot reads on every board colour.
    for (int layer = 0; layer < 2; ++layer) {
      engine::LineRenderer& dot = Outline(rUsed++);
      dot.SetPositionCount(1);
      dot.SetPosition(0, {h.At.x, h.At.y, 0});
      dot.SetWidth(layer == 0 ? drawn : drawn * 0.7f);
      dot.SetColor(layer == 0 ? kGripRim : rotate ? kGripRotate : point ? kGripPoint : kSelected);
      dot.SetSortingOrder(kOrderOverlay + 2 + layer);
    }
  }
}

void EditorView::Share() {
  nlohmann::json level = nlohmann::json::parse(mEditor->Document().Text(), nullptr, false);
  if (level.is_object()) level.erase("$schema");
  // The solver's winning aims, at its own timing, are the board's proof; the
  // receiver replays them, so a verdict of an older board only goes unproven.
  std::vector<ShareCode::Shot> proof;
  if (mSolver) {
    const SolverJob::Verdict verdict = mSolver->Current();
    if (verdict.Done && !verdict.Running && verdict.Won) {
      for (double aim : verdict.Aims) proof.push_back({aim, 0});
    }
  }
  std::string why = "not a level";
  const std::string code = level.is_object() ? ShareCode::Encode(level, proof, why) : std::string();
  if (code.empty()) {
    mShareNote = "no share code: " + Reason(why);
    return;
  }
  engine::Services::Device().SetClipboardText(code);
  mShareNote = "share code copied (" + std::to_string(code.size()) + " characters" +
               (proof.empty() ? ", no proof: solve first)" : ", with the solver's win)");
}

std::string EditorView::StatusText() const {
  std::string file = mEditor->File().empty() ? "new board" : mEditor->File();
  file = file.substr(file.find_last_of('/') + 1);
  std::string text = file + (mEditor->Dirty() ? " *" : "") + "   grid " + (mEditor->Snap() ? "on" : "off");
  if (mZoom != 1) {
    char zoom[32];
    std::snprintf(zoom, sizeof zoom, "   zoom %.0f%%", mZoom * 100);
    text += zoom;
  }
  if (!mShareNote.empty()) text += "   " + mShareNote;
  if (!mEditor->Fault().empty()) return text + "   FAULT " + mEditor->Fault().substr(mEditor->Fault().find(": ") + 2);
  if (!mEditor->LastError().empty()) text += "   (" + Reason(mEditor->LastError()) + ")";
  if (!mSolver) return text;
  const SolverJob::Verdict v = mSolver->Current();
  char line[200];
  if (!v.Error.empty()) {
    std::snprintf(line, sizeof line, "   solver: %s", v.Error.c_str());
  } else if (v.Running) {
    std::snprintf(line, sizeof line, "   solving %d%%", static_cast<int>(v.Progress * 100));
  } else if (!v.Done) {
    return text;
  } else if (v.Won) {
    std::string aims;
    for (double a : v.Aims) {
      char one[16];
      std::snprintf(one, sizeof one, " %g", a);
      aims += one;
    }
    std::snprintf(line, sizeof line, "   wins %.0f%% of random aims; won by%s, %d of %d stars%s", v.WinShare * 100,
                  aims.c_str(), v.Stars, v.StarPieces, v.Stars >= 3 ? "" : " (no three-star win found)");
  } else {
    std::snprintf(line, sizeof line, "   NOT WON by any aims tried");
  }
  return text + line;
}

void EditorView::UpdatePanels() {
  mStatus->SetText(StatusText());
  const auto& selection = mEditor->Selection();
  std::string properties;
  if (selection.empty()) {
    properties = "level  balls " + mEditor->Document().Root().value("BallCount", Json(0)).dump() + "   " +
                 std::to_string(mEditor->Document().PieceCount()) + " pieces";
  } else if (selection.size() > 1) {
    properties = std::to_string(selection.size()) + " selected";
  } else {
    const int item = selection.front();
    properties = Describe(item == LevelEditor::kTarget ? mEditor->Document().Root().value("Target", Json::object())
                                                       : mEditor->Document().Pieces()[static_cast<size_t>(item)],
                          item == LevelEditor::kTarget);
  }
  if (!mArmed.empty()) properties = "placing " + mArmed + " (tap the board)";
  mProperties->SetText(properties);
  const float progress = mSolver ? static_cast<float>(mSolver->Current().Progress) : 0;
  mProgress->GetGameObject().GetComponent<engine::RectTransform>()->SetSizeDelta({1040 * progress, 14});
  SetButtonStyle(*mSnapButton, mEditor->Snap() ? UiFactory::kGreen : UiFactory::kGrey);
  SetButtonStyle(*mMultiButton, mMulti ? UiFactory::kGreen : UiFactory::kGrey);
  const bool fitted = mZoom == 1 && mPan.x == 0 && mPan.y == 0;
  if (mFitButton->ActiveSelf() == fitted) mFitButton->SetActive(!fitted);
}
