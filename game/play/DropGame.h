#pragma once
// The play field's controller. It turns press, drag and release into aiming
// and shooting, draws the predicted flight, hands balls out from a pool and
// takes them back, counts the balls left to shoot and in play, and runs the
// life of a level: loading, restarting, collecting, and the outcome.
//
// It lives as long as its scene, so its coroutines (the level's load, the
// restarts, the win) are started fire-and-forget (docs/CONVENTIONS.md).
//
// Board pieces call in from their physics hooks (OnReleaseBall,
// CollectMultipleBall, OnTargetReach, OnCollectStar, OnCollectCoin); screens
// call StartGame, AddBall, OnBallSpriteChange and the level operations.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/RingQueue.h"
#include "engine/core/Math.h"
#include "engine/core/Task.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "game/core/Tuning.h"
#include "game/play/EDropState.h"
#include "game/play/Level.h"

class Ball;
class BallTrail;

class DropGame : public engine::Component {
 public:
  static DropGame* Instance;
  // Its operations for scripted play ("DropGame.StartGame").
  static void RegisterCalls();

  ~DropGame() override;

  // Ball objects are never destroyed; this many are made at most in a run.
  static constexpr int kMaxBallObjects = 501;
  // Waits of a level load: before the level is made (the transition's
  // curtain is closed by then), and before the first ball (it opens on the
  // new board). A switch costs 0.4 s; a player who pressed "Next" wants the
  // next board, not a wait.
  static constexpr double kLoadWaitSeconds = 0.2;
  // A won board goes on under its confetti for a moment before the result.
  static constexpr double kWinWaitSeconds = 0.8;
  // A lost board is held with what it still wanted pulsing on the target,
  // so the player sees how close the attempt came, before the result.
  static constexpr double kFailHoldSeconds = 1.0;
  // "Level {0} could not be loaded. Playing level {1} instead."
  static constexpr int kLevelMissingTextId = 61;
  // "No level could be loaded. Please reinstall the game."
  static constexpr int kNoLevelTextId = 62;

  // Set by the scene.
  engine::Transform* SpawnPoint = nullptr;  // where every ball is placed; origin of aiming
  engine::Template BallTemplate;            // a Ball, a Rigidbody and a collider tagged "Ball"
  engine::GameObject* TutorialObj = nullptr;
  engine::GameObject* HandGlowObj = nullptr;  // shown while a ball is in hand
  // Icons of the balls waiting to be shot. An icon is shown and hidden by
  // switching its object, so whatever hangs below it goes with it.
  std::vector<engine::Image*> CacheBalls;
  engine::LineRenderer* ShotLine = nullptr;        // 8 points, local to the spawn point
  engine::LineRenderer* HintShotLine = nullptr;    // the hinted aim's flight, as ShotLine (HintLine)
  BallTrail* Trail = nullptr;                      // follows the ball shot from the hand
  engine::Ref<Level> CurLevel;                     // set by loading (by the scene in test mode)
  bool TestMode = false;                           // play CurLevel as it is instead of loading
  bool GameEnable = false;                         // pointer input drives the board only while set
  bool GameResult = false;                         // the current level has been won
  float ShotVelocity = Tuning::kShotVelocity;      // world units per second
  float LineUpdateTime = Tuning::kLineUpdateTime;  // seconds between the aiming line's points
  EDropState DropState = EDropState::Wait;
  // Balls go on this physics layer, which Awake keeps from touching itself.
  int BallLayer = Tuning::kBallLayer;
  // Shots fly at their aim rounded to 1/100 of a degree, computed from that
  // alone, and are kept in AttemptShots: a run that can be told as a list of
  // aims and replayed exactly (the daily board's result). PlayShared clears
  // it, as does leaving a shared board for the player's own levels.
  bool ExactAims = false;
  struct AimedShot {
    double Angle = 0;    // degrees from straight down, positive towards +x
    uint64_t Frame = 0;  // frames since the attempt began (or the board was started)
  };
  const std::vector<AimedShot>& AttemptShots() const { return mAttemptShots; }
  // The next attempt plays rShots (frames since it was started) by itself
  // once the player starts the board, taking no aims meanwhile: a recorded
  // run watched as it was played. A load or restart ends it.
  void WatchShots(std::vector<AimedShot> rShots);
  // The attempt on the board is such a watched run.
  bool Watching() const { return mWatching; }
  // Where level templates come from: the template for "Level/Level{n}", or
  // none when there is no such asset. Unset: LevelLoader::Load.
  std::function<std::optional<engine::Template>(const std::string& rPath)> LevelSource;

  // 0 while a shared board is played.
  int LevelID() const { return mLevelID; }
  // The last load found no level that loads: nothing can be played.
  bool NoLevelLoads() const { return mNoLevelLoads; }
  int CollectStarCount() const { return mCollectStarCount; }
  int CollectCoinCount() const { return mCollectCoinCount; }
  // For screens, scripts and tests.
  int RemainBallCount() const { return mRemainBallCount; }
  int LiveBallCount() const { return mLiveBallCount; }
  int CreatedBallCount() const { return mBallID; }
  size_t BallPoolCount() const { return mBallPool.size(); }
  Ball* CurBall() const { return mCurBall; }
  engine::Vector3 DragPosition() const { return mDragPosition; }
  // The direction the last ball was shot in, as ShootBall took it.
  engine::Vector3 LastShotDirection() const { return mLastShotDirection; }
  const engine::Sprite* BallSprite() const { return mBallSprite; }
  // Handed out and not yet released.
  bool IsBallInPlay(const Ball& rBall) const;

  // Starts the board: the stored skin, the tutorial hint, the stored level.
  void Initialize();
  void PauseGame();
  void StartGame();

  // Aiming and shooting.
  static engine::Vector3 AimDirection(float nDx, float nDy);
  void UpdateShotLine();
  void ResetShotLine();
  void ShootBall();
  // The hinted aim's flight while a ball waits for it; none otherwise.
  void UpdateHintLine();
  // Drops an aim under way without shooting: the ball stays in hand.
  void DropAim();

  // Balls.
  void AddBall();
  void CollectDragBall();
  // A ball at a position, or null when none can be had: below the cap a new
  // one is made unless two or more are pooled; at the cap any pooled ball
  // will do.
  Ball* CollectBall(engine::Vector3 rPosition);
  void ReleaseBall(Ball& rBall);
  void ReleaseAllBall();
  // A board piece reports that a ball left play; a ball not in play is ignored.
  void OnReleaseBall(Ball& rBall);
  // Copies made by a multiplier box: fewer when the ball cap leaves none.
  void CollectMultipleBall(engine::Vector3 rPosition, engine::Vector2 rVelocity, int nMultiple, int nMultipleID,
                           const std::set<int>& rSourceIDs);
  void OnBallSpriteChange(int nSpriteID);

  // The level's life. Level tasks never overlap: a load or restart started
  // while another is waiting takes over, and the earlier one ends at its
  // next wait.
  engine::Task LoadLevel(int nLevel);
  void LoadNextLevel();
  engine::Task RestartLevel();
  // A restart on a board made anew, as a fresh start plays it: an attempt
  // that follows a hint begins so (HintLine).
  engine::Task RestartAsNew();
  engine::Task AddBallRestartLevel();
  void OnLevel_Clicked(int nLevel);
  // A fresh load of nLevel even when it is the level on the board: the
  // editor's play-test loads a changed board under the same number.
  void ReloadLevel(int nLevel);
  // Takes the level and its balls off the board and stops a load under way:
  // the editor's return from a play-test.
  void UnloadLevel();
  // Plays a board someone shared, as level 0: it gives no coins and leaves
  // the player's progress alone; a win is told to rOnWin with its stars,
  // and rOnIn hears when the board is in (each may be none). Retries stay
  // on it; the next level, the level select and LoadLevel go back to the
  // player's own levels.
  void PlayShared(engine::Template rBoard, std::string rName, std::function<void(int nStars)> rOnWin,
                  std::function<void()> rOnIn = {});
  bool PlayingShared() const { return mShared.has_value(); }
  // The shared board's name, for the screens' titles; empty otherwise.
  const std::string& SharedName() const { return mShared ? mSharedName : kNoName; }
  // What the panel shows under a shared board's title ("Won by its maker:
  // ★★★", "Not proven"; empty: nothing): set after PlayShared, which clears it.
  const std::string& SharedBadge() const { return mShared ? mSharedBadge : kNoName; }
  void SetSharedBadge(std::string rBadge) { mSharedBadge = std::move(rBadge); }
  void OnTargetReach();
  void OnCollectStar();
  void OnCollectCoin();
  engine::Task OnGameSuccess();
  void OnGameFail();

 protected:
  void Awake() override;
  void Update() override;

 private:
  bool PressIsTheBoards() const;
  // A ball's free flight in rDirection, onto a line local to the spawn point.
  void DrawFlight(engine::LineRenderer& rLine, engine::Vector3 rDirection) const;
  bool mHintLineDrawn = false;
  // The attempt's balls as a fresh start has them.
  void PlayAsNew();
  Ball* TakeSpare();     // the oldest spare, set as new
  void ClearShotLine();  // the points only; the aim is kept
  engine::Task RunRestart(int nTask);
  engine::Task RunWatch(int nTask, std::vector<AimedShot> rShots);
  engine::Task ShowFailResult(int nTask);
  // The template of rPath, or none when it is missing or does not load.
  std::optional<engine::Template> LoadAsset(const std::string& rPath) const;
  // The nearest other level that loads, made the level played; none when no level loads.
  std::optional<engine::Template> NearestLoadable(int nMissing);
  void DestroyCurLevel();
  void RecordWin();  // a win's coins and progress, in one save
  // Counters, icons and the level's reset, shared by load and restart;
  // bAsNew: on a board just made.
  void BeginAttempt(bool bAsNew = false);
  void ShowIcons(int nCount);
  void SetIconShown(int nIndex, bool bShown);

  int mLevelID = 0;
  int mBallSpriteID = 0;
  int mCollectStarCount = 0;
  int mCollectCoinCount = 0;
  int mRemainBallCount = 0;
  int mLiveBallCount = 0;
  int mBallID = 0;
  bool mNewBallShow = false;
  bool mNoLevelLoads = false;
  bool mTutorialShow = false;
  bool mShowHome = false;  // start-up's first load ends behind the home screen
  const engine::Sprite* mBallSprite = nullptr;
  Ball* mCurBall = nullptr;
  engine::RingQueue<Ball*> mBallPool;
  // The pooled balls of earlier attempts, handed out as new ones would be
  // on a fresh start (PlayAsNew).
  std::vector<Ball*> mSpareBalls;
  std::vector<Ball*> mLiveBalls = std::vector<Ball*>(kMaxBallObjects);  // by BallID, null when not in play
  engine::Vector3 mLastShotDirection;
  engine::Vector3 mDragPosition;
  int mLevelTask = 0;                       // bumped by each load and restart; a task whose number is stale stops
  std::optional<engine::Template> mShared;  // the shared board being played
  std::function<void(int)> mOnSharedWin;
  std::function<void()> mOnSharedIn;  // once, when the board is in
  std::string mSharedName;
  std::string mSharedBadge;
  std::vector<AimedShot> mAttemptShots;  // with ExactAims
  uint64_t mFrame = 0;                   // frames this controller has run
  uint64_t mAttemptFrame = 0;            // mFrame as the attempt began
  bool mWatching = false;
  static inline const std::string kNoName;
};
