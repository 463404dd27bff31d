#pragma once
// A burst particle system. Play() emits one burst at the object's world
// position; the particles then fly in world space under their own gravity,
// fading and shrinking from their start to their end colour and size, and
// are simulated once per frame while the object is active. Live particles
// sit in a fixed-capacity array that the front-end draws from.
//
// Randomness comes from the system's own generator, seeded per system, so
// effects never disturb the shared generator that replays depend on.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

namespace engine {

struct Particle {
  Vector3 Position;
  Vector2 Velocity;
  float Age = 0;
  float Lifetime = 1;
  Color Tint;             // current colour
  Color Hue{1, 1, 1, 1};  // its palette colour, which tints the start and end colours
  float Size = 0;
  float Phase = 0;  // radians: where its flip starts
  float Width = 1;  // its drawn width against its size (a flipping piece narrows and widens)

  float Progress() const { return Lifetime > 0 ? Age / Lifetime : 1.0f; }
};

struct ParticleSettings {
  int BurstCount = 12;       // particles per Play, at most the capacity
  float LifetimeMin = 0.6f;  // seconds
  float LifetimeMax = 1.0f;
  float StartSpeedMin = 2.0f;  // world units per second
  float StartSpeedMax = 4.0f;
  float Direction = 90;        // degrees from +x, counter-clockwise
  float SpreadAngle = 360;     // width of the emission cone, degrees
  float SpawnRadius = 0;       // particles start inside this circle
  Vector2 Gravity{0, -9.81f};  // world units per second squared
  Color StartColor{1, 1, 1, 1};
  Color EndColor{1, 1, 1, 0};
  float StartSize = 0.25f;  // world units
  float EndSize = 0.05f;
  // Each particle takes one of these at random (none: white), so one burst
  // can hold a spread of colours.
  std::vector<Color> Palette;
  // Air: the share of its velocity a particle loses each second (0: none),
  // so that light pieces float down instead of falling.
  float Drag = 0;
  // Turns a second of a piece flipping over: its drawn width swings between
  // full and nothing and back (0: no flip).
  float FlipSpeed = 0;
  const Sprite* ParticleSprite = nullptr;
  int SortingOrder = 0;
};

class ParticleSystem : public Component {
 public:
  static constexpr size_t kCapacity = 128;

  ParticleSystem();

  ParticleSettings Settings;

  // Emits a burst; earlier particles keep flying. Particles beyond the
  // capacity are dropped. In an unwatched scene none are emitted.
  void Play();
  // Clears every live particle at once.
  void Stop();
  // True while any particle of a burst is alive.
  bool IsPlaying() const { return mCount > 0; }
  // How many times Play has been called, for observers that cannot see pixels.
  uint64_t PlayCount() const { return mPlayCount; }

  size_t ParticleCount() const { return mCount; }
  const Particle& GetParticle(size_t nIndex) const { return mParticles[nIndex]; }

  uint64_t RandomSeed() const { return mSeed; }
  void SetRandomSeed(uint64_t nSeed);

  // One step of the simulation; the Update hook calls it with the frame time.
  void Simulate(float rDeltaTime);

 protected:
  void Update() override;

 private:
  void Shade(Particle& rParticle) const;

  std::array<Particle, kCapacity> mParticles{};
  size_t mCount = 0;
  uint64_t mPlayCount = 0;
  uint64_t mSeed;
  Random mRandom;
};

}  // namespace engine
