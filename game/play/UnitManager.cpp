#include "game/play/UnitManager.h"

#include <stdexcept>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/services/IDevice.h"
#include "game/play/PinFlash.h"
#include "engine/services/Services.h"
#include "game/model/Model.h"

namespace {
constexpr int kLevelTextId = 32;  // "Level {0}"
}  // namespace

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

engine::Task UnitManager::CollectPassParticle(engine::Vector3 rPosition) {
  engine::Services::Audio().Play("Confetti");
  engine::ParticleSystem& particle = TakeParticle(PassParticlePool, PassParticleTemplate, &rPosition);
  co_await engine::WaitSeconds(kLongHoldSeconds);
  PassParticlePool.push_back(&particle);
}

void UnitManager::CollectBonusAnimation() {
  engine::Services::Audio().Play("Bonus");
  if (BonusAnimator) BonusAnimator->SetTrigger("trigger");
}

void UnitManager::CollectTransitionAnimation(int nLevel) {
  if (TransitionTitle && nLevel > 0) {
    TransitionTitle->SetText(Model::Instance().Language().GetLanguage(kLevelTextId, nLevel));
    // The card the title sits on slides across with the curtain.
    engine::GameObject* card = TransitionTitle->GetGameObject().Parent();
    if (auto* slide = card ? card->GetComponent<engine::Animator>() : nullptr) slide->SetTrigger("trigger");
  }
  if (TransitionAnimator) TransitionAnimator->SetTrigger("trigger");
}

void UnitManager::CollectTargetDestroyParticle(engine::Vector3 rPosition) {
  if (!TargetDestroyParticle || engine::Services::Device().PrefersReducedMotion()) return;
  TargetDestroyParticle->GetTransform().SetPosition({rPosition.x, rPosition.y, 0});
  TargetDestroyParticle->Play();
}

void UnitManager::CollectPinFlash(const engine::SpriteRenderer& rPin) {
  // The oldest flash when it is done, else a new one: a shot rarely lights
  // more than a few pins at once, so the pool stays small.
  PinFlash* flash = nullptr;
  if (!mPinFlashes.empty() && mPinFlashes.front()->Done()) {
    flash = mPinFlashes.front();
    mPinFlashes.pop_front();
  } else if (PinFlashTemplate) {
    flash = PinFlashTemplate.Instantiate(&GetGameObject()).GetComponent<PinFlash>();
  }
  if (flash) {
    flash->Play(rPin);
    mPinFlashes.push_back(flash);
  }
  const uint64_t frame = engine::Time::Frame();
  if (mLastBuzzFrame == 0 || frame >= mLastBuzzFrame + kBuzzFrames) {
    mLastBuzzFrame = frame;
    Model::Instance().Game().Vibrate();
  }
}

void UnitManager::LightUp(const engine::GameObject& rPin) {
  const auto* look = rPin.GetComponent<engine::SpriteRenderer>();
  if (look && Instance) Instance->CollectPinFlash(*look);
}
