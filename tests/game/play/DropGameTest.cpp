// The controller's aiming, shooting and ball handling.
#include <functional>
#include <memory>

#include "PlayFixture.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEventSystem.h"
#include "game/model/Model.h"
#include "game/services/AdVideoOverlay.h"
#include "game/util/SpriteManager.h"

using namespace engine;

namespace playtest {
namespace {

// Plays whole shots through simulated pointer input and compares the controller's state, ball
// counts, icons and sounds with hand-worked values. A test registers a level, loads it, then aims,
// releases and lets the shot play out before the next ball comes to hand. The pool tests skip
// levels and call the controller's hand-out and release methods directly, so the order of those
// calls decides which ball each check expects. The fixture's controller, screens and audio log are
// shared by the steps of a test, so loops over cases clear the board between rounds.
class DropGameTest : public PlayFixture {
 protected:
  // A target that swallows every ball and is never filled: shots just end.
  void AddPlainLevel(int nBalls) {
    // 99 is far above the two to four balls the tests here hand out, so no shot can win the level
    // and change the flow under test.
    AddLevel(1, nBalls, [](GameObject& rRoot, Level& rLevel) { kit::AddTarget(rRoot, rLevel, {0, -8, 0}, 99); });
  }
};

TEST_F(DropGameTest, AimingLinePredictsTheFlightAndTheShotFollowsTheLastHeldPointer) {
  struct Case {
    Vector3 Offset;  // pointer held here, from the spawn point
    // The offset scaled to length 1: (3, -4) has length 5 and gives (0.6, -0.8); (-5, 12) has
    // length 13. How far the pointer is held from the spawn point therefore doesn't change the
    // speed.
    Vector2 Direction;
  } cases[] = {
      {{3, -4, 0}, {0.6f, -0.8f}},
      {{-5, 12, 0}, {-5.0f / 13, 12.0f / 13}},
      {{0, 0, 0}, {0, 0}},  // on the spawn point: no direction, the ball simply falls
  };
  // Four balls for three shots: one is left after the last case, so the attempt doesn't end inside
  // the loop.
  AddPlainLevel(4);
  Load(1);
  int shots = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.Offset.x << ", " << c.Offset.y);
    // Pressed in a direction none of the cases uses, so the checks below pass only if the later
    // move replaces the aim of the press.
    Press(Spawn() + Vector3{1, -1, 0});
    Move(Spawn() + c.Offset);
    EXPECT_EQ(Game->DropState, EDropState::Shot);
    EXPECT_NEAR(Game->DragPosition().x, c.Direction.x, 1e-4);
    EXPECT_NEAR(Game->DragPosition().y, c.Direction.y, 1e-4);
    const LineRenderer& line = *Game->ShotLine;
    EXPECT_EQ(line.GetPosition(0), (Vector3{0, 0, 0}));
    // Point k is the predicted place after k * LineUpdateTime seconds. The points are measured
    // from the ball, not from the world's origin, which is why no spawn position appears in the
    // expected values.
    for (size_t k = 1; k < 8; ++k) {
      float t = Game->LineUpdateTime * static_cast<float>(k);
      Vector3 p = line.GetPosition(k);
      EXPECT_NEAR(p.x, c.Direction.x * Game->ShotVelocity * t, 1e-3) << "point " << k;
      // The fall is half of g * t * t with g at three times 9.81, hence the factor 1.5.
      EXPECT_NEAR(p.y, c.Direction.y * Game->ShotVelocity * t + 1.5f * -9.81f * t * t, 1e-3) << "point " << k;
      EXPECT_EQ(p.z, 0.0f);
    }
    // Taken before the release, which empties CurBall; the velocity and the flight are read
    // through this pointer afterwards.
    Ball* ball = Game->CurBall();
    Release(Spawn() + Vector3{-2, -3, 0});  // where it is let go does not matter
    Vector2 v = ball->Rb->Velocity();
    EXPECT_NEAR(v.x, c.Direction.x * Game->ShotVelocity, 1e-3);
    EXPECT_NEAR(v.y, c.Direction.y * Game->ShotVelocity, 1e-3);
    EXPECT_EQ(Game->DropState, EDropState::Drop);
    EXPECT_EQ(Game->CurBall(), nullptr);
    ++shots;
    EXPECT_EQ(Game->RemainBallCount(), 4 - shots);
    EXPECT_EQ(Played("Shot"), shots);
    EXPECT_EQ(Game->DragPosition(), (Vector3{}));
    // The reference from before the release still reads the same line, now with its seven later
    // points back at zero.
    for (size_t k = 1; k < 8; ++k) EXPECT_EQ(line.GetPosition(k), (Vector3{})) << "the line is cleared";
    // Free flight under three times the world's gravity, as the line assumed.
    float y = ball->GetTransform().Position().y;
    // The height was read after the release had already run, so the five frames counted here start
    // from that height and from velocity v.
    Frames(5);
    float dt = Time::kDeltaTime, g = 3 * -9.81f;
    // Each step adds gravity to the velocity first and then moves the ball, so the fall sums to 1
    // + 2 + 3 + 4 + 5 = 15 times g * dt * dt. The smooth formula would give 12.5, which is why it
    // isn't used here.
    EXPECT_NEAR(ball->GetTransform().Position().y, y + 5 * dt * v.y + 15 * dt * dt * g, 1e-3);
    Game->OnReleaseBall(*ball);  // this board has no walls: end the shot by hand
  }
}

TEST_F(DropGameTest, PointerDoesNothingUntilTheBoardIsStartedAndPressReleaseInOneFrameOnlyAims) {
  AddPlainLevel(2);
  Load(1, false);
  Shoot(Spawn() + Vector3{0, -1, 0});
  EXPECT_EQ(Game->DropState, EDropState::Wait);
  EXPECT_EQ(Game->RemainBallCount(), 2);
  ASSERT_TRUE(Game->TutorialObj->ActiveSelf()) << "the hint stays until the first press that aims";

  Game->StartGame();
  Input::PushDown(ToScreen(Spawn() + Vector3{0, -1, 0}));
  Input::PushUp(ToScreen(Spawn() + Vector3{0, -1, 0}));
  Frames(1);
  EXPECT_EQ(Game->DropState, EDropState::Shot);
  EXPECT_FALSE(Game->TutorialObj->ActiveSelf());
  Frames(3);
  EXPECT_EQ(Game->DropState, EDropState::Shot) << "the ball goes at the next release";
  // ... but the aim is not left drawn on the board meanwhile.
  for (size_t k = 1; k < 8; ++k) EXPECT_EQ(Game->ShotLine->GetPosition(k), (Vector3{})) << "point " << k;
  // The next press aims from where it lands, and shows the line while held.
  Press(Spawn() + Vector3{3, -4, 0});
  EXPECT_NEAR(Game->DragPosition().x, 0.6f, 1e-4);
  EXPECT_NE(Game->ShotLine->GetPosition(1), (Vector3{}));
  Ball* ball = Game->CurBall();
  Release(Spawn() + Vector3{3, -4, 0});
  EXPECT_EQ(Game->DropState, EDropState::Drop);
  EXPECT_NEAR(ball->Rb->Velocity().x, 0.6f * Game->ShotVelocity, 1e-3);
}

// The phone taking the touch (a gesture, the notification shade, a call) or
// the game losing focus cancels the press: the aim goes, the ball stays.
TEST_F(DropGameTest, AnInterruptedAimIsDroppedWithoutAShot) {
  AddPlainLevel(3);
  Load(1);
  const Vector3 aim = Spawn() + Vector3{3, -4, 0};
  struct Case {
    const char* Name;
    std::function<void()> Interrupt;
  } cases[] = {
      {"cancelled while held",
       [&] {
         Press(aim);
         Move(aim + Vector3{1, 0, 0});
         Input::PushCancel();
         Frames(1);
       }},
      {"cancelled in the frame it landed",
       [&] {
         Input::PushDown(ToScreen(aim));
         Input::PushCancel();
         Frames(1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Ball* inHand = Game->CurBall();
    ASSERT_NE(inHand, nullptr);
    c.Interrupt();
    Frames(10);
    EXPECT_EQ(Game->DropState, EDropState::Wait);
    EXPECT_EQ(Game->RemainBallCount(), 3);
    EXPECT_EQ(Game->CurBall(), inHand) << "the ball stays in hand";
    EXPECT_EQ(Played("Shot"), 0);
    EXPECT_EQ(Game->DragPosition(), (Vector3{}));
    for (size_t k = 1; k < 8; ++k) EXPECT_EQ(Game->ShotLine->GetPosition(k), (Vector3{})) << "point " << k;
  }
  // The next aim is a whole new one.
  Shoot(aim);
  EXPECT_EQ(Game->DropState, EDropState::Drop);
  EXPECT_EQ(Game->RemainBallCount(), 2);
}

// The window's stand-in for a rewarded video stands in front of the game as
// a real one does: nothing on the board moves or hears a press until it closes.
TEST_F(DropGameTest, TheVideoStandInPausesTheBoardAndTakesEveryPress) {
  AddPlainLevel(3);
  Load(1);
  GameObject* canvas = nullptr;
  mScene->Build([&] {
    canvas = &mScene->CreateObject("Canvas");
    canvas->AddComponent<RectTransform>().Stretch();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
  });
  Ball* ball = Game->CurBall();
  ShootDown();
  Frames(2);
  int closed = 0;
  AdVideoOverlay* video = &AdVideoOverlay::Show(*canvas, 5, {}, [&](bool) { ++closed; });
  Frames(1);
  const uint64_t time = Time::Frame();
  const Vector3 at = ball->GetTransform().Position();
  Frames(60);
  EXPECT_EQ(Time::Frame(), time) << "game time stands still";
  EXPECT_EQ(ball->GetTransform().Position(), at) << "and so does the ball in flight";
  EXPECT_TRUE(Audio().MusicHeld());
  EXPECT_EQ(video->SecondsLeft(), 4) << "while the video counts its own time";
  video->Close();
  Frames(2);
  EXPECT_GT(Time::Frame(), time);
  EXPECT_LT(ball->GetTransform().Position().y, at.y);
  EXPECT_FALSE(Audio().MusicHeld());
  EXPECT_EQ(closed, 1);

  // A ball in hand: a tap, a drag and a release anywhere on the video aim nothing.
  Game->OnReleaseBall(*ball);
  ASSERT_EQ(Game->DropState, EDropState::Wait);
  video = &AdVideoOverlay::Show(*canvas, 5, {}, {});
  Frames(1);
  // The veil itself takes a press anywhere: nothing beneath hears of it.
  EXPECT_EQ(UIEventSystem::ControlAt(*mScene, ToScreen(Spawn() + Vector3{3, -4, 0})),
            video->GetComponent<Selectable>());
  Press(Spawn() + Vector3{3, -4, 0});
  Move(Spawn() + Vector3{2, -4, 0});
  Release(Spawn() + Vector3{2, -4, 0});
  Shoot(Spawn() + Vector3{-2, -4, 0});
  Input::PushDown(ToScreen(Spawn() + Vector3{0, -4, 0}));
  Input::PushUp(ToScreen(Spawn() + Vector3{0, -4, 0}));
  Frames(1);
  video->Close();
  Frames(5);
  EXPECT_EQ(Game->DropState, EDropState::Wait);
  EXPECT_EQ(Game->RemainBallCount(), 2);
  EXPECT_EQ(Played("Shot"), 1);
  // Over every other canvas, and over every camera's drawing (effects and all).
  video = &AdVideoOverlay::Show(*canvas, 5, {}, {});
  const Canvas& own = *video->GetComponent<Canvas>();
  EXPECT_EQ(own.WorldCamera(), nullptr);
  for (const Canvas* other : Canvas::All()) {
    if (other != &own) {
      EXPECT_GT(own.SortingOrder(), other->SortingOrder());
    }
  }
}

TEST_F(DropGameTest, IconsShowTheBallsWaitingWhileAimingAndInFlight) {
  AddPlainLevel(3);
  Load(1);
  // In hand: icons 0 .. remain-2. In flight: icons 0 .. remain-1.
  EXPECT_EQ(IconsShown(), 2);
  // With three balls left and one of them in hand, icons 0 and 1 are lit and icon 2 is dark.
  EXPECT_TRUE(IconShown(1));
  EXPECT_FALSE(IconShown(2));
  Press(Spawn() + Vector3{0, -1, 0});
  EXPECT_EQ(IconsShown(), 2);
  // The shot lowers the count from 3 to 2, but the flight rule shows one icon more for the same
  // count, so the number on screen stays at 2.
  Release(Spawn());
  EXPECT_EQ(IconsShown(), 2) << "remain 2, in flight";
  ASSERT_TRUE(PlayOutShot());
  EXPECT_EQ(IconsShown(), 1) << "remain 2, one in hand";
  ShootDown();
  EXPECT_EQ(IconsShown(), 1);
  ASSERT_TRUE(PlayOutShot());
  EXPECT_EQ(IconsShown(), 0);
  // The third and last ball: nothing remains, so without the grant below the attempt would end
  // when it leaves.
  ShootDown();
  // A ball granted while the last one flies shows no icon, and keeps the attempt going.
  Game->AddBall();
  // By the flight rule one remaining ball would light icon 0. The grant leaves the icons as they
  // are, and once that ball is in hand the rule gives none anyway.
  EXPECT_EQ(Game->RemainBallCount(), 1);
  EXPECT_EQ(IconsShown(), 0);
  ASSERT_TRUE(PlayOutShot());
  EXPECT_EQ(Game->DropState, EDropState::Wait);
  EXPECT_NE(Game->CurBall(), nullptr);
  EXPECT_EQ(ResultScreen->Shown, 0);
  // With a ball in hand a granted ball shows one more icon.
  Game->AddBall();
  // Two remain with one in hand, so icon 0 lights.
  EXPECT_EQ(IconsShown(), 1);
}

// Follows single balls through the pool by their IDs, which count up from 0 as balls are made. A
// pooled ball is handed out again only while another waits behind it, so the latest release stays
// untouched; the cap test below shows the exception.
TEST_F(DropGameTest, PooledBallsComeOutOldestFirstAndNeverTheOneJustReleased) {
  Ball* a = Game->CollectBall({0, 0, 0});
  Ball* b = Game->CollectBall({0, 0, 0});
  Ball* c = Game->CollectBall({0, 0, 0});
  EXPECT_EQ(a->BallID, 0);
  EXPECT_EQ(c->BallID, 2);
  EXPECT_EQ(Game->LiveBallCount(), 3);
  Game->ReleaseBall(*a);
  EXPECT_FALSE(a->GetGameObject().ActiveSelf());
  Ball* d = Game->CollectBall({1, 1, 0});
  EXPECT_EQ(d->BallID, 3) << "a single pooled ball stays pooled; a new one is made";
  Game->ReleaseBall(*b);
  Game->ReleaseBall(*c);
  // Leftovers from an earlier flight, planted to show that a hand-out clears them. The flight
  // number goes up instead, which tells one use of the same object from the next.
  a->MultipleIDs = {4, 5};
  int flight = a->FlightID;
  Ball* e = Game->CollectBall({2, 3, 0});
  EXPECT_EQ(e, a) << "oldest first";
  EXPECT_TRUE(e->MultipleIDs.empty());
  EXPECT_EQ(e->FlightID, flight + 1);
  EXPECT_EQ(e->GetTransform().Position(), (Vector3{2, 3, 0}));
  EXPECT_FALSE(e->GetGameObject().ActiveSelf()) << "the caller shows it";
  // The pool now holds b and c, so b may leave; that leaves c alone, and the next call has to make
  // ball 4.
  EXPECT_EQ(Game->CollectBall({0, 0, 0}), b);
  EXPECT_EQ(Game->CollectBall({0, 0, 0})->BallID, 4) << "c, released last, is left alone";
  EXPECT_EQ(Game->CreatedBallCount(), 5);
  // Three out, less a, plus d, less b and c, plus a, b and ball 4: 3 - 1 + 1 - 2 + 3 = 4.
  EXPECT_EQ(Game->LiveBallCount(), 4) << "d, a, b and the new one";
  EXPECT_EQ(Game->BallPoolCount(), 1u);
}

TEST_F(DropGameTest, TheBallCapLimitsNewBallsOnlyAndMultipliersMakeFewerCopies) {
  std::vector<Ball*> balls;
  for (int i = 0; i < DropGame::kMaxBallObjects; ++i) balls.push_back(Game->CollectBall({0, 0, 0}));
  ASSERT_NE(balls.back(), nullptr);
  // IDs start at 0, so a last ID of 500 means 501 balls exist at the cap.
  EXPECT_EQ(balls.back()->BallID, 500);
  EXPECT_EQ(Game->CollectBall({0, 0, 0}), nullptr);
  EXPECT_EQ(Game->LiveBallCount(), DropGame::kMaxBallObjects) << "a failed hand-out counts nothing";

  // Below the cap a lone pooled ball would be held back and a new one made. Here no new one may be
  // made, so the held-back ball is the one to use.
  Game->ReleaseBall(*balls[7]);
  EXPECT_EQ(Game->CollectBall({0, 0, 0}), balls[7]) << "at the cap even a single pooled ball is used";

  Game->CollectMultipleBall({0, 0, 0}, {1, 2}, 5, 1, {});
  EXPECT_EQ(Game->LiveBallCount(), DropGame::kMaxBallObjects) << "no ball to be had: no copy, no failure";
  Game->ReleaseBall(*balls[3]);
  Game->ReleaseBall(*balls[4]);
  // Two balls are free, so two copies come out and the live count climbs back from two under the
  // cap to the cap.
  Game->CollectMultipleBall({0, 0, 0}, {1, 2}, 5, 1, {});
  EXPECT_EQ(Game->LiveBallCount(), DropGame::kMaxBallObjects);
  // Balls from CollectBall are left hidden for the caller to show, but copies are shown by
  // CollectMultipleBall itself and given the velocity passed in.
  EXPECT_TRUE(balls[3]->GetGameObject().ActiveSelf());
  EXPECT_EQ(balls[4]->Rb->Velocity(), (Vector2{1, 2}));
  EXPECT_EQ(Game->CreatedBallCount(), DropGame::kMaxBallObjects);

  // With every ball back in the pool, placing the next ball cannot fail.
  Game->ReleaseAllBall();
  Game->CollectDragBall();
  EXPECT_NE(Game->CurBall(), nullptr);
}

// Guards against one ball being taken twice when two triggers report it in the same physics step.
// The probes prove that both boxes were entered; the counters, sounds and live count prove that
// just one of them acted.
TEST_F(DropGameTest, ABallReachingTwoReleasingTriggersInOneStepIsReleasedAndCountedOnce) {
  // A subtract box laid exactly over the target: each ball enters both in the
  // same step, and whichever box meets it first takes it. Built in both
  // orders, so that each box is met first once.
  for (bool bSubFirst : {false, true}) {
    SCOPED_TRACE(bSubFirst ? "subtract box built first" : "target built first");
    AddLevel(1, 2, [bSubFirst](GameObject& rRoot, Level& rLevel) {
      if (bSubFirst) kit::AddSubBox(rRoot, "Sub", 3, {0, -8, 0}, {10, 1});
      kit::AddTarget(rRoot, rLevel, {0, -8, 0}, 2);
      if (!bSubFirst) kit::AddSubBox(rRoot, "Sub", 3, {0, -8, 0}, {10, 1});
    });
    Audio().ClearPlayed();
    Load(1);
    TargetBox* target = Find<TargetBox>("Target");
    SubBoxCollider* sub = Find<SubBox>("Sub")->SubCollider;
    // Kept for the end, when this ball is in the pool and is reported again.
    Ball* first = Game->CurBall();
    for (int shot = 1; shot <= 2; ++shot) {
      SCOPED_TRACE(shot);
      ShootDown();
      ASSERT_TRUE(PlayOutShot());
      EXPECT_EQ(Find<ContactProbe>("Sub/Collider")->BallIDs.size(), static_cast<size_t>(shot));
      EXPECT_EQ(Find<ContactProbe>("Target")->BallIDs.size(), static_cast<size_t>(shot));
      // The boxes start at 2 and 3, so their sum goes from 5 to 4 to 3. A ball counted by both
      // would take off two.
      EXPECT_EQ(target->GetTargetNumber() + sub->RemainNumber(), 2 + 3 - shot);
      EXPECT_EQ(Played("Target") + Played("Destroy"), shot);
    }
    EXPECT_EQ(Game->LiveBallCount(), 0);
    EXPECT_EQ(Game->RemainBallCount(), 0);
    // If the target took both balls it is at 0 and the attempt is won; if the subtract box took
    // them it is still at 2 and the attempt is lost.
    EXPECT_EQ(Game->GameResult, target->GetTargetNumber() == 0);
    // Reported once more, a ball out of play changes nothing.
    size_t pooled = Game->BallPoolCount();
    Game->OnReleaseBall(*first);
    EXPECT_EQ(Game->LiveBallCount(), 0);
    EXPECT_EQ(Game->BallPoolCount(), pooled);
    Game->LoadNextLevel();  // clears the board for the next case
    Seconds(0.1);
  }
}

TEST_F(DropGameTest, InitializeAppliesTheStoredSkinAndLoadsTheStoredLevel) {
  auto atlas = std::make_shared<SpriteAtlas>("BallSprite", "");
  for (int i = 0; i < 4; ++i) atlas->Add(Sprite{"ball_" + std::to_string(i)});
  // The atlas, the stored skin and the stored level must be in place before Initialize, which
  // reads all three.
  SpriteManager::Instance().AtlasDict["BallSprite"] = atlas;
  Model::Instance().Player().SetBallSpriteID(3);
  Model::Instance().Player().SetCurLevel(2);
  AddLevel(2, 2, [](GameObject& rRoot, Level& rLevel) { kit::AddTarget(rRoot, rLevel, {0, -8, 0}, 1); });
  // Switched off first, so that finding it on afterwards proves Initialize did it.
  Game->TutorialObj->SetActive(false);

  Game->Initialize();
  const Sprite* skin = atlas->GetSprite("ball_3");
  EXPECT_EQ(Game->BallSprite(), skin);
  for (Image* icon : Game->CacheBalls) EXPECT_EQ(icon->GetSprite(), skin);
  EXPECT_TRUE(Game->TutorialObj->ActiveSelf());
  Seconds(2);
  EXPECT_EQ(Game->LevelID(), 2);
  ASSERT_NE(Game->CurBall(), nullptr);
  EXPECT_EQ(Game->CurBall()->BallSpriteID, 3);
  EXPECT_EQ(Game->CurBall()->BallSprite->GetSprite(), skin);
  EXPECT_EQ(GameScreen->Shown, 1);

  Game->OnBallSpriteChange(1);
  EXPECT_EQ(Model::Instance().Player().BallSpriteID(), 1);
  EXPECT_EQ(Game->CurBall()->BallSprite->GetSprite(), atlas->GetSprite("ball_1")) << "the ball in hand follows";

  Game->StartGame();
  // The shot clears CurBall, so the flying ball has to be remembered before it.
  Ball* flying = Game->CurBall();
  ShootDown();
  Game->OnBallSpriteChange(2);
  EXPECT_EQ(flying->BallSpriteID, 1) << "a ball in flight keeps its skin";
  EXPECT_EQ(flying->BallSprite->GetSprite(), atlas->GetSprite("ball_1"));
  for (Image* icon : Game->CacheBalls) EXPECT_EQ(icon->GetSprite(), atlas->GetSprite("ball_2"));
  ASSERT_TRUE(PlayOutShot());
  EXPECT_EQ(Game->CurBall()->BallSprite->GetSprite(), atlas->GetSprite("ball_2")) << "handed out with the new skin";
}

}  // namespace
}  // namespace playtest
