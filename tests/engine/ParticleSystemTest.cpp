/*
 * Checks particle bursts by running real scene frames and comparing the live particles with
 * hand-computed motion, colour and lifetime. Tests get a system from the fixture's scene, adjust
 * its settings before calling Play, then step frames and read particles by index. Play emits at
 * once, so several tests inspect the burst without running a frame. The expected numbers rest on a
 * frame step of 1/60 s, so 30 frames make half a second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/loop/FrameLoop.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

class ParticleSystemTest : public ::testing::Test {
 protected:
  // The reference is taken from inside the Build callback, so Build has to run it before
  // returning. Another call adds a second object to the same scene and points mObject at the
  // newest one.
  ParticleSystem& Make(Vector3 rAt = {}) {
    ParticleSystem* ps = nullptr;
    mScene.Build([&] {
      mObject = &mScene.CreateObject("Burst");
      mObject->GetTransform().SetPosition(rAt);
      ps = &mObject->AddComponent<ParticleSystem>();
    });
    return *ps;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::RunFrame(mScene);
  }

  Scene mScene;
  GameObject* mObject = nullptr;
};

TEST_F(ParticleSystemTest, BurstLivesForItsLifetimeAndThenStopsPlaying) {
  ParticleSystem& ps = Make({1, 2, 3});
  ps.Settings.BurstCount = 20;
  ps.Settings.LifetimeMin = 0.5f;
  ps.Settings.LifetimeMax = 1.0f;
  EXPECT_FALSE(ps.IsPlaying());
  ps.Play();
  ASSERT_EQ(ps.ParticleCount(), 20u);
  EXPECT_TRUE(ps.IsPlaying());
  for (size_t i = 0; i < ps.ParticleCount(); ++i) {
    EXPECT_EQ(ps.GetParticle(i).Position, (Vector3{1, 2, 3})) << "a burst starts at the object";
  }
  Frames(30);  // 0.5 s: the shortest-lived may be gone, not all
  EXPECT_TRUE(ps.IsPlaying());
  // 61 frames in total pass the longest lifetime of 1.0 s, with one frame to spare for rounding in
  // the summed steps.
  Frames(31);
  EXPECT_EQ(ps.ParticleCount(), 0u);
  EXPECT_FALSE(ps.IsPlaying());
  EXPECT_EQ(ps.PlayCount(), 1u);
}

TEST_F(ParticleSystemTest, BurstsBeyondTheCapacityAreDroppedAndStopClearsAll) {
  ParticleSystem& ps = Make();
  ps.Settings.BurstCount = static_cast<int>(ParticleSystem::kCapacity) - 10;
  ps.Play();
  // The first burst leaves room for 10 particles, so the second is cut to those 10 instead of
  // being refused or replacing live ones.
  ps.Play();
  EXPECT_EQ(ps.ParticleCount(), ParticleSystem::kCapacity);
  ps.Stop();
  EXPECT_EQ(ps.ParticleCount(), 0u);
  EXPECT_FALSE(ps.IsPlaying());
}

TEST_F(ParticleSystemTest, ParticlesFlyUnderGravityAndBlendColourAndSize) {
  ParticleSystem& ps = Make();
  ps.Settings.BurstCount = 1;
  // Equal minimum and maximum take the randomness out, so the values half-way through the life can
  // be computed: x is 3 * 0.5 = 1.5 and the vertical speed is -10 * 0.5 = -5.
  ps.Settings.LifetimeMin = ps.Settings.LifetimeMax = 1.0f;
  ps.Settings.StartSpeedMin = ps.Settings.StartSpeedMax = 3.0f;
  ps.Settings.Direction = 0;
  ps.Settings.SpreadAngle = 0;
  ps.Settings.Gravity = {0, -10};
  ps.Settings.StartColor = {1, 0, 0, 1};
  ps.Settings.EndColor = {0, 0, 1, 0};
  ps.Settings.StartSize = 1.0f;
  ps.Settings.EndSize = 0.0f;
  ps.Play();
  Frames(30);
  const Particle& p = ps.GetParticle(0);
  EXPECT_NEAR(p.Position.x, 1.5f, 1e-3);
  EXPECT_NEAR(p.Velocity.y, -5.0f, 1e-3);
  // The exact fall is 10 * 0.5 * 0.5 / 2 = 1.25, but the stepped sum depends on the order of
  // integration, hence the loose bound.
  EXPECT_LT(p.Position.y, -1.0f);
  EXPECT_NEAR(p.Tint.r, 0.5f, 1e-3);
  EXPECT_NEAR(p.Tint.b, 0.5f, 1e-3);
  EXPECT_NEAR(p.Tint.a, 0.5f, 1e-3);
  EXPECT_NEAR(p.Size, 0.5f, 1e-3);
}

// Confetti: light pieces that the air slows, flipping over as they fall,
// each in one of the palette's colours.
TEST_F(ParticleSystemTest, ConfettiFloatsFlipsAndTakesItsPaletteColours) {
  ParticleSystem& ps = Make();
  ps.Settings.BurstCount = 60;
  ps.Settings.LifetimeMin = ps.Settings.LifetimeMax = 2.0f;
  ps.Settings.StartSpeedMin = ps.Settings.StartSpeedMax = 0;
  ps.Settings.Gravity = {0, -10};
  ps.Settings.Drag = 2;
  ps.Settings.FlipSpeed = 1;
  // With equal start and end colours no blend shifts the tint over time, so the exact comparisons
  // with the palette below can hold.
  ps.Settings.StartColor = ps.Settings.EndColor = {1, 1, 1, 1};
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  ps.Settings.Palette = {red, blue};
  ps.Play();
  Frames(60);
  int reds = 0, blues = 0;
  float narrowest = 1, widest = 0;
  for (size_t i = 0; i < ps.ParticleCount(); ++i) {
    const Particle& p = ps.GetParticle(i);
    reds += p.Tint == red ? 1 : 0;
    blues += p.Tint == blue ? 1 : 0;
    narrowest = std::min(narrowest, p.Width);
    widest = std::max(widest, p.Width);
    // Falling from rest for a second, at most 10 / 2 units a second with that air.
    EXPECT_GT(p.Velocity.y, -5.01f);
    EXPECT_LT(p.Velocity.y, -3.0f);
  }
  EXPECT_EQ(reds + blues, 60);
  // The seed is not fixed here, so the split is only held to a loose bound around the expected 30
  // and 30.
  EXPECT_GT(reds, 10);
  EXPECT_GT(blues, 10);
  // Both widths are read at the same moment, so the pieces must be at different stages of their
  // flip.
  EXPECT_LT(narrowest, 0.3f);
  EXPECT_GT(widest, 0.9f);
}

TEST_F(ParticleSystemTest, DirectionsStayInsideTheSpreadCone) {
  ParticleSystem& ps = Make();
  ps.Settings.BurstCount = 100;
  ps.Settings.Direction = 90;
  ps.Settings.SpreadAngle = 60;
  ps.Play();
  for (size_t i = 0; i < ps.ParticleCount(); ++i) {
    Vector2 v = ps.GetParticle(i).Velocity;
    float degrees = std::atan2(v.y, v.x) / kDegToRad;
    // The spread is the full angle of the cone: 60 degrees around 90 gives 30 to either side, so
    // 60 to 120.
    EXPECT_GE(degrees, 60 - 1e-3f);
    EXPECT_LE(degrees, 120 + 1e-3f);
  }
}

TEST_F(ParticleSystemTest, RandomnessIsPerSystemSeededAndLeavesTheSharedGeneratorAlone) {
  ParticleSystem& a = Make();
  ParticleSystem& b = Make();
  ParticleSystem& c = Make();
  EXPECT_NE(a.RandomSeed(), b.RandomSeed()) << "copies of one template should not burst alike";
  a.SetRandomSeed(42);
  b.SetRandomSeed(42);
  c.SetRandomSeed(43);
  Random::Shared().Seed(7);
  Random expected(7);
  a.Play();
  b.Play();
  c.Play();
  // A single draw by any of the three bursts would have moved the shared generator out of step
  // with its twin.
  EXPECT_EQ(Random::Shared().NextUInt32(), expected.NextUInt32());
  bool cDiffers = false;
  for (size_t i = 0; i < a.ParticleCount(); ++i) {
    EXPECT_EQ(a.GetParticle(i).Velocity, b.GetParticle(i).Velocity);
    EXPECT_EQ(a.GetParticle(i).Lifetime, b.GetParticle(i).Lifetime);
    cDiffers |= !(a.GetParticle(i).Velocity == c.GetParticle(i).Velocity);
  }
  EXPECT_TRUE(cDiffers);
}

TEST_F(ParticleSystemTest, AnInactiveSystemKeepsItsParticlesFrozen) {
  ParticleSystem& ps = Make();
  ps.Settings.BurstCount = 5;
  ps.Play();
  mObject->SetActive(false);
  Frames(120);
  EXPECT_EQ(ps.ParticleCount(), 5u);
  // Two seconds of frames pass while inactive, and none of that time may be added to the age.
  EXPECT_EQ(ps.GetParticle(0).Age, 0.0f);
  mObject->SetActive(true);
  Frames(61);
  EXPECT_FALSE(ps.IsPlaying());
}

TEST_F(ParticleSystemTest, AnUnwatchedSceneCountsBurstsWithoutEmittingAndWatchedAgainEmits) {
  ParticleSystem& ps = Make();
  ps.Settings.BurstCount = 5;
  mScene.SetWatched(false);
  ps.Play();
  EXPECT_EQ(ps.PlayCount(), 1u);
  EXPECT_FALSE(ps.IsPlaying());
  mScene.SetWatched(true);
  ps.Play();
  EXPECT_EQ(ps.PlayCount(), 2u);
  // Exactly 5 shows that the burst counted while unwatched is not made up later.
  EXPECT_EQ(ps.ParticleCount(), 5u);
}

}  // namespace
