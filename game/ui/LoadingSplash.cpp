#include "game/ui/LoadingSplash.h"

#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/Text.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/model/LanguageText.h"
#include "game/play/DropGame.h"
#include "game/ui/UiFactory.h"
#include "game/util/SceneSprite.h"

namespace {
constexpr int kLoadingTextId = 40;  // "Loading..."
}  // namespace

engine::GameObject& LoadingSplash::Build(engine::GameObject& rCanvas, engine::Camera* pBoard) {
  engine::GameObject& root = UiFactory::Fill(rCanvas, "LoadingSplash");
  auto& backdrop = root.AddComponent<engine::Image>();
  backdrop.SetRaycastTarget(true);  // nothing under it can be pressed yet
  root.AddComponent<SceneSprite>("Background", "bg_main");
  auto& splash = root.AddComponent<LoadingSplash>();
  splash.Backdrop = &backdrop;
  if (pBoard) {
    splash.mBoard = pBoard;
    splash.mBoardMask = pBoard->CullingMask();
    pBoard->SetCullingMask(0);  // its background colour only, under the splash's opaque backdrop
  }
  auto& fade = root.AddComponent<engine::Animator>();
  fade.SetClip("hide", engine::AnimationClip::FadeOut(kFadeSeconds));
  splash.Fade = &fade;

  // The title card: the game's logo, with its name.
  engine::GameObject& logo = UiFactory::Node(root, "ImgLogo", {0.5f, 0.5f}, {0, 330}, {770, 525});
  UiFactory::Picture(logo, "logo").SetPreserveAspect(true);

  // Under it the starter ball hops over its shadow while the game gets ready.
  engine::GameObject& shadow = UiFactory::Node(root, "Shadow", {0.5f, 0.5f}, {0, -330}, {150, 36});
  auto& shade = shadow.AddComponent<engine::Image>();
  shade.SetColor({0.1f, 0.1f, 0.3f, 0.25f});
  shade.SetRaycastTarget(false);
  shadow.AddComponent<SceneSprite>("Effects", "fx_dot");
  engine::GameObject& ball = UiFactory::Node(root, "Ball", {0.5f, 0.5f}, {0, -220}, {170, 170});
  auto& image = ball.AddComponent<engine::Image>();
  image.SetRaycastTarget(false);
  ball.AddComponent<SceneSprite>("BallSprite", "ball_0");
  auto& hop = ball.AddComponent<engine::Animator>();
  engine::AnimationClip bounce;
  bounce.Loop = true;
  bounce.Tracks = {{engine::AnimationChannel::PositionY, {{0, 0}, {0.32f, 110}, {0.64f, 0}}},
                   {engine::AnimationChannel::Scale, {{0, 0.92f}, {0.06f, 1}, {0.58f, 1}, {0.64f, 0.92f}}}};
  hop.SetClip("hop", bounce);
  hop.SetTrigger("hop");

  engine::GameObject& label = UiFactory::Node(root, "TxLoading", {0.5f, 0.5f}, {0, -460}, {900, 110});
  auto& text = label.AddComponent<engine::Text>("", 64);
  text.SetBold(true);
  text.SetColor(UiFactory::kWhite);
  text.SetOutlineColor(UiFactory::kCaptionOutline);
  label.AddComponent<LanguageText>().nLanguageID = kLoadingTextId;
  return root;
}

// Up until the first level has been made (under the transition's opaque
// cover), then faded out and switched off.
void LoadingSplash::Update() {
  if (mFirstFrame) {
    mFirstFrame = false;
  } else {
    ShowBoard();
  }
  if (!mHiding) {
    // Or until it is known that none will be: the message saying so shows beneath.
    if (!DropGame::Instance || (!DropGame::Instance->CurLevel && !DropGame::Instance->NoLevelLoads())) return;
    mHiding = true;
    if (Fade) Fade->SetTrigger("hide");
    // Fading, it no longer stands between the player and the panel coming up under it.
    if (Backdrop) Backdrop->SetRaycastTarget(false);
  }
  mHiddenFor += engine::Time::kDeltaTime;
  if (mHiddenFor >= kFadeSeconds) GetGameObject().SetActive(false);
}

void LoadingSplash::OnDisable() { ShowBoard(); }

void LoadingSplash::ShowBoard() {
  if (!mBoard) return;
  mBoard->SetCullingMask(mBoardMask);
  mBoard = nullptr;
}
