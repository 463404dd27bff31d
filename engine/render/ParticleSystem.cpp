#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// Each new system gets the next seed, so copies of one template do not all
// burst in the same pattern, yet a run always deals out the same seeds.
uint64_t gNextSeed = 1;

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

Color Lerp(const Color& a, const Color& b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

}  // namespace

// mSeed must stay declared before mRandom, because members are initialised in declaration order
// and the generator reads it.
ParticleSystem::ParticleSystem() : mSeed(gNextSeed++), mRandom(mSeed) {}

void ParticleSystem::SetRandomSeed(uint64_t nSeed) {
  mSeed = nSeed;
  mRandom.Seed(nSeed);
}

void ParticleSystem::Play() {
  ++mPlayCount;
  // Unseen, a burst is only counted: its particles would be written, page
  // by page, into memory no one reads.
  if (!GetGameObject().GetScene().Watched()) return;
  const ParticleSettings& s = Settings;
  Vector3 origin = GetTransform().Position();
  int burst = std::max(0, s.BurstCount);
  for (int i = 0; i < burst && mCount < kCapacity; ++i) {
    Particle& p = mParticles[mCount++];
    float angle = (s.Direction + mRandom.Range(-0.5f, 0.5f) * s.SpreadAngle) * kDegToRad;
    float speed = mRandom.Range(s.StartSpeedMin, s.StartSpeedMax);
    Vector2 offset = s.SpawnRadius > 0 ? mRandom.InsideUnitCircle() * s.SpawnRadius : Vector2{};
    p.Position = {origin.x + offset.x, origin.y + offset.y, origin.z};
    p.Velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.Age = 0;
    p.Lifetime = mRandom.Range(s.LifetimeMin, s.LifetimeMax);
    p.Phase = s.FlipSpeed != 0 ? mRandom.Range(0.0f, 6.2831853f) : 0.0f;
    p.Hue = Color{1, 1, 1, 1};
    if (!s.Palette.empty()) {
      p.Hue = s.Palette[static_cast<size_t>(mRandom.Range(0, static_cast<int>(s.Palette.size())))];
    }
    Shade(p);
  }
}

void ParticleSystem::Stop() { mCount = 0; }

void ParticleSystem::Simulate(float rDeltaTime) {
  const Vector2 gravity = Settings.Gravity;
  size_t i = 0;
  while (i < mCount) {
    Particle& p = mParticles[i];
    p.Age += rDeltaTime;
    if (p.Age >= p.Lifetime) {
      // Swap the last live particle into the hole: order does not matter for
      // drawing, and the array never shifts.
      p = mParticles[--mCount];
      // The index stays put, since the particle moved here has not been stepped yet.
      continue;
    }
    p.Velocity = p.Velocity + gravity * rDeltaTime;
    // The clamp keeps a long step from reversing the motion: drag 2 over 0.1 s leaves 0.8 of the
    // velocity, over 1 s none.
    if (Settings.Drag > 0) p.Velocity = p.Velocity * std::max(0.0f, 1 - Settings.Drag * rDeltaTime);
    p.Position.x += p.Velocity.x * rDeltaTime;
    p.Position.y += p.Velocity.y * rDeltaTime;
    Shade(p);
    ++i;
  }
}

void ParticleSystem::Update() { Simulate(Time::kDeltaTime); }

void ParticleSystem::Shade(Particle& rParticle) const {
  // With the default sizes, a quarter of the lifetime gives 0.25 - 0.2 * 0.25 = 0.2. The clamp
  // holds the end look for particles past their lifetime.
  float t = std::clamp(rParticle.Progress(), 0.0f, 1.0f);
  const Color c = Lerp(Settings.StartColor, Settings.EndColor, t);
  const Color& h = rParticle.Hue;
  rParticle.Tint = {c.r * h.r, c.g * h.g, c.b * h.b, c.a * h.a};
  rParticle.Size = Lerp(Settings.StartSize, Settings.EndSize, t);
  // The absolute cosine reaches zero twice per turn: at speed 1 and phase 0 the piece is edge-on
  // at 0.25 s and full again at 0.5 s.
  rParticle.Width = Settings.FlipSpeed != 0
                        ? std::fabs(std::cos(rParticle.Phase + rParticle.Age * Settings.FlipSpeed * 6.2831853f))
                        : 1.0f;
}

}  // namespace engine
