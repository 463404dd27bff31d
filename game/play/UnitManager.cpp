#include "game/play/UnitManager.h"

#include <stdexcept>

#include "engine/scene/GameObject.h"
#include "engine/services/IDevice.h"
#include "engine/services/Services.h"

UnitManager* UnitManager::Instance = nullptr;

// Cleared with its scene so that a later scene never reaches a dead one.
UnitManager::~UnitManager() {
  if (Instance == this) Instance = nullptr;
}

void UnitManager::Awake() { Instance = this; }

engine::ParticleSystem& UnitManager::TakeParticle(ParticlePool& rPool, const engine::Template& rTemplate,
                                                  const engine::Vector3* pPosition) {
  engine::ParticleSystem* particle = nullptr;
  if (!rPool.empty()) {
    particle = rPool.front();
    rPool.pop_front();
  } else {
    // The copy keeps the place its builder gives it under the manager.
    engine::GameObject& copy = rTemplate.Instantiate(&GetGameObject());
    particle = copy.GetComponent<engine::ParticleSystem>();
    if (!particle) throw std::logic_error("particle template " + rTemplate.Name() + " has no ParticleSystem");
  }
  engine::GameObject& obj = particle->GetGameObject();
  if (pPosition) obj.GetTransform().SetPosition(*pPosition);
  obj.SetActive(true);
  // Less motion asked for: the sounds and the timing stay, the bursts go.
  if (!engine::Services::Device().PrefersReducedMotion()) particle->Play();
  return *particle;
}

engine::Task UnitManager::ThrottledBurst(int& rCounter, ParticlePool& rPool, const engine::Template& rTemplate,
                                         engine::Vector3 rPosition) {
  if (rCounter > 0) co_return;
  engine::ParticleSystem& particle = TakeParticle(rPool, rTemplate, &rPosition);
  ++rCounter;
  co_await engine::WaitSeconds(kThrottleSeconds);
  --rCounter;
  co_await engine::WaitSeconds(kShortHoldSeconds);
  // Back in the queue still switched on: it finishes on its own.
  rPool.push_back(&particle);
}

engine::Task UnitManager::CollectTargetParticle(engine::Vector3 rPosition) {
  rPosition.z = 0;
  co_await ThrottledBurst(mTargetParticleCount, TargetParticlePool, TargetTemplate, rPosition);
}

engine::Task UnitManager::CollectCoinParticle(engine::Vector3 rPosition) {
  co_await ThrottledBurst(mCoinParticleCount, CoinParticlePool, CoinParticleTemplate, rPosition);
}

engine::Task UnitManager::CollectStarParticle(engine::Vector3 rPosition) {
  engine::Services::Audio().Play("Star");
  engine::ParticleSystem& particle = TakeParticle(StarParticlePool, StarParticleTemplate, &rPosition);
  co_await engine::WaitSeconds(kLongHoldSeconds);
  StarParticlePool.push_back(&particle);
}

engine::Task UnitManager::CollectPassParticle() {
  engine::Services::Audio().Play("Confetti");
  // No position: a reused copy stays where it is, a new one sits where its template puts it.
  engine::ParticleSystem& particle = TakeParticle(PassParticlePool, PassParticleTemplate, nullptr);
  co_await engine::WaitSeconds(kLongHoldSeconds);
  PassParticlePool.push_back(&particle);
}

void UnitManager::CollectBonusAnimation() {
  engine::Services::Audio().Play("Bonus");
  if (BonusAnimator) BonusAnimator->SetTrigger("trigger");
}

void UnitManager::CollectTransitionAnimation() {
  if (TransitionAnimator) TransitionAnimator->SetTrigger("trigger");
}

void UnitManager::CollectTargetDestroyParticle() {
  if (TargetDestroyParticle && !engine::Services::Device().PrefersReducedMotion()) TargetDestroyParticle->Play();
}
