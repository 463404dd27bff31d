#include "game/play/DropGame.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/play/HintLine.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/services/Services.h"
#include "engine/ui/UIEventSystem.h"
#include "game/core/GameConst.h"
#include "game/core/PlayerPrefManager.h"
#include "game/core/GameEvent.h"
#include "game/core/ScriptCalls.h"
#include "game/model/LanguageModel.h"
#include "game/model/Model.h"
#include "game/play/Ball.h"
#include "game/play/BallTrail.h"
#include "game/play/LevelLoader.h"
#include "game/play/TargetBox.h"
#include "game/play/UnitManager.h"
#include "game/ui/UIManager.h"
#include "game/util/SpriteManager.h"

using engine::Vector2;
using engine::Vector3;

DropGame* DropGame::Instance = nullptr;

namespace {

PlayerModel& Player() { return Model::Instance().Player(); }

void ShowBox(UIBoxType eType) {
  if (UIManager::Instance) UIManager::Instance->ShowBox(eType);
}

}  // namespace

// Cleared with its scene so that a later scene never reaches a dead one.
DropGame::~DropGame() {
  if (Instance == this) Instance = nullptr;
}

void DropGame::Awake() {
  Instance = this;
  engine::PhysicsWorld::Of(GetGameObject().GetScene()).SetLayerCollision(BallLayer, BallLayer, false);
}

bool DropGame::IsBallInPlay(const Ball& rBall) const {
  return rBall.BallID >= 0 && rBall.BallID < kMaxBallObjects && mLiveBalls[static_cast<size_t>(rBall.BallID)] == &rBall;
}

// ---- Aiming and shooting -------------------------------------------------

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

void DropGame::Update() {
  ++mFrame;
  if (HandGlowObj && HandGlowObj->ActiveSelf() != (mCurBall != nullptr)) HandGlowObj->SetActive(mCurBall != nullptr);
  UpdateHintLine();
  if (!GameEnable) return;
  if (DropState == EDropState::Shot) {
    if (engine::Input::PointerCancelled() || (engine::Input::PointerDown() && !PressIsTheBoards())) {
      // An interrupted aim (the phone took the touch, the game lost focus)
      // is no shot; nor is a press on a button after a tap too short to aim.
      DropAim();
    } else {
      // A new press after such a tap aims from where it lands.
      if (engine::Input::PointerDown()) UpdateShotLine();
      if (engine::Input::PointerUp()) {
        ShootBall();
      } else if (engine::Input::PointerHeld()) {
        UpdateShotLine();
      }
    }
  }
  // Read again: a press and a release in one frame start aiming, and the
  // ball goes at the next release.
  if (DropState == EDropState::Wait && engine::Input::PointerDown() && !engine::Input::PointerCancelled() &&
      PressIsTheBoards()) {
    if (!mTutorialShow) {
      mTutorialShow = true;
      if (TutorialObj) TutorialObj->SetActive(false);
    }
    UpdateShotLine();
    DropState = EDropState::Shot;
  }
  // The line shows only while the finger is down: after a tap shorter than
  // a frame the aim waits for the next release, but not on screen.
  if (DropState == EDropState::Shot && !engine::Input::PointerHeld()) ClearShotLine();
}

// A press on an interface button is the button's, not an aim, even when the
// tap ended within the frame and its click took the button away (the play
// button under the cover).
bool DropGame::PressIsTheBoards() const {
  return !engine::UIEventSystem::PressTakenThisFrame(0) && !engine::UIEventSystem::PressedControl(0) &&
         !engine::UIEventSystem::ControlAt(GetGameObject().GetScene(), engine::Input::PointerPosition());
}

void DropGame::DropAim() {
  if (DropState != EDropState::Shot) return;
  ResetShotLine();
  DropState = EDropState::Wait;
}

void DropGame::Initialize() {
  mBallSpriteID = Player().BallSpriteID();
  OnBallSpriteChange(mBallSpriteID);
  if (TutorialObj) TutorialObj->SetActive(true);
  mShowHome = true;
  engine::StartTask(LoadLevel(Player().CurLevel()));
}

void DropGame::PauseGame() { GameEnable = false; }

// The board on: the home screen, the cover in front of it at start-up, goes.
void DropGame::StartGame() {
  if (mAttemptShots.empty()) mAttemptFrame = mFrame;
  GameEnable = true;
  mShowHome = false;
  if (UIManager::Instance) UIManager::Instance->HideBox(UIBoxType::Main);
}

// The unit direction of a drag from the spawn point, its angle rounded to
// Tuning::kAimStepDegrees so that the same aim shoots the same on every
// screen; a drag too short to measure has none.
Vector3 DropGame::AimDirection(float nDx, float nDy) {
  if (Vector2{nDx, nDy}.Normalized() == Vector2{}) return {};
  constexpr double kDegrees = 180 / 3.14159265358979323846;
  const double step = Tuning::kAimStepDegrees;
  const double degrees = std::round(std::atan2(double{nDx}, -double{nDy}) * kDegrees / step) * step;
  return {static_cast<float>(std::sin(degrees / kDegrees)), static_cast<float>(-std::cos(degrees / kDegrees)), 0};
}

void DropGame::UpdateShotLine() {
  engine::Camera* camera = engine::Camera::Main();
  if (!camera || !SpawnPoint) return;
  Vector2 pointer = engine::Input::PointerPosition();
  Vector3 p = camera->ScreenToWorldPoint({pointer.x, pointer.y, 0});
  Vector3 s = SpawnPoint->Position();
  // Near a hinted aim, the hinted aim itself (HintLine).
  mDragPosition = HintLine::Instance().Snap(AimDirection(p.x - s.x, p.y - s.y));
  if (ShotLine) DrawFlight(*ShotLine, mDragPosition);
}

void DropGame::DrawFlight(engine::LineRenderer& rLine, Vector3 rDirection) const {
  Vector2 v{rDirection.x * ShotVelocity, rDirection.y * ShotVelocity};
  engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(GetGameObject().GetScene());
  // The free flight of a ball that falls with three times the world's
  // gravity: half of 3 g t^2. Point 0 stays on the spawn point.
  size_t count = std::min<size_t>(rLine.PositionCount(), Tuning::kShotLinePoints);
  for (size_t k = 1; k < count; ++k) {
    float t = LineUpdateTime * static_cast<float>(k);
    float g = physics.Gravity().y;
    rLine.SetPosition(k, {v.x * t, v.y * t + 1.5f * g * t * t, 0});
  }
}

void DropGame::UpdateHintLine() {
  if (!HintShotLine) return;
  const std::optional<Vector3> hinted = HintLine::Instance().Shown();
  const bool shown = hinted && mCurBall && GameEnable;
  if (shown) {
    DrawFlight(*HintShotLine, *hinted);
  } else if (mHintLineDrawn) {
    for (size_t k = 1; k < HintShotLine->PositionCount(); ++k) HintShotLine->SetPosition(k, {});
  }
  mHintLineDrawn = shown;
}

void DropGame::ResetShotLine() {
  mDragPosition = {};
  ClearShotLine();
}

void DropGame::ClearShotLine() {
  if (!ShotLine) return;
  for (size_t k = 1; k < ShotLine->PositionCount(); ++k) ShotLine->SetPosition(k, {});
}

void DropGame::ShootBall() {
  --mRemainBallCount;
  mLastShotDirection = mDragPosition;
  HintLine::Instance().OnShot(mDragPosition);
  Vector3 direction = mDragPosition.Normalized();
  Vector2 velocity{direction.x * ShotVelocity, direction.y * ShotVelocity};
  if (ExactAims) {
    // The aim on its grid, and the flight from it alone: a record of the
    // aims replays this very shot.
    const double angle = std::round(std::atan2(direction.x, -direction.y) * 18000 / kPi) / 100;
    const double radians = angle * kPi / 180;
    velocity = {static_cast<float>(std::sin(radians)) * ShotVelocity,
                static_cast<float>(-std::cos(radians)) * ShotVelocity};
    mAttemptShots.push_back({angle, mFrame - mAttemptFrame});
  }
  if (mCurBall) {
    mCurBall->Shot(velocity);
    if (Trail) Trail->Follow(*mCurBall);
  }
  mCurBall = nullptr;
  DropState = EDropState::Drop;
  engine::Services::Audio().Play("Shot");
  ResetShotLine();
}

void DropGame::WatchShots(std::vector<AimedShot> rShots) {
  if (rShots.empty()) return;
  engine::StartTask(RunWatch(mLevelTask, std::move(rShots)));
}

engine::Task DropGame::RunWatch(int nTask, std::vector<AimedShot> rShots) {
  // Once the board is in and the player has started it.
  while (!(CurLevel && GameEnable)) {
    co_await engine::WaitFrames(1);
    if (nTask != mLevelTask) co_return;
  }
  mWatching = true;
  GameEnable = false;  // the player's presses aim nothing while it plays
  for (const AimedShot& shot : rShots) {
    while (!(mCurBall && DropState == EDropState::Wait) || mFrame - mAttemptFrame < shot.Frame) {
      co_await engine::WaitFrames(1);
      if (nTask != mLevelTask || !mWatching) co_return;
    }
    const double radians = shot.Angle * kPi / 180;
    mDragPosition = {static_cast<float>(std::sin(radians)), static_cast<float>(-std::cos(radians)), 0};
    const bool exact = std::exchange(ExactAims, true);
    ShootBall();
    ExactAims = exact;
  }
  // A run of fewer shots than balls leaves the rest to the player.
  if (nTask == mLevelTask) GameEnable = true;
}

// ---- Balls ---------------------------------------------------------------

void DropGame::SetIconShown(int nIndex, bool bShown) {
  if (nIndex < 0 || nIndex >= static_cast<int>(CacheBalls.size())) return;
  if (engine::Image* icon = CacheBalls[static_cast<size_t>(nIndex)]) icon->GetGameObject().SetActive(bShown);
}

void DropGame::ShowIcons(int nCount) {
  for (int i = 0; i < static_cast<int>(CacheBalls.size()); ++i) SetIconShown(i, i < nCount);
}

void DropGame::AddBall() {
  int remain = mRemainBallCount;
  mRemainBallCount = remain + 1;
  // With the last ball in flight no icon shows; the granted ball is placed
  // in hand when that flight ends.
  if (remain >= 1) SetIconShown(remain - 1, true);
}

void DropGame::CollectDragBall() {
  SetIconShown(mRemainBallCount - 1, false);
  mCurBall = SpawnPoint ? CollectBall(SpawnPoint->Position()) : nullptr;
  if (mCurBall) {
    mCurBall->Show();
    mCurBall->Drag();
  }
  DropState = EDropState::Wait;
}

Ball* DropGame::CollectBall(Vector3 rPosition) {
  // The pool is used only when it holds two or more, so the ball released
  // last is never the next one out. At the cap any pooled ball will do.
  bool atCap = mBallID >= kMaxBallObjects;
  Ball* ball = nullptr;
  if (mBallPool.size() >= 2 || (atCap && !mBallPool.empty())) {
    ball = mBallPool.front();
    mBallPool.pop_front();
    ball->GetTransform().SetPosition(rPosition);
  } else if (!mSpareBalls.empty()) {
    ball = TakeSpare();
    ball->GetTransform().SetPosition(rPosition);
  } else if (!atCap) {
    engine::GameObject& obj = BallTemplate.Instantiate(&GetGameObject(), rPosition);
    ball = obj.GetComponent<Ball>();
    if (!ball) {
      engine::Log::Error("The ball template has no Ball: " + BallTemplate.Name());
      engine::GameObject::Destroy(obj);
      return nullptr;
    }
    ball->BallID = mBallID++;
    std::vector<engine::Collider*> colliders;
    obj.GetComponentsInChildren(colliders, true);
    for (engine::Collider* c : colliders) {
      if (c->Layer() != BallLayer) c->SetLayer(BallLayer);
    }
  } else {
    return nullptr;
  }
  ball->MultipleIDs.clear();
  ++ball->FlightID;
  Ball*& slot = mLiveBalls[static_cast<size_t>(ball->BallID)];
  if (!slot) slot = ball;
  ++mLiveBallCount;
  if (ball->BallSpriteID != mBallSpriteID) ball->ChangeSprite(mBallSpriteID, mBallSprite);
  return ball;
}

void DropGame::ReleaseBall(Ball& rBall) {
  rBall.Hide();
  if (rBall.BallID >= 0 && rBall.BallID < kMaxBallObjects) mLiveBalls[static_cast<size_t>(rBall.BallID)] = nullptr;
  mBallPool.push_back(&rBall);
  --mLiveBallCount;
  if (mCurBall == &rBall) mCurBall = nullptr;
}

void DropGame::ReleaseAllBall() {
  for (Ball* ball : mLiveBalls) {
    if (ball) ReleaseBall(*ball);
  }
  if (mLiveBallCount != 0) engine::Log::Error("release ball not all complete");
  mLiveBallCount = 0;
}

void DropGame::OnReleaseBall(Ball& rBall) {
  // A ball that meets two releasing triggers in one physics step is reported
  // twice; only the first counts.
  if (!IsBallInPlay(rBall)) return;
  ReleaseBall(rBall);
  if (mLiveBallCount != 0) return;
  if (mRemainBallCount != 0) {
    GameEvent::OnResetPin.Raise();
    CollectDragBall();
    return;
  }
  // The attempt is decided only here: the last ball in play is gone and none is left to shoot.
  if (!CurLevel) return;
  if (CurLevel->GetTargetNumber() != 0) {
    OnGameFail();
  } else {
    engine::StartTask(OnGameSuccess());
  }
}

void DropGame::CollectMultipleBall(Vector3 rPosition, Vector2 rVelocity, int nMultiple, int nMultipleID,
                                   const std::set<int>& rSourceIDs) {
  engine::Random& random = engine::Random::Shared();
  for (int i = 1; i < nMultiple; ++i) {
    float dx = random.Range(-0.2f, 0.2f);
    float dy = random.Range(-0.2f, 0.2f);
    Ball* copy = CollectBall({rPosition.x + dx, rPosition.y + dy, 0});
    if (!copy) break;  // the ball cap: fewer copies, and the shot goes on
    copy->MultipleIDs.insert(nMultipleID);
    copy->MultipleIDs.insert(rSourceIDs.begin(), rSourceIDs.end());
    copy->Show();
    copy->Shot(rVelocity);
    // Drawn fanned out beside the source (which takes the middle place);
    // the bodies fly as they are.
    const int slot = i <= (nMultiple - 1) / 2 ? i - 1 : i;
    copy->Fan(Ball::FanSlot(slot, nMultiple, rVelocity) - engine::Vector2{dx, dy});
  }
}

void DropGame::OnBallSpriteChange(int nSpriteID) {
  mBallSpriteID = nSpriteID;
  Player().SetBallSpriteID(nSpriteID);
  mBallSprite = SpriteManager::Instance().GetSprite("BallSprite", "ball_" + std::to_string(nSpriteID));
  // Balls in flight keep their skin until they are handed out again.
  if (mCurBall) mCurBall->ChangeSprite(nSpriteID, mBallSprite);
  for (engine::Image* icon : CacheBalls) {
    if (icon) icon->SetSprite(mBallSprite);
  }
}

// ---- The level's life ----------------------------------------------------

void DropGame::DestroyCurLevel() {
  if (CurLevel) engine::GameObject::Destroy(CurLevel->GetGameObject());
  CurLevel = nullptr;
}

void DropGame::BeginAttempt(bool bAsNew) {
  mWatching = false;
  mAttemptShots.clear();
  mAttemptFrame = mFrame;
  CurLevel->StartLevel();
  mCollectStarCount = 0;
  mCollectCoinCount = 0;
  mRemainBallCount = CurLevel->BallCount;
  ShowIcons(mRemainBallCount);
  HintLine::Instance().OnAttemptBegin(bAsNew);
  PlayAsNew();
}

// Every attempt hands out its balls as a fresh start would: there the
// pool holds the one ball the first board had in hand and every other ball
// is new (at rest, unturned, newer than the ones before it). A ball of an
// earlier attempt or board keeps the spin of its flight, and the pool's
// order is its own, so the attempt pools one old ball and hands out the
// others as the new ones would come, the oldest first, each set as new.
// Within the attempt a pooled ball keeps its spin, as on a fresh start.
void DropGame::PlayAsNew() {
  for (Ball* ball : mSpareBalls) mBallPool.push_back(ball);
  mSpareBalls.clear();
  if (mBallPool.empty()) return;
  while (!mBallPool.empty()) {
    mSpareBalls.push_back(mBallPool.front());
    mBallPool.pop_front();
  }
  std::sort(mSpareBalls.begin(), mSpareBalls.end(), [](const Ball* a, const Ball* b) { return a->BallID > b->BallID; });
  mBallPool.push_back(TakeSpare());
}

Ball* DropGame::TakeSpare() {
  Ball* ball = mSpareBalls.back();
  mSpareBalls.pop_back();
  ball->GetTransform().SetRotation(0);
  if (ball->Rb) ball->Rb->SetAngularVelocity(0);
  return ball;
}

std::optional<engine::Template> DropGame::LoadAsset(const std::string& rPath) const {
  std::optional<engine::Template> asset = LevelSource ? LevelSource(rPath) : LevelLoader::Load(rPath);
  if (asset && !*asset) asset.reset();
  return asset;
}

std::optional<engine::Template> DropGame::NearestLoadable(int nMissing) {
  // Nearest first, the next level before the one before it: a broken board
  // is skipped rather than blocking the way on.
  const int last = GameConst::Instance->MaxLevel;
  // A number off the list (a script's level 0) is nearest to its end.
  const int from = std::clamp(nMissing, 0, last + 1);
  for (int distance = 1; distance <= last; ++distance) {
    for (int level : {from + distance, from - distance}) {
      if (level < 1 || level > last) continue;
      if (std::optional<engine::Template> asset = LoadAsset(LevelLoader::LevelPath(level))) {
        mLevelID = level;
        return asset;
      }
    }
  }
  return std::nullopt;
}

engine::Task DropGame::LoadLevel(int nLevel) {
  const int task = ++mLevelTask;
  int level = nLevel;
  if (!TestMode && level > GameConst::Instance->MaxLevel) level = 1;
  // A result belongs to the level it was shown for: whatever loads another,
  // it never stays up over the next board.
  if (UIManager::Instance) UIManager::Instance->HideBox(UIBoxType::Result);
  // The curtain carries the title card of the level it opens on.
  if (UnitManager::Instance) UnitManager::Instance->CollectTransitionAnimation(level);
  GameEnable = false;
  GameResult = false;
  mNoLevelLoads = false;
  // Level 0 is the shared board PlayShared set; any other leaves it, and
  // the exact aims its player may have wanted.
  if (nLevel != 0 && mShared) {
    mShared.reset();
    ExactAims = false;
  }
  const std::optional<engine::Template> shared = mShared;
  mLevelID = shared ? 0 : level;
  // The balls go with the old board, so that the new one meets a physics
  // world that holds nothing (and so starts as new).
  ReleaseAllBall();
  mCurBall = nullptr;
  if (!shared) Player().SetCurLevel(mLevelID);
  co_await engine::WaitSeconds(kLoadWaitSeconds);
  if (task != mLevelTask) co_return;  // a later load or restart took over
  if (!TestMode) {
    std::string path = shared ? std::string("Shared board") : LevelLoader::LevelPath(mLevelID);
    std::optional<engine::Template> asset = shared ? shared : LoadAsset(path);
    if (!asset) {
      engine::Log::Error("No Level Asset! Path: " + path);
      // A board that does not load must not end the game: the player is
      // told, and plays the nearest level that does load, which is also
      // where the next launch resumes.
      const int missing = mLevelID;
      asset = NearestLoadable(missing);
      LanguageModel& language = Model::Instance().Language();
      if (!asset) {
        mNoLevelLoads = true;
        Model::Instance().MessageBox().ShowMessageBox(language.GetLanguage(kNoLevelTextId), false, false, true);
        co_return;
      }
      path = LevelLoader::LevelPath(mLevelID);
      Player().SetCurLevel(mLevelID);
      // Reached, so the level select offers it too.
      if (mLevelID > Player().MaxLevel()) Player().SetMaxLevel(mLevelID);
      Model::Instance().MessageBox().ShowToast(
          language.GetLanguage(kLevelMissingTextId, {std::to_string(missing), std::to_string(mLevelID)}));
    }
    // Callers destroy the old level first; this only guards against a caller that did not.
    DestroyCurLevel();
    engine::GameObject& root = asset->Instantiate(&GetGameObject());
    CurLevel = root.GetComponent<Level>();
    if (!CurLevel) {
      engine::Log::Error("No Level on the level asset! Path: " + path);
      engine::GameObject::Destroy(root);
      co_return;
    }
  } else if (!CurLevel) {
    engine::Log::Error("Test mode without a level to play");
    co_return;
  }
  ReleaseAllBall();
  ResetShotLine();
  HintLine::Instance().OnLevelLoaded(mLevelID);
  BeginAttempt(true);
  co_await engine::WaitSeconds(kLoadWaitSeconds);
  if (task != mLevelTask) co_return;
  CollectDragBall();
  GameEvent::OnResetPin.Raise();
  GameEvent::OnStartLevel.Raise();
  // The in-game panel covers the board until its play button calls StartGame.
  ShowBox(UIBoxType::Game);
  // The first board after start-up comes up behind the home screen.
  if (mShowHome) {
    mShowHome = false;
    ShowBox(UIBoxType::Main);
  }
  if (!mNewBallShow && Player().PlayerCoin() >= GameConst::Instance->UnlockSpriteCost) {
    ShowBox(UIBoxType::NewBall);
    mNewBallShow = true;
  }
  if (shared && mOnSharedIn) std::exchange(mOnSharedIn, {})();
}

void DropGame::LoadNextLevel() {
  DestroyCurLevel();
  // After a shared board, the player's own level again.
  engine::StartTask(LoadLevel(mShared ? Player().CurLevel() : mLevelID + 1));
}

void DropGame::PlayShared(engine::Template rBoard, std::string rName, std::function<void(int nStars)> rOnWin,
                          std::function<void()> rOnIn) {
  mOnSharedIn = std::move(rOnIn);
  ExactAims = false;
  mSharedBadge.clear();
  // The player asked for this board: it is not kept behind the home screen
  // (a proof replayed in the background may be done after the home is up).
  mShowHome = false;
  if (UIManager::Instance) UIManager::Instance->HideBox(UIBoxType::Main);
  mShared = std::move(rBoard);
  mSharedName = std::move(rName);
  mOnSharedWin = std::move(rOnWin);
  DestroyCurLevel();
  engine::StartTask(LoadLevel(0));
}

void DropGame::OnLevel_Clicked(int nLevel) {
  if (nLevel == mLevelID && !mShared) {
    engine::StartTask(RestartLevel());
    return;
  }
  DestroyCurLevel();
  engine::StartTask(LoadLevel(nLevel));
}

void DropGame::ReloadLevel(int nLevel) {
  DestroyCurLevel();
  engine::StartTask(LoadLevel(nLevel));
}

void DropGame::UnloadLevel() {
  ++mLevelTask;
  GameEnable = false;
  GameResult = false;
  ReleaseAllBall();
  ResetShotLine();
  DestroyCurLevel();
}

engine::Task DropGame::RestartLevel() {
  // Nothing to restart while a load has not made its level yet; that load goes on.
  if (!CurLevel) co_return;
  // With a hint shown, every attempt starts as the solver's did.
  if (HintLine::Instance().Revealed() > 0) {
    co_await RestartAsNew();
    co_return;
  }
  co_await RunRestart(++mLevelTask);
}

engine::Task DropGame::RestartAsNew() {
  if (!CurLevel) co_return;
  const int task = ++mLevelTask;
  std::optional<engine::Template> asset =
      mShared ? mShared : (TestMode ? std::nullopt : LoadAsset(LevelLoader::LevelPath(mLevelID)));
  if (!asset) {
    co_await RunRestart(task);
    co_return;
  }
  GameEnable = false;
  GameResult = false;
  ReleaseAllBall();
  ResetShotLine();
  mCurBall = nullptr;
  // The old board's bodies go before the new one's come, as on a load.
  DestroyCurLevel();
  co_await engine::WaitSeconds(kLoadWaitSeconds);
  if (task != mLevelTask) co_return;
  CurLevel = asset->Instantiate(&GetGameObject()).GetComponent<Level>();
  if (!CurLevel) co_return;
  BeginAttempt(true);
  // As a load does: the board's bodies are in the physics a while before
  // the ball, which meets them in that order.
  co_await engine::WaitSeconds(kLoadWaitSeconds);
  if (task != mLevelTask) co_return;
  CollectDragBall();
  GameEvent::OnResetPin.Raise();
  GameEvent::OnStartLevel.Raise();
  GameEnable = true;
}

engine::Task DropGame::AddBallRestartLevel() {
  if (!CurLevel) co_return;
  const int task = ++mLevelTask;
  co_await RunRestart(task);
  if (task == mLevelTask) AddBall();
}

engine::Task DropGame::RunRestart(int nTask) {
  GameEnable = false;
  GameResult = false;
  ReleaseAllBall();
  ResetShotLine();
  BeginAttempt();
  mCurBall = nullptr;
  co_await engine::EndOfFrame();
  if (nTask != mLevelTask) co_return;
  CollectDragBall();
  GameEvent::OnStartLevel.Raise();
  GameEvent::OnResetPin.Raise();
  // Play resumes at once, without the in-game panel's cover.
  GameEnable = true;
}

void DropGame::OnTargetReach() {
  if (mRemainBallCount >= 1 && UnitManager::Instance) UnitManager::Instance->CollectBonusAnimation();
}

void DropGame::OnCollectStar() {
  if (mCollectStarCount <= 2) ++mCollectStarCount;
}

void DropGame::OnCollectCoin() {
  engine::Services::Audio().Play("Coin");
  ++mCollectCoinCount;
}

void DropGame::RecordWin() {
  mCollectCoinCount += 10;
  PlayerModel& player = Player();
  // The level just won, not the stored current level: a retry after a win
  // has already moved that on, and counting from it would record the stars
  // on the next level and unlock the one after it unplayed.
  const int cur = mLevelID;
  // The win's coins are credited with its progress, in one save: a game
  // closed before the result screen (or killed as it saves) keeps both or
  // neither. The result screen only shows them.
  PlayerPrefManager::Instance().SaveTogether([&] {
    // The level select shows the best attempt: a replay with fewer stars keeps them.
    if (mCollectStarCount > player.GetLevelStar(cur)) player.SetLevelStar(cur, mCollectStarCount);
    if (cur == GameConst::Instance->MaxLevel) {
      player.SetCurLevel(1);
    } else {
      player.SetCurLevel(cur + 1);
      if (cur + 1 > player.MaxLevel()) player.SetMaxLevel(cur + 1);
    }
    player.AddPlayerCoin(mCollectCoinCount);
  });
}

engine::Task DropGame::OnGameSuccess() {
  if (mShared) {
    // A shared board mints no coins and is no step of the player's levels.
    mCollectCoinCount = 0;
    if (mOnSharedWin) mOnSharedWin(mCollectStarCount);
  } else {
    RecordWin();
  }
  GameEnable = false;
  GameResult = true;
  if (UnitManager::Instance) {
    const TargetBox* target = CurLevel ? CurLevel->Target : nullptr;
    const Vector3 at = target ? target->GetTransform().Position() : Vector3{};
    engine::StartTask(UnitManager::Instance->CollectPassParticle(at));
  }
  const int task = mLevelTask;
  co_await engine::WaitSeconds(kWinWaitSeconds);
  // A restart or another level meanwhile: this result is no longer the board's.
  if (task != mLevelTask) co_return;
  ShowBox(UIBoxType::Result);
  engine::Services::Audio().Play("Win");
  Model::Instance().Game().Vibrate();
}

void DropGame::OnGameFail() {
  engine::Services::Audio().Play("Fail");
  GameEnable = false;
  GameResult = false;
  if (!mShared) mCollectCoinCount += 5;
  HintLine::Instance().OnFail();
  if (CurLevel && CurLevel->Target) CurLevel->Target->ShowStillWanted();
  engine::StartTask(ShowFailResult(mLevelTask));
}

engine::Task DropGame::ShowFailResult(int nTask) {
  co_await engine::WaitSeconds(kFailHoldSeconds);
  // A restart or another level meanwhile: this result is no longer the board's.
  if (nTask != mLevelTask) co_return;
  ShowBox(UIBoxType::Result);
}

void DropGame::RegisterCalls() {
  auto game = [] {
    if (!Instance) throw std::logic_error("the scene has no DropGame");
    return Instance;
  };
  ScriptCalls::Add("DropGame.Initialize", {false, [game](int) { game()->Initialize(); }});
  ScriptCalls::Add("DropGame.StartGame", {false, [game](int) { game()->StartGame(); }});
  ScriptCalls::Add("DropGame.PauseGame", {false, [game](int) { game()->PauseGame(); }});
  ScriptCalls::Add("DropGame.RestartLevel", {false, [game](int) { engine::StartTask(game()->RestartLevel()); }});
  ScriptCalls::Add("DropGame.AddBallRestartLevel",
                   {false, [game](int) { engine::StartTask(game()->AddBallRestartLevel()); }});
  ScriptCalls::Add("DropGame.LoadNextLevel", {false, [game](int) { game()->LoadNextLevel(); }});
  ScriptCalls::Add("DropGame.AddBall", {false, [game](int) { game()->AddBall(); }});
  ScriptCalls::Add("DropGame.OnLevel_Clicked", {true, [game](int nLevel) { game()->OnLevel_Clicked(nLevel); }});
  ScriptCalls::Add("DropGame.ReloadLevel", {true, [game](int nLevel) { game()->ReloadLevel(nLevel); }});
  ScriptCalls::Add("DropGame.OnBallSpriteChange", {true, [game](int nSprite) { game()->OnBallSpriteChange(nSprite); }});
}
