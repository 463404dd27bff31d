// The board's pieces in play: pins, contacts, multiplier, portal, stars and subtract boxes.
#include <algorithm>
#include <cmath>

#include "PlayFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "game/play/PortalBox.h"
#include "game/play/PinCollider.h"
#include "game/play/PlayMouse.h"
#include "game/play/SpeedUpPinCollider.h"
#include "game/play/TargetCollider.h"

using namespace engine;

namespace playtest {
namespace {

class PiecesTest : public PlayFixture {
 protected:
  bool On(const std::string& rName) const { return FindObject(rName)->ActiveSelf(); }
  // Runs until the named collider object has been knocked out.
  bool UntilOff(const std::string& rName) {
    return RunUntil([&] { return !On(rName); }, 3);
  }
};

TEST_F(PiecesTest, EachPinKindOverTwoShotsAndAfterARestart) {
  struct Case {
    PinKind Kind;
    // "<plain form>/<reset form>" after: shot 1 hits, shot 1 over, shot 2 over; "1" on, "0" off.
    const char* HitOne;
    const char* OverOne;
    const char* OverTwo;
    int CollidesOne, CollidesTwo;  // "Collide" sounds after shot 1 and after shot 2
  } cases[] = {
      {PinKind::Plain, "0/-", "1/-", "1/-", 1, 2},
      {PinKind::Destroy, "0/-", "0/-", "0/-", 1, 1},
      // Hit once, it is a plain pin until the level starts again. The plain
      // form appears under the ball still touching the reset form, so the
      // first ball knocks it out too; the end of the shot brings it back.
      {PinKind::Reset, "1/0", "1/0", "1/0", 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Kind));
    AddLevel(1, 3, [&c](GameObject& rRoot, Level& rLevel) {
      kit::AddPin(rRoot, "Pin", c.Kind, {0, 4, 0});
      kit::AddTarget(rRoot, rLevel, {0, -8, 0}, 9);
    });
    Audio().ClearPlayed();
    Load(1);
    auto state = [&] {
      std::string s = On("Pin/Collider") ? "1/" : "0/";
      return s + (c.Kind == PinKind::Reset ? (On("Pin/Reset") ? "1" : "0") : "-");
    };
    EXPECT_EQ(state(), c.Kind == PinKind::Reset ? "0/1" : "1/-");
    ShootDown();
    ASSERT_TRUE(RunUntil([&] { return Played("Collide") == 1; }, 3));
    EXPECT_EQ(state(), c.HitOne);
    ASSERT_TRUE(PlayOutShot());
    EXPECT_EQ(state(), c.OverOne);
    EXPECT_EQ(Played("Collide"), c.CollidesOne);
    ShootDown();
    ASSERT_TRUE(PlayOutShot());
    EXPECT_EQ(state(), c.OverTwo);
    EXPECT_EQ(Played("Collide"), c.CollidesTwo);
    StartTask(Game->RestartLevel());
    Frames(1);
    EXPECT_EQ(state(), c.Kind == PinKind::Reset ? "0/1" : "1/-") << "every pin back, reset pins in reset form";
  }
}

TEST_F(PiecesTest, HittingAResetPinBringsBackAKnockedOutDestroyPinAtOnce) {
  // Shot 1 knocks the destroy pin out and ends in a one-ball subtract box; shot 2
  // falls through both gaps onto the reset pin.
  AddLevel(1, 3, [](GameObject& rRoot, Level& rLevel) {
    kit::AddPin(rRoot, "Destroy", PinKind::Destroy, {0, 4, 0});
    kit::AddSubBox(rRoot, "Sub", 1, {0, 2, 0});
    kit::AddPin(rRoot, "Reset", PinKind::Reset, {0, 0, 0});
    kit::AddTarget(rRoot, rLevel, {0, -8, 0}, 9);
  });
  Load(1);
  ShootDown();
  ASSERT_TRUE(PlayOutShot());
  EXPECT_FALSE(On("Destroy/Collider"));
  EXPECT_TRUE(On("Reset/Reset"));
  Ball* second = Game->CurBall();
  ShootDown();
  ASSERT_TRUE(UntilOff("Reset/Reset"));
  EXPECT_TRUE(On("Destroy/Collider")) << "back while the ball is still in flight";
  EXPECT_TRUE(On("Reset/Collider"));
  EXPECT_TRUE(Game->IsBallInPlay(*second));
  EXPECT_LT(second->GetTransform().Position().y, 4.0f) << "below the destroy pin it passed";
  ASSERT_TRUE(PlayOutShot());
  ShootDown();
  ASSERT_TRUE(UntilOff("Destroy/Collider")) << "and it is hit again by the third ball";
}

TEST_F(PiecesTest, ContactsScaleTheVelocityTheBounceLeftTheBall) {
  struct Case {
    const char* Name;
    std::function<void(GameObject&)> Add;
    float Factor;
  } cases[] = {
      {"plain pin", [](GameObject& o) { o.AddComponent<PinCollider>(); }, 1.0f},
      {"speed-up pin", [](GameObject& o) { o.AddComponent<SpeedUpPinCollider>(); }, 2.5f},
      {"stopping contact", [](GameObject& o) { o.AddComponent<TargetCollider>(); }, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    AddLevel(1, 1, [&c](GameObject& rRoot, Level& rLevel) {
      GameObject& contact = rRoot.CreateChild("Contact");
      contact.GetTransform().SetPosition({0.1f, 4, 0});  // a glancing bounce, up and to the left
      contact.AddComponent<CircleCollider>(Tuning::kPinRadius).SetBounciness(1);
      contact.AddComponent<ContactProbe>();
      c.Add(contact);
      kit::AddTarget(rRoot, rLevel, {0, -8, 0}, 9);
    });
    Load(1);
    // The ball shot, not the first object named "Ball": earlier cases left balls in the pool.
    Ball* ball = Game->CurBall();
    ShootDown();
    ContactProbe* probe = Find<ContactProbe>("Contact");
    ASSERT_TRUE(RunUntil([&] { return probe->Seen.SqrMagnitude() > 0; }, 3));
    Vector2 v = ball->Rb->Velocity();
    EXPECT_GT(probe->Seen.Magnitude(), 4.0f);
    EXPECT_NEAR(v.x, probe->Seen.x * c.Factor, 1e-3);
    EXPECT_NEAR(v.y, probe->Seen.y * c.Factor, 1e-3);
    EXPECT_EQ(On("Contact"), c.Factor == 0.0f) << "pins are knocked out, the stopper stays";
    Game->ReleaseAllBall();
  }
}

TEST_F(PiecesTest, MultipliersCopyEachBallOnceWithItsVelocityAndTheirMarks) {
  // Three boxes on the straight drop: x3, then x2, then a x1 that only marks.
  AddLevel(1, 2, [](GameObject& rRoot, Level& rLevel) {
    kit::AddMultiplier(rRoot, "Times3", 7, 3, {0, 3, 0});
    kit::AddMultiplier(rRoot, "Times2", 8, 2, {0, 0, 0});
    kit::AddMultiplier(rRoot, "Times1", 9, 1, {0, -3, 0});
    kit::AddTarget(rRoot, rLevel, {0, -8, 0}, 99);
  });
  Load(1);
  Ball* source = Game->CurBall();
  ShootDown();
  ASSERT_TRUE(RunUntil([&] { return Game->LiveBallCount() == 3; }, 3));
  EXPECT_EQ(Played("Multiple"), 1);
  Vector3 at = source->GetTransform().Position();
  int copies = 0;
  for (size_t i = 0; i < Game->GetGameObject().ChildCount(); ++i) {
    Ball* ball = Game->GetGameObject().Child(i).GetComponent<Ball>();
    if (!ball || ball == source || !Game->IsBallInPlay(*ball)) continue;
    ++copies;
    EXPECT_EQ(ball->MultipleIDs, std::set<int>{7});
    EXPECT_EQ(ball->Rb->Velocity(), source->Rb->Velocity());
    EXPECT_LE(std::fabs(ball->GetTransform().Position().x - at.x), 0.2f + 1e-3f);
    EXPECT_LE(std::fabs(ball->GetTransform().Position().y - at.y), 0.2f + 1e-3f);
  }
  EXPECT_EQ(copies, 2);
  EXPECT_EQ(source->MultipleIDs, std::set<int>{7});
  // Drawn, the three burst out side by side across the (downward) flight,
  // the source in the middle; only the drawing moves, and it is back on the
  // bodies within the fan's time.
  std::vector<float> drawnX;
  for (size_t i = 0; i < Game->GetGameObject().ChildCount(); ++i) {
    Ball* ball = Game->GetGameObject().Child(i).GetComponent<Ball>();
    if (!ball || !Game->IsBallInPlay(*ball)) continue;
    drawnX.push_back(ball->GetTransform().Position().x + ball->DrawnOffset().x);
    EXPECT_LT(std::fabs(ball->DrawnOffset().y), 0.21f) << "across the flight, not along it";
  }
  ASSERT_EQ(drawnX.size(), 3u);
  std::sort(drawnX.begin(), drawnX.end());
  EXPECT_GT(drawnX[1] - drawnX[0], 0.45f);
  EXPECT_GT(drawnX[2] - drawnX[1], 0.45f);
  EXPECT_NEAR(source->DrawnOffset().x, 0, 0.05f) << "the source takes the middle";

  ASSERT_TRUE(PlayOutShot());
  // 1 ball into x3, 3 into x2, 6 into x1; copies born inside a box are not multiplied again.
  EXPECT_EQ(Played("Multiple"), 1 + 3 + 6);
  const std::vector<int>& arrivals = Find<ContactProbe>("Target")->BallIDs;
  ASSERT_EQ(arrivals.size(), 6u);
  EXPECT_EQ(Game->RemainBallCount(), 1) << "copies are not shots";
  EXPECT_EQ(Game->CurBall()->BallID, arrivals.front()) << "the next ball is the oldest pooled one";
  EXPECT_TRUE(Game->CurBall()->MultipleIDs.empty());
  for (size_t i = 0; i < Game->GetGameObject().ChildCount(); ++i) {
    Ball* ball = Game->GetGameObject().Child(i).GetComponent<Ball>();
    if (!ball || ball == Game->CurBall()) continue;
    EXPECT_EQ(ball->MultipleIDs, (std::set<int>{7, 8, 9}))
        << "ball " << ball->BallID << ", copies carry their source's marks";
  }
}

// A fanned ball is drawn away from its body at once and eases back onto it;
// the body does not move.
TEST_F(PiecesTest, AFannedBallEasesBackOntoItsBody) {
  AddLevel(1, 1, [](GameObject& rRoot, Level& rLevel) { kit::AddTarget(rRoot, rLevel, {0, -8, 0}, 1); });
  Load(1);
  Ball* ball = Game->CurBall();
  const Vector3 at = ball->GetTransform().Position();
  ball->Fan({0.6f, 0});
  std::vector<float> seen;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    seen.push_back(ball->DrawnOffset().x);
  }
  EXPECT_FLOAT_EQ(seen[2], 0.6f) << "held out for a moment";
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i], seen[i - 1]);
  EXPECT_EQ(ball->DrawnOffset(), (Vector2{})) << "back on the body within the fan's time";
  EXPECT_EQ(ball->GetTransform().Position(), at);
}

TEST_F(PiecesTest, APortalKeepsTheVelocityAndTheShotGoesOn) {
  AddLevel(1, 2, [](GameObject& rRoot, Level& rLevel) {
    kit::AddPortal(rRoot, "Portal", {0, 3, 0}, {3, 0, 0});
    kit::AddTarget(rRoot, rLevel, {0, -8, 0}, 9);
  });
  Load(1);
  Ball* ball = Game->CurBall();
  ShootDown();
  ASSERT_TRUE(RunUntil([&] { return !ball->GetGameObject().ActiveSelf(); }, 3));
  Vector2 entry = Find<ContactProbe>("Portal")->Seen;
  EXPECT_LT(entry.y, -10.0f);
  Frames(11);
  EXPECT_FALSE(ball->GetGameObject().ActiveSelf());
  EXPECT_EQ(Game->LiveBallCount(), 1) << "inside the portal the ball is still in play";
  EXPECT_EQ(Game->DropState, EDropState::Drop);
  EXPECT_EQ(Game->CurBall(), nullptr);
  Frames(1);  // 0.2 s
  EXPECT_TRUE(ball->GetGameObject().ActiveSelf());
  EXPECT_EQ(ball->GetTransform().Position(), (Vector3{3, 0, 0}));
  EXPECT_EQ(ball->Rb->Velocity(), entry);
  ASSERT_TRUE(PlayOutShot());
  EXPECT_EQ(Find<ContactProbe>("Target")->BallIDs, std::vector<int>{ball->BallID});
}

TEST_F(PiecesTest, APortalFinishingAfterARestartLeavesTheBallAlone) {
  // The ball is pooled by the restart, or pooled and handed out again at once
  // as the attempt's first ball, set as new: the restart pools the oldest
  // ball and hands out the others, so the ball is kept in the pool only when
  // a second ball came after it. That needs an empty pool before the
  // restart, so that case runs first.
  for (bool bReissued : {false, true}) {
    SCOPED_TRACE(bReissued ? "handed out again" : "pooled");
    AddLevel(1, 2, [](GameObject& rRoot, Level& rLevel) {
      kit::AddPortal(rRoot, "Portal", {4, 0, 0}, {3, 0, 0});
      kit::AddTarget(rRoot, rLevel, {0, -8, 0}, 9);
    });
    Load(1);
    Ball* ball = Game->CurBall();
    if (!bReissued) {
      ASSERT_EQ(Game->BallPoolCount(), 0u);
      Game->CollectBall({-3, 0, 0});  // a second ball in play, after it in the pool
    }
    // What a ball entering the portal does to it.
    Vector2 entry{1, -2};
    ball->GetGameObject().SetActive(false);
    StartTask(Find<PortalBox>("Portal")->Portal(ball->Rb, entry));
    StartTask(Game->RestartLevel());
    Frames(1);
    EXPECT_EQ(Game->CurBall() == ball, bReissued);
    Seconds(0.3);
    EXPECT_NE(ball->GetTransform().Position(), (Vector3{3, 0, 0}));
    EXPECT_EQ(ball->GetGameObject().ActiveSelf(), bReissued);
    EXPECT_EQ(ball->Rb->Velocity(), (Vector2{})) << "still held in hand, or at rest in the pool";
    EXPECT_EQ(Game->LiveBallCount(), 1);
    Game->LoadNextLevel();
    Seconds(0.1);
  }
}

TEST_F(PiecesTest, APortalWhoseLevelGoesAwayKeepsTheBallOffUntilTheNextLevelTakesItBack) {
  AddLevel(1, 2, [](GameObject& rRoot, Level& rLevel) {
    kit::AddPortal(rRoot, "Portal", {0, 3, 0}, {3, 0, 0});
    kit::AddTarget(rRoot, rLevel, {0, -8, 0}, 9);
  });
  AddLevel(2, 2, [](GameObject& rRoot, Level& rLevel) { kit::AddTarget(rRoot, rLevel, {0, -8, 0}, 9); });
  Load(1);
  Ball* ball = Game->CurBall();
  ShootDown();
  ASSERT_TRUE(RunUntil([&] { return !ball->GetGameObject().ActiveSelf(); }, 3));
  LogCapture log;
  Game->LoadNextLevel();
  // The teleport ends in the frame the next level is made, just before it.
  Seconds(PortalBox::kTeleportSeconds);
  // The load took the ball off with the old board, before its exit went.
  EXPECT_FALSE(log.Contains(LogLevel::Error, "Task failed")) << "the teleport found its ball pooled";
  EXPECT_FALSE(ball->GetGameObject().ActiveSelf());
  Seconds(2);
  EXPECT_EQ(Game->LevelID(), 2);
  EXPECT_FALSE(Game->IsBallInPlay(*ball)) << "released with the other balls when the level started";
  EXPECT_FALSE(ball->GetGameObject().ActiveSelf());
  EXPECT_EQ(Game->LiveBallCount(), 1);
  EXPECT_NE(Game->CurBall(), nullptr);
}

TEST_F(PiecesTest, SubtractBoxesCountDownAndDisappearDrainsNever) {
  struct Case {
    int SubNumber;
    const char* Texts[3];  // after each ball
    bool On[3];
    int Destroys;
    const char* TargetText;  // balls that got past reach the target
  } cases[] = {
      {2, {"-1", "", ""}, {true, false, false}, 2, "8"},
      {0, {"-0", "-0", "-0"}, {true, true, true}, 0, "9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.SubNumber);
    AddLevel(1, 3, [&c](GameObject& rRoot, Level& rLevel) {
      kit::AddSubBox(rRoot, "Sub", c.SubNumber, {0, 2, 0});
      kit::AddTarget(rRoot, rLevel, {0, -8, 0}, 9);
    });
    Audio().ClearPlayed();
    Load(1);
    SubBoxCollider* sub = Find<SubBox>("Sub")->SubCollider;
    EXPECT_EQ(sub->TxNumber->GetText(), std::string("-").append(std::to_string(c.SubNumber)));
    for (int i = 0; i < 3; ++i) {
      ShootDown();
      ASSERT_TRUE(PlayOutShot());
      EXPECT_EQ(sub->TxNumber->GetText(), c.Texts[i]) << "ball " << i;
      EXPECT_EQ(sub->GetGameObject().ActiveSelf(), c.On[i]) << "ball " << i;
    }
    EXPECT_EQ(Played("Destroy"), c.Destroys);
    EXPECT_EQ(Find<TargetBox>("Target")->TxTarget->GetText(), c.TargetText);
    EXPECT_EQ(Game->LiveBallCount(), 0) << "every ball left play";
    StartTask(Game->RestartLevel());
    Frames(1);
    EXPECT_TRUE(sub->GetGameObject().ActiveSelf());
    EXPECT_EQ(sub->RemainNumber(), c.SubNumber);
  }
}

TEST_F(PiecesTest, StarsCountAtMostThreeAndComeBackOnlyWithTheLevel) {
  AddLevel(1, 2, [](GameObject& rRoot, Level& rLevel) {
    for (int i = 0; i < 4; ++i) kit::AddStar(rRoot, "Star" + std::to_string(i), {0, 5.0f - 1.2f * i, 0});
    kit::AddTarget(rRoot, rLevel, {0, -8, 0}, 9);
  });
  Load(1);
  ShootDown();
  ASSERT_TRUE(PlayOutShot());
  EXPECT_EQ(Played("Star"), 4);
  EXPECT_EQ(Game->CollectStarCount(), 3);
  ShootDown();
  ASSERT_TRUE(PlayOutShot());
  EXPECT_EQ(Played("Star"), 4) << "collected stars stay collected across shots";
  EXPECT_EQ(Effects->StarParticlePool.size(), 0u) << "bursts are held 5 s";
  StartTask(Game->RestartLevel());
  Frames(1);
  EXPECT_EQ(Game->CollectStarCount(), 0);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Find<Star>("Star" + std::to_string(i))->Collider->Collected());
}

TEST_F(PiecesTest, ThePointerMarkFollowsThePointerInCentredPixelsReplaysAtEachPressAndGoesWithTheFinger) {
  GameObject& obj = mScene->CreateObject("PlayMouse");
  auto& anim = obj.AddComponent<Animator>();
  anim.SetClip("play", AnimationClip::ScalePulse(0.2f, 0.1f));
  obj.AddComponent<PlayMouse>().Anim = &anim;
  struct Case {
    int Width, Height;
    Vector2 Pointer;
    Vector3 Mark;
  } cases[] = {
      {1080, 1920, {0, 0}, {-540, -960, 0}},  // bottom-left corner
      {1080, 1920, {540, 960}, {0, 0, 0}},
      {1081, 1921, {540, 960}, {0, 0, 0}},  // odd sizes drop the half pixel
      {1081, 1921, {1081, 1921}, {541, 961, 0}},
  };
  anim.SetClip("release", AnimationClip::FadeOut(0.1f));
  uint64_t triggers = 0;
  bool cancel = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << " at " << c.Pointer.x << ", " << c.Pointer.y);
    Screen::SetSize(c.Width, c.Height);
    Input::PushDown(c.Pointer);
    Frames(1);
    EXPECT_EQ(obj.GetTransform().LocalPosition(), c.Mark);
    EXPECT_EQ(anim.TriggerCount(), ++triggers) << "each press replays the animation";
    EXPECT_EQ(anim.CurrentTrigger(), "play");
    Input::PushMove(c.Pointer + Vector2{10, -20});
    Frames(1);
    EXPECT_EQ(obj.GetTransform().LocalPosition(), (c.Mark + Vector3{10, -20, 0})) << "held, it follows";
    EXPECT_EQ(anim.TriggerCount(), triggers) << "moves do not replay it";
    // A release and a press taken away alike: the mark goes with the finger.
    if ((cancel = !cancel))
      Input::PushCancel();
    else
      Input::PushUp(c.Pointer);
    Frames(1);
    EXPECT_EQ(anim.TriggerCount(), ++triggers);
    EXPECT_EQ(anim.CurrentTrigger(), "release");
  }
}

}  // namespace
}  // namespace playtest
