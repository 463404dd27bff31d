#include "game/scene/MainScene.h"

#include <algorithm>
#include <string>

#include "engine/core/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameConst.h"
#include "game/scene/GameEntry.h"
#include "game/util/SceneSprite.h"
#include "game/core/Tuning.h"
#include "game/model/LanguageText.h"
#include "game/play/Ball.h"
#include "game/play/BallTrail.h"
#include "game/play/DropGame.h"
#include "game/play/LevelTheme.h"
#include "game/play/PinFlash.h"
#include "game/play/PlayMouse.h"
#include "game/play/UnitManager.h"
#include "game/services/AdsManager.h"
#include "game/services/AdsScriptCalls.h"
#include "game/ui/CoinFlight.h"
#include "game/ui/LoadingSplash.h"
#include "game/ui/SafeArea.h"
#include "game/ui/TutorialFit.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIScreens.h"
#include "game/util/SpriteManager.h"

using engine::AnimationChannel;
using engine::AnimationClip;
using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Language table ids of the scene's own texts.
constexpr int kTutorialTextId = 23;  // "Drag to aim, release to shoot!"
constexpr int kBonusTextId = 36;     // "Great shot!"

// The backdrop's middle tone: what shows before the backdrop's atlas is in.
constexpr Color kBackground = MainScene::kOpeningColor;
constexpr Color kGold = Color::FromBytes(0xff, 0xc8, 0x3d);
constexpr Color kBannerText = Color::FromBytes(0xff, 0xf6, 0xd8);

GameObject& Child(GameObject& rParent, const std::string& rName, Vector3 rLocal = {}) {
  GameObject& child = rParent.CreateChild(rName);
  child.GetTransform().SetLocalPosition(rLocal);
  return child;
}

engine::RectTransform& Rect(GameObject& rObject, Vector2 rAnchor, Vector2 rPosition, Vector2 rSize) {
  auto& rect = rObject.AddComponent<engine::RectTransform>();
  rect.Place(rAnchor, rPosition, rSize);
  return rect;
}

AnimationClip Clip(std::initializer_list<engine::AnimationTrack> rTracks) {
  AnimationClip clip;
  clip.Tracks = rTracks;
  return clip;
}

// A burst's look; effects draw on the layer the interface particle camera
// shows over the interface unless given another.
engine::Template Burst(const std::string& rName, const std::string& rSprite, const engine::ParticleSettings& rSettings,
                       Vector3 rLocal = {}, int nLayer = MainScene::kEffectDrawLayer) {
  return engine::Template(rName, [rSprite, rSettings, rLocal, nLayer](GameObject& rRoot) {
    rRoot.SetDrawLayer(nLayer);
    rRoot.GetTransform().SetLocalPosition(rLocal);
    auto& particle = rRoot.AddComponent<engine::ParticleSystem>();
    particle.Settings = rSettings;
    particle.Settings.ParticleSprite = SpriteManager::Instance().GetSprite("Effects", rSprite);
  });
}

engine::ParticleSettings Sparks(Color rColor, int nCount, float rSpeed) {
  engine::ParticleSettings s;
  s.BurstCount = nCount;
  s.StartSpeedMin = rSpeed * 0.5f;
  s.StartSpeedMax = rSpeed;
  s.StartColor = rColor;
  s.EndColor = {rColor.r, rColor.g, rColor.b, 0};
  s.StartSize = 0.22f;
  s.EndSize = 0.04f;
  s.LifetimeMin = 0.4f;
  s.LifetimeMax = 0.8f;
  s.SortingOrder = Tuning::kOrderShotLine + 10;
  return s;
}

engine::ParticleSettings Confetti() {
  engine::ParticleSettings s = Sparks({1, 1, 1, 1}, 128, 32);
  // Shot up from the bucket in a wide fountain; the air slows the pieces,
  // which flip over as they float back down over the board.
  s.Direction = 90;
  s.SpreadAngle = 60;
  s.SpawnRadius = 2.2f;
  s.Gravity = {0, -11};
  s.Drag = 2;
  s.FlipSpeed = 1.4f;
  s.LifetimeMin = 2.2f;
  s.LifetimeMax = 3.2f;
  s.StartSize = 0.5f;
  s.EndSize = 0.42f;
  s.StartColor = {1, 1, 1, 1};
  s.EndColor = {1, 1, 1, 0};
  // White pieces in six party colours.
  s.Palette = {Color::FromBytes(0xff, 0x4f, 0x8b), Color::FromBytes(0xff, 0xd2, 0x3f),
               Color::FromBytes(0x3d, 0x9b, 0xff), Color::FromBytes(0x3d, 0xdc, 0x84),
               Color::FromBytes(0xb3, 0x6b, 0xff), Color::FromBytes(0xff, 0x8a, 0x1f)};
  // Over the board, under the HUD: on the board's own layer, not the effects'.
  s.SortingOrder = Tuning::kOrderShotLine + 5;
  return s;
}

engine::Template BallTemplate() {
  return engine::Template("Ball", [](GameObject& rRoot) {
    rRoot.SetTag("Ball");
    auto& body = rRoot.AddComponent<engine::Rigidbody>(engine::BodyType::Dynamic);
    body.SetGravityScale(Tuning::kBallGravityScale);
    body.SetBullet(true);  // a sped-up ball must not pass through a thin wall
    auto& collider = rRoot.AddComponent<engine::CircleCollider>(Tuning::kBallRadius);
    collider.SetLayer(Tuning::kBallLayer);
    collider.SetBounciness(Tuning::kBallBounciness);
    collider.SetFriction(Tuning::kBallFriction);
    collider.SetDensity(Tuning::kBallDensity);
    // The drawing hangs on a child, which a multiplied ball's fan moves.
    GameObject& look = rRoot.CreateChild("Look");
    auto& sprite = look.AddComponent<engine::SpriteRenderer>();
    sprite.SetSize({Tuning::kBallRadius * 2, Tuning::kBallRadius * 2});
    sprite.SetSortingOrder(Tuning::kOrderBall);
    // A dark and a white ring round every ball, whatever its skin: it reads on
    // every backdrop and is never taken for a pin.
    GameObject& halo = look.CreateChild("Halo");
    auto& ring = halo.AddComponent<engine::SpriteRenderer>();
    ring.SetSize({Tuning::kBallRadius * 2 / 0.68f, Tuning::kBallRadius * 2 / 0.68f});
    ring.SetSortingOrder(Tuning::kOrderBall - 1);
    halo.AddComponent<SceneSprite>("Board", "ball_halo");
    auto& ball = rRoot.AddComponent<Ball>();
    ball.Rb = &body;
    ball.BallSprite = &sprite;
    ball.Look = &look.GetTransform();
  });
}

void BuildDropGame(engine::Scene& rScene, GameObject& rCanvas) {
  GameObject& root = rScene.CreateObject("DropGame");
  auto& game = root.AddComponent<DropGame>();
  game.ShotVelocity = Tuning::kShotVelocity;
  game.LineUpdateTime = Tuning::kLineUpdateTime;
  game.BallLayer = Tuning::kBallLayer;
  game.BallTemplate = BallTemplate();

  GameObject& spawn = Child(root, "SpawnPoint", Tuning::kSpawnPoint);
  auto& marker = spawn.AddComponent<engine::SpriteRenderer>();
  marker.SetSize({Tuning::kBallRadius * 3.2f, Tuning::kBallRadius * 3.2f});
  marker.SetSortingOrder(Tuning::kOrderPiece);
  spawn.AddComponent<SceneSprite>("Board", "spawn");
  game.SpawnPoint = &spawn.GetTransform();

  // The ball in hand glows, pulsing, so the eye finds it at once.
  GameObject& glow = Child(spawn, "HandGlow");
  auto& glowSprite = glow.AddComponent<engine::SpriteRenderer>();
  glowSprite.SetSize({Tuning::kBallRadius * 5, Tuning::kBallRadius * 5});
  glowSprite.SetSortingOrder(Tuning::kOrderBall - 2);
  glow.AddComponent<SceneSprite>("Board", "hand_glow");
  auto& glowPulse = glow.AddComponent<engine::Animator>();
  AnimationClip throb = Clip({{AnimationChannel::Scale, {{0, 0.85f}, {0.55f, 1.08f}, {1.1f, 0.85f}}},
                              {AnimationChannel::Alpha, {{0, 0.65f}, {0.55f, 1}, {1.1f, 0.65f}}}});
  throb.Loop = true;
  glowPulse.SetClip("idle", throb);
  glowPulse.SetTrigger("idle");
  game.HandGlowObj = &glow;

  // The aiming line draws in the spawn point's own coordinates; point 0 stays
  // at its origin, under the ball, and is not drawn. Its gold dots shrink
  // along the flight.
  GameObject& line = Child(spawn, "ShotLine");
  auto& shotLine = line.AddComponent<engine::LineRenderer>(Tuning::kShotLinePoints);
  shotLine.SetWidth(0.36f);
  shotLine.SetEndWidth(0.2f);
  shotLine.SetSkipFirst(true);
  shotLine.SetSortingOrder(Tuning::kOrderShotLine);
  line.AddComponent<SceneSprite>("Board", "aim_dot");
  game.ShotLine = &shotLine;
  // A hint's aim under it: the same dots, paler and wider, so that the
  // player's own line shows on top where the two meet.
  GameObject& hint = Child(spawn, "HintShotLine");
  auto& hintLine = hint.AddComponent<engine::LineRenderer>(Tuning::kShotLinePoints);
  hintLine.SetWidth(0.5f);
  hintLine.SetEndWidth(0.3f);
  hintLine.SetSkipFirst(true);
  hintLine.SetColor({0.55f, 1.0f, 0.6f, 0.75f});
  hintLine.SetSortingOrder(Tuning::kOrderShotLine - 1);
  hint.AddComponent<SceneSprite>("Board", "aim_dot");
  game.HintShotLine = &hintLine;

  // The shot ball's trail: smaller, fainter copies where it was.
  GameObject& trailObj = Child(root, "BallTrail");
  auto& trail = trailObj.AddComponent<BallTrail>();
  for (int k = 0; k < BallTrail::kLength; ++k) {
    GameObject& copy = Child(trailObj, "Copy" + std::to_string(k));
    auto& drawn = copy.AddComponent<engine::SpriteRenderer>();
    const float size = Tuning::kBallRadius * 2 * (0.9f - 0.12f * static_cast<float>(k));
    drawn.SetSize({size, size});
    drawn.SetColor({1, 1, 1, 0.55f - 0.16f * static_cast<float>(k)});
    drawn.SetSortingOrder(Tuning::kOrderBall - 3 - k);
    copy.SetActive(false);
    trail.Copies[static_cast<size_t>(k)] = &drawn;
  }
  game.Trail = &trail;

  // Ball icons in a row under the top-left corner; DropGame gives them the skin.
  GameObject& icons = Child(rCanvas, "CacheBalls");
  // Fitted to the safe area and the board, as the panel is, so the row stays
  // clear of a notch, of the board's walls and of the panel's top row.
  Rect(icons, {0, 1}, {0, 0}, {0, 0});
  icons.AddComponent<SafeArea>().SetKeepToBoard(true);
  // Two rows of five: one row of ten, which add-ball rewards can fill, ran
  // over the spawn point and under the add-ball button.
  for (int i = 0; i < Tuning::kMaxBallCount; ++i) {
    GameObject& icon = Child(icons, "Ball" + std::to_string(i));
    const float column = static_cast<float>(i % 5), row = static_cast<float>(i / 5);
    Rect(icon, {0, 1}, {84.0f + 78.0f * column, -170 - 74.0f * row}, {64, 64});
    auto& image = icon.AddComponent<engine::Image>();
    image.SetRaycastTarget(false);
    image.SetPreserveAspect(true);
    icon.SetActive(false);
    game.CacheBalls.push_back(&image);
  }

  // The hint under the spawn point, until the first press.
  GameObject& tutorial = Child(rCanvas, "Tutorial");
  // Just under the spawn point (the canvas and the board share their centre).
  Rect(tutorial, {0.5f, 0.5f}, {0, 600}, {960, 90});
  auto& text = tutorial.AddComponent<engine::Text>("", 52);
  text.SetBold(true);
  // One line in every language: a second line ("... zum Schießen /
  // loslassen!") came down over the pins below.
  text.SetSingleLine(true);
  tutorial.AddComponent<TutorialFit>();
  text.SetOutlineColor({0, 0, 0, 0.5f});
  tutorial.AddComponent<LanguageText>().nLanguageID = kTutorialTextId;
  auto& pulse = tutorial.AddComponent<engine::Animator>();
  AnimationClip breathe = AnimationClip::ScalePulse(1.6f, 0.06f);
  breathe.Loop = true;
  pulse.SetClip("idle", breathe);
  pulse.SetTrigger("idle");
  tutorial.SetActive(false);
  game.TutorialObj = &tutorial;
}

UnitManager& BuildUnitManager(engine::Scene& rScene, GameObject& rCanvas) {
  GameObject& root = rScene.CreateObject("UnitManager");
  auto& units = root.AddComponent<UnitManager>();
  // Warm sparks fly up out of the bucket.
  engine::ParticleSettings sparks = Sparks(Color::FromBytes(0xff, 0xe6, 0x8a), 18, 5);
  sparks.SpawnRadius = 0.5f;
  sparks.StartSize = 0.5f;
  sparks.EndSize = 0.12f;
  sparks.Direction = 90;
  sparks.SpreadAngle = 160;
  units.TargetTemplate = Burst("TargetParticle", "fx_spark", sparks);
  // Coins hop up out of the box and fall back.
  engine::ParticleSettings coins = Sparks({1, 1, 1, 1}, 10, 6);
  coins.Direction = 90;
  coins.SpreadAngle = 70;
  coins.StartSize = coins.EndSize = 0.42f;
  coins.EndColor = {1, 1, 1, 0};
  units.CoinParticleTemplate = Burst("CoinParticle", "fx_coin", coins);
  engine::ParticleSettings stars = Sparks(Color::FromBytes(0xff, 0xd2, 0x3c), 20, 5);
  stars.StartSize = 0.48f;
  stars.EndSize = 0.16f;
  stars.Gravity = {0, -3};
  units.StarParticleTemplate = Burst("StarParticle", "fx_star", stars);
  units.PinFlashTemplate = engine::Template("PinFlash", [](GameObject& rRoot) {
    auto& flash = rRoot.AddComponent<PinFlash>();
    flash.Body = &rRoot.AddComponent<engine::SpriteRenderer>();
    GameObject& glow = rRoot.CreateChild("Glow");
    flash.Glow = &glow.AddComponent<engine::SpriteRenderer>();
    glow.AddComponent<SceneSprite>("Effects", "fx_dot");
    rRoot.SetActive(false);
  });
  // The confetti bursts out of the bucket, wherever the level has it, drawn
  // by the board's camera so it stays under the HUD.
  units.PassParticleTemplate = Burst("PassParticle", "fx_confetti_white", Confetti(), {}, 0);

  // Moved to the target box each time it is completed.
  GameObject& burst = Child(root, "TargetDestroyParticle");
  burst.SetDrawLayer(MainScene::kEffectDrawLayer);
  auto& destroy = burst.AddComponent<engine::ParticleSystem>();
  destroy.Settings = Sparks(kGold, 40, 8);
  destroy.Settings.StartSize = 0.4f;
  burst.AddComponent<SceneSprite>("Effects", "fx_star");
  units.TargetDestroyParticle = &destroy;

  // "Great shot!" pops up on a ribbon over the board when the target fills early.
  GameObject& bonus = Child(rCanvas, "Bonus");
  Rect(bonus, {0.5f, 0.5f}, {0, 120}, {940, 220});
  auto& ribbon = bonus.AddComponent<engine::Image>();
  ribbon.SetMode(engine::DrawMode::Sliced);
  ribbon.SetRaycastTarget(false);
  bonus.AddComponent<SceneSprite>("UI", "banner");
  GameObject& caption = Child(bonus, "Text");
  Rect(caption, {0.5f, 0.5f}, {0, 22}, {640, 120});
  auto& text = caption.AddComponent<engine::Text>("", 72);
  text.SetBold(true);
  text.SetColor(kBannerText);
  text.SetOutlineColor({0.45f, 0.05f, 0.12f, 0.9f});
  caption.AddComponent<LanguageText>().nLanguageID = kBonusTextId;
  auto& bonusAnim = bonus.AddComponent<engine::Animator>();
  bonusAnim.SetClip("trigger", Clip({{AnimationChannel::Alpha, {{0, 0}, {0.15f, 1}, {1.0f, 1}, {1.4f, 0}}},
                                     {AnimationChannel::Scale, {{0, 0.6f}, {0.2f, 1.15f}, {0.35f, 1}}}}));
  bonusAnim.StartHidden();
  units.BonusAnimator = &bonusAnim;
  return units;
}

// The level transition: a curtain of the board's own backdrop, closed
// while the old level goes and the new one is made and open again as the
// first ball is placed, with the new level's title card across it. Over
// the screens, so the panel of the level going does not show through.
void BuildTransition(UnitManager& rUnits, GameObject& rCanvas) {
  constexpr float kClosed = static_cast<float>(DropGame::kLoadWaitSeconds) * 0.75f;
  constexpr float kOpening = static_cast<float>(DropGame::kLoadWaitSeconds) * 2;
  GameObject& cover = Child(rCanvas, "Transition");
  cover.AddComponent<engine::RectTransform>().Stretch();
  auto& image = cover.AddComponent<engine::Image>();
  image.SetRaycastTarget(false);
  cover.AddComponent<SceneSprite>("Background", "bg_main");
  auto& transition = cover.AddComponent<engine::Animator>();
  transition.SetClip("trigger",
                     Clip({{AnimationChannel::Alpha, {{0, 0}, {kClosed, 1}, {kOpening, 1}, {kOpening + 0.15f, 0}}}}));
  transition.StartHidden();
  rUnits.TransitionAnimator = &transition;

  GameObject& card = Child(cover, "TitleCard");
  Rect(card, {0.5f, 0.5f}, {0, 120}, {900, 210});
  auto& cardRibbon = card.AddComponent<engine::Image>();
  cardRibbon.SetMode(engine::DrawMode::Sliced);
  cardRibbon.SetRaycastTarget(false);
  card.AddComponent<SceneSprite>("UI", "banner");
  // It comes in from the left as the curtain closes and leaves to the right as it opens.
  card.AddComponent<engine::Animator>().SetClip(
      "trigger",
      Clip({{AnimationChannel::PositionX, {{0, -700}, {kClosed, 0}, {kOpening, 0}, {kOpening + 0.15f, 700}}}}));
  GameObject& title = Child(card, "Text");
  Rect(title, {0.5f, 0.5f}, {0, 22}, {640, 120});
  auto& titleText = title.AddComponent<engine::Text>("", 76);
  titleText.SetBold(true);
  titleText.SetColor(kBannerText);
  titleText.SetOutlineColor({0.45f, 0.05f, 0.12f, 0.9f});
  rUnits.TransitionTitle = &titleText;
}

// The backdrop behind the board, covering whatever the screen shows of the
// world (AutoScale makes tall screens see more above and below) without
// stretching the picture.
LevelTheme& BuildBackground(engine::Scene& rScene) {
  GameObject& backdrop = rScene.CreateObject("Background");
  auto& sprite = backdrop.AddComponent<engine::SpriteRenderer>();
  sprite.SetSize(GameEntry::BackdropSize());
  sprite.SetSortingOrder(Tuning::kOrderBackground);
  backdrop.AddComponent<SceneSprite>("Background", "bg_main");
  // Each group of levels has a backdrop of its own.
  auto& theme = backdrop.AddComponent<LevelTheme>();
  theme.Backdrop = &sprite;
  return theme;
}

// The pointer mark lives on a canvas of its own without a scaler, so that its
// units are screen pixels from the screen's centre, as PlayMouse expects.
void BuildPointerMark(engine::Scene& rScene) {
  GameObject& canvas = rScene.CreateObject("PointerCanvas");
  canvas.AddComponent<engine::RectTransform>().Stretch();
  canvas.AddComponent<engine::Canvas>().SetSortingOrder(100);
  GameObject& mark = Child(canvas, "PlayMouse");
  Rect(mark, {0.5f, 0.5f}, {0, 0}, {96, 96});
  auto& image = mark.AddComponent<engine::Image>();
  image.SetRaycastTarget(false);
  image.SetColor({1, 1, 1, 0.85f});
  mark.AddComponent<SceneSprite>("UI", "pointer_mark");
  auto& anim = mark.AddComponent<engine::Animator>();
  anim.SetClip("play", Clip({{AnimationChannel::Scale, {{0, 0.4f}, {0.18f, 1.3f}, {0.3f, 1}}},
                             {AnimationChannel::Alpha, {{0, 1}}}}));
  anim.SetClip("release", Clip({{AnimationChannel::Alpha, {{0, 1}, {Tuning::kPointerMarkFadeSeconds, 0}}}}));
  anim.StartHidden();
  mark.AddComponent<PlayMouse>().Anim = &anim;
}

}  // namespace

void MainScene::Build(engine::Scene& rScene) {
  engine::PhysicsWorld::Of(rScene).SetGravity(Tuning::kGravity);
  rScene.Build([&] {
    // GameEntry first: its start hook loads the atlases that the other
    // objects' start hooks look their sprites up in.
    GameObject& entryObj = rScene.CreateObject("GameEntry");
    auto& entry = entryObj.AddComponent<GameEntry>();
    rScene.CreateObject("GameConst").AddComponent<GameConst>();

    GameObject& cameraObj = rScene.CreateObject("Main Camera");
    cameraObj.SetTag("MainCamera");
    cameraObj.GetTransform().SetPosition({0, 0, -10});
    auto& camera = cameraObj.AddComponent<engine::Camera>();
    camera.SetOrthographicSize(Tuning::kCameraHalfHeight);
    camera.SetBackgroundColor(kBackground);
    camera.SetCullingMask(~(1u << kEffectDrawLayer));

    GameObject& particleCameraObj = rScene.CreateObject("UIParticleCamera");
    particleCameraObj.GetTransform().SetPosition({0, 0, -10});
    auto& particleCamera = particleCameraObj.AddComponent<engine::Camera>();
    particleCamera.SetOrthographicSize(Tuning::kCameraHalfHeight);
    particleCamera.SetDepth(1);
    particleCamera.SetCullingMask(1u << kEffectDrawLayer);
    entry.UIParticleCamera = &particleCamera;
    LevelTheme& theme = BuildBackground(rScene);
    entry.Backdrop = theme.Backdrop;

    // The interface draws right after the world, so the particle camera's
    // effects go over it.
    GameObject& canvasObj = rScene.CreateObject("Canvas");
    canvasObj.AddComponent<engine::RectTransform>().Stretch();
    canvasObj.AddComponent<engine::Canvas>().SetWorldCamera(&camera);
    auto& scaler = canvasObj.AddComponent<engine::CanvasScaler>();
    scaler.SetReferenceResolution(Tuning::kCanvasReference);
    // Phones taller than 9:16 are matched by width, with the reference made
    // as tall as the screen by AutoScale; wider screens (tablets, landscape)
    // by height, so the panel keeps to the board's height instead of growing
    // over it.
    scaler.SetMatchWidthOrHeight(GameEntry::WideScreen() ? 1.0f : 0.0f);
    entry.RootCanvas = &scaler;

    BuildDropGame(rScene, canvasObj);
    UnitManager& units = BuildUnitManager(rScene, canvasObj);
    BuildPointerMark(rScene);
    UIScreens::Build(canvasObj, rScene.CreateObject("UIManager").AddComponent<UIManager>());
    CoinFlight::Build(canvasObj, scaler);
    BuildTransition(units, canvasObj);
    theme.Cover = rScene.Find("Transition")->GetComponent<engine::Image>();
    // Over every screen, from the first frame until the first level is in.
    LoadingSplash::Build(canvasObj, &camera);
    rScene.CreateObject("AdsManager").AddComponent<AdsManager>();
  });
}

void MainScene::RegisterCalls() {
  DropGame::RegisterCalls();
  UIScreens::RegisterCalls();
  AdsScriptCalls::Register();
}
