#pragma once
// The play field's effects: pooled particle bursts of four kinds (target
// hit, level passed, star, coin), a fixed completion burst, and the bonus
// and transition animations. Copies are made from a kind's template only
// when its queue is empty, and never destroyed. It lives as long as its
// scene, so its bursts are started fire-and-forget (docs/CONVENTIONS.md).

#include "engine/core/RingQueue.h"
#include "engine/core/Math.h"
#include "engine/core/Task.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Text.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

class PinFlash;

class UnitManager : public engine::Component {
 public:
  static UnitManager* Instance;

  ~UnitManager() override;

  // A burst is held out of its queue this long before it may be reused.
  static constexpr double kThrottleSeconds = 0.5;   // target and coin: one start per half second
  static constexpr double kShortHoldSeconds = 1.0;  // target and coin, after the throttle
  static constexpr double kLongHoldSeconds = 5.0;   // star and confetti

  // Each template's root carries a ParticleSystem.
  engine::Template TargetTemplate;
  engine::Template PassParticleTemplate;  // placed where its builder puts it under the manager
  engine::Template StarParticleTemplate;
  engine::Template CoinParticleTemplate;
  engine::Animator* BonusAnimator = nullptr;                // trigger "trigger"
  engine::Animator* TransitionAnimator = nullptr;           // trigger "trigger"
  engine::Text* TransitionTitle = nullptr;                  // the curtain's title card: the level it opens on
  engine::ParticleSystem* TargetDestroyParticle = nullptr;  // fixed in the scene

  // Copies at rest, oldest first.
  using ParticlePool = engine::RingQueue<engine::ParticleSystem*>;
  ParticlePool TargetParticlePool;
  ParticlePool PassParticlePool;
  ParticlePool StarParticlePool;
  ParticlePool CoinParticlePool;

  // Started without waiting by their callers; the steps up to the first wait
  // (sound and burst) run inside the call.
  engine::Task CollectTargetParticle(engine::Vector3 rPosition);
  engine::Task CollectCoinParticle(engine::Vector3 rPosition);
  engine::Task CollectStarParticle(engine::Vector3 rPosition);
  // The win's confetti, bursting out of the target wherever the level has it.
  engine::Task CollectPassParticle(engine::Vector3 rPosition);
  void CollectBonusAnimation();
  // With a level (above 0), the curtain's title card names it.
  void CollectTransitionAnimation(int nLevel = 0);
  // The one completion burst, moved to the target box that was completed.
  void CollectTargetDestroyParticle(engine::Vector3 rPosition);
  // A pin drawn by rPin was touched: it lights and squashes where it stood,
  // and the device ticks (at most every kBuzzFrames, where vibration is on).
  void CollectPinFlash(const engine::SpriteRenderer& rPin);
  // For a pin's contact: the pin drawn on rPin (when it has a sprite) lights up.
  static void LightUp(const engine::GameObject& rPin);
  static constexpr int kBuzzFrames = 9;
  engine::Template PinFlashTemplate;  // a PinFlash

 protected:
  void Awake() override;

 private:
  // Takes the oldest queued burst of a kind or makes a copy, places it
  // (unless pPosition is null), switches it on and plays it.
  engine::ParticleSystem& TakeParticle(ParticlePool& rPool, const engine::Template& rTemplate,
                                       const engine::Vector3* pPosition);
  // A throttled kind: at most one start per kThrottleSeconds.
  engine::Task ThrottledBurst(int& rCounter, ParticlePool& rPool, const engine::Template& rTemplate,
                              engine::Vector3 rPosition);

  engine::RingQueue<PinFlash*> mPinFlashes;  // every flash made, oldest first
  uint64_t mLastBuzzFrame = 0;
  int mTargetParticleCount = 0;
  int mCoinParticleCount = 0;
};
