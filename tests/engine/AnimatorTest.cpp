/*
 * Drives an Animator on one object through whole scene frames and checks the pose it leaves on the
 * transform and the color multiplier. A test gives clips to trigger names, fires a trigger, runs a
 * number of frames and compares the result with the rest pose set up beforehand. Expected values
 * follow from a frame of 1/60 s: a clip of 0.5 s lasts 30 frames. The curve evaluation beneath the
 * clips is tested first, without a scene.
 */
#include <gtest/gtest.h>

#include "engine/loop/FrameLoop.h"
#include "engine/render/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// The rest pose is deliberately not the identity: with a scale of 2 and an offset position, a clip
// that wrote absolute values instead of values relative to rest would fail.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mScene.Build([&] {
      mObject = &mScene.CreateObject("Box");
      mObject->GetTransform().SetLocalPosition({1, 2, 0});
      mObject->GetTransform().SetLocalScale({2, 2, 1});
      mAnim = &mObject->AddComponent<Animator>();
    });
  }
  // The switch is static, so it outlives the fixture; left on, it would stop the looping clips of
  // later tests in the same process.
  void TearDown() override { Animator::SetLoopsAtRest(false); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::RunFrame(mScene);
  }
  Vector3 Scale() const { return mObject->GetTransform().LocalScale(); }
  Vector3 Position() const { return mObject->GetTransform().LocalPosition(); }

  Scene mScene;
  GameObject* mObject = nullptr;
  Animator* mAnim = nullptr;
};

TEST(AnimationTrackTest, EvaluatesBetweenAndBeyondItsKeys) {
  // Outside its keys a track holds the nearest end value: 0 at t=-1, 10 at t=5. Smooth reshapes
  // the fraction f between two keys to f*f*(3-2f): at 0.25 that is 0.15625, so 1.5625 where the
  // linear track gives 2.5.
  AnimationTrack linear{AnimationChannel::Alpha, {{0, 0}, {1, 10}, {2, 10}}, false};
  AnimationTrack smooth = linear;
  smooth.Smooth = true;
  struct Case {
    const AnimationTrack* Track;
    float Time;
    float Expected;
  } cases[] = {
      {&linear, -1, 0}, {&linear, 0.25f, 2.5f}, {&linear, 1.5f, 10},
      {&linear, 5, 10}, {&smooth, 0.5f, 5},     {&smooth, 0.25f, 1.5625f},  // eased: slower at the ends
  };
  for (const Case& c : cases) EXPECT_NEAR(c.Track->Evaluate(c.Time), c.Expected, 1e-4) << "t=" << c.Time;
  EXPECT_EQ(AnimationTrack{}.Evaluate(1), 0.0f);
}

TEST_F(AnimatorTest, ScalePulseGrowsFromTheRestScaleAndReturnsToIt) {
  mAnim->SetClip("trigger", AnimationClip::ScalePulse(0.5f, 0.2f));
  mAnim->SetTrigger("trigger");
  EXPECT_TRUE(mAnim->IsPlaying());
  EXPECT_EQ(mAnim->CurrentTrigger(), "trigger");
  Frames(15);  // half way
  // The peak is the rest scale times 1 + 0.2, so 2 becomes 2.4. z stays at 1, as the pulse scales
  // only x and y.
  EXPECT_NEAR(Scale().x, 2.4f, 1e-4);
  EXPECT_NEAR(Scale().y, 2.4f, 1e-4);
  EXPECT_EQ(Scale().z, 1.0f);
  Frames(15);
  EXPECT_FALSE(mAnim->IsPlaying());
  EXPECT_EQ(mAnim->CurrentTrigger(), "");
  EXPECT_EQ(Scale(), (Vector3{2, 2, 1}));
}

TEST_F(AnimatorTest, RebindMidClipRestoresTheInitialState) {
  // An alpha other than 1 shows whether Rebind brings back the multiplier found before the clip or
  // merely resets it to opaque.
  mAnim->SetColorMultiplier({1, 0.5f, 0.5f, 0.8f});
  AnimationClip clip = AnimationClip::Slide({3, -1}, 1.0f);
  // Tracks borrowed from other clips make one clip that drives position, alpha and scale together,
  // so a single Rebind has all three to restore.
  clip.Tracks.push_back(AnimationClip::FadeOut(1.0f).Tracks[0]);
  clip.Tracks.push_back(AnimationClip::ScalePulse(1.0f, 1.0f).Tracks[0]);
  mAnim->SetClip("trigger", clip);
  mAnim->SetTrigger("trigger");
  // A slide starts at its offset from rest: {1, 2} + {3, -1} = {4, 1}, with no frame run yet.
  EXPECT_EQ(Position(), (Vector3{4, 1, 0})) << "the first pose shows at once";
  Frames(20);
  EXPECT_NE(Scale(), (Vector3{2, 2, 1}));
  mAnim->Rebind();
  EXPECT_FALSE(mAnim->IsPlaying());
  EXPECT_EQ(Position(), (Vector3{1, 2, 0}));
  EXPECT_EQ(Scale(), (Vector3{2, 2, 1}));
  EXPECT_EQ(mAnim->ColorMultiplier(), (Color{1, 0.5f, 0.5f, 0.8f}));
  Frames(5);
  EXPECT_EQ(Position(), (Vector3{1, 2, 0})) << "a rebound animator stays still";
}

TEST_F(AnimatorTest, FadesHoldTheirLastValueUntilRebind) {
  mAnim->SetClip("in", AnimationClip::FadeIn(0.25f));
  mAnim->SetClip("out", AnimationClip::FadeOut(0.25f));
  mAnim->SetTrigger("in");
  EXPECT_EQ(mAnim->ColorMultiplier().a, 0.0f);
  // The fade ends after 15 frames; the other five show that the finished clip leaves its last
  // alpha in place.
  Frames(20);
  EXPECT_EQ(mAnim->ColorMultiplier().a, 1.0f);
  mAnim->SetTrigger("out");
  Frames(20);
  EXPECT_EQ(mAnim->ColorMultiplier().a, 0.0f);
  mAnim->Rebind();
  EXPECT_EQ(mAnim->ColorMultiplier().a, 1.0f);
}

TEST_F(AnimatorTest, ClipsOnlyTouchTheirChannelsAndTakeTheRestWhereTheObjectIs) {
  mAnim->SetClip("play", AnimationClip::ScalePulse(0.5f, 0.5f));
  mAnim->SetClip("hop", AnimationClip::Bounce(1.0f, 0.5f));
  mAnim->SetTrigger("play");
  // Code that moves the object while a scale clip plays (a pointer mark) keeps control of the position.
  mObject->GetTransform().SetLocalPosition({-5, 7, 0});
  Frames(40);
  EXPECT_EQ(Position(), (Vector3{-5, 7, 0}));
  mAnim->Rebind();
  // The object moves after Rebind and before the trigger, so the hop must take 3 as its rest
  // height and peak at 3 + 1 = 4.
  mObject->GetTransform().SetLocalPosition({0, 3, 0});
  mAnim->SetTrigger("hop");
  Frames(9);  // the top of the hop
  EXPECT_NEAR(Position().y, 4.0f, 1e-4);
  Frames(30);
  EXPECT_NEAR(Position().y, 3.0f, 1e-4);
}

TEST_F(AnimatorTest, RetriggeringRestartsAndUnknownTriggersAreOnlyCounted) {
  mAnim->SetClip("trigger", AnimationClip::ScalePulse(1.0f, 1.0f));
  mAnim->SetTrigger("trigger");
  Frames(45);
  mAnim->SetTrigger("trigger");
  EXPECT_EQ(mAnim->ClipTime(), 0.0f);
  // At 45 of 60 frames the scale is still above rest. Taking that as the new rest would make the
  // object grow with each retrigger.
  EXPECT_EQ(Scale(), (Vector3{2, 2, 1}));
  // A trigger without a clip leaves the current one in place, yet counts: two known and one
  // unknown make 3.
  mAnim->SetTrigger("nothing");
  EXPECT_EQ(mAnim->CurrentTrigger(), "trigger");
  EXPECT_EQ(mAnim->TriggerCount(), 3u);
}

TEST_F(AnimatorTest, LoopingClipsWrapAround) {
  AnimationClip clip = AnimationClip::ScalePulse(0.5f, 1.0f);
  clip.Loop = true;
  mAnim->SetClip("trigger", clip);
  mAnim->SetTrigger("trigger");
  Frames(45);  // 1.5 loops: at the peak again
  EXPECT_TRUE(mAnim->IsPlaying());
  EXPECT_NEAR(Scale().x, 4.0f, 1e-3);
}

TEST_F(AnimatorTest, LoopsAtRestFinishTheirRoundHoldItsEndAndGoOnWhenWoken) {
  AnimationClip clip = AnimationClip::ScalePulse(0.5f, 1.0f);
  clip.Loop = true;
  mAnim->SetClip("trigger", clip);
  mAnim->SetTrigger("trigger");
  // A round is 30 frames with its peak at 15, so frame 23 is on the way down and the next frame
  // still shows a scale above 2.
  Frames(23);  // past the peak, on the way back to rest
  Animator::SetLoopsAtRest(true);
  Frames(1);
  EXPECT_GT(Scale().x, 2.0f) << "the round in progress plays on";
  Frames(60);
  EXPECT_NEAR(Scale().x, 2.0f, 1e-4) << "held at the round's end, the rest scale";
  EXPECT_TRUE(mAnim->IsPlaying());
  // Code that moves the object while it rests is not fought.
  mObject->GetTransform().SetLocalScale({3, 3, 1});
  Frames(5);
  EXPECT_FLOAT_EQ(Scale().x, 3.0f);
  mObject->GetTransform().SetLocalScale({2, 2, 1});
  Animator::SetLoopsAtRest(false);
  Frames(8);  // a quarter of a round from its start
  EXPECT_GT(Scale().x, 2.5f) << "round again once woken";
}

}  // namespace
