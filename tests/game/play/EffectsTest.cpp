// The effects manager: throttled target and coin bursts, held star and
// confetti bursts, the queues they come back to, and the two animations.
#include <functional>
#include <memory>

#include "PlayFixture.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/HeadlessDevice.h"
#include "engine/services/Services.h"

using namespace engine;

namespace playtest {
namespace {

// Checks the manager's particle bursts and animations against the game clock. A request is started
// as a task, plays its burst at once, then holds its copy for a fixed time before the copy joins
// the back of its kind's queue. Later requests take from the front of that queue, and a new copy
// is made when it is empty. The tests therefore advance time in chosen steps and compare the
// copies made with the copies queued. Position, play count and the sounds played show what each
// request did.
class EffectsTest : public PlayFixture {
 protected:
  // The copies of a kind made so far: children of the manager named after the template.
  std::vector<ParticleSystem*> Copies(const std::string& rName) const {
    // Children are walked in index order, which the tests rely on as the order of creation: entry
    // 0 is the oldest copy. Held copies are found as well as queued ones, so the size counts all
    // made so far, not those free.
    std::vector<ParticleSystem*> copies;
    GameObject& manager = Effects->GetGameObject();
    for (size_t i = 0; i < manager.ChildCount(); ++i) {
      GameObject& child = manager.Child(i);
      if (child.Name() == rName) copies.push_back(child.GetComponent<ParticleSystem>());
    }
    return copies;
  }
};

TEST_F(EffectsTest, TargetAndCoinBurstsStartAtMostOncePerHalfSecondAndReuseTheirCopies) {
  struct Case {
    const char* Name;
    std::function<Task(UnitManager&, Vector3)> Request;
    // A pointer to member lets the same steps run against either queue; it is bound to the manager
    // inside the loop.
    UnitManager::ParticlePool UnitManager::*Pool;
    // The target burst is flattened to z 0, while the coin burst keeps the z it was given.
    float Depth;  // of a burst requested at depth 5
  } cases[] = {
      {"TargetParticle", [](UnitManager& m, Vector3 p) { return m.CollectTargetParticle(p); },
       &UnitManager::TargetParticlePool, 0},
      {"CoinParticle", [](UnitManager& m, Vector3 p) { return m.CollectCoinParticle(p); },
       &UnitManager::CoinParticlePool, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    UnitManager::ParticlePool& pool = (*Effects).*c.Pool;
    auto request = [&](Vector3 rAt) { StartTask(c.Request(*Effects, rAt)); };

    request({1, 2, 5});
    ASSERT_EQ(Copies(c.Name).size(), 1u) << "the first burst of a run makes a copy";
    ParticleSystem* first = Copies(c.Name)[0];
    EXPECT_EQ(first->PlayCount(), 1u) << "played inside the call";
    EXPECT_EQ(first->GetTransform().Position(), (Vector3{1, 2, c.Depth}));
    EXPECT_TRUE(first->GetGameObject().ActiveSelf());

    Seconds(0.2);
    // A dropped request must leave the running burst alone, so the play count and the position are
    // compared as well as the number of copies.
    request({-1, 0, 0});
    EXPECT_EQ(Copies(c.Name).size(), 1u) << "0.2 s later: dropped";
    EXPECT_EQ(first->PlayCount(), 1u);
    EXPECT_EQ(first->GetTransform().Position(), (Vector3{1, 2, c.Depth}));

    Seconds(0.4);
    request({3, 3, 0});
    ASSERT_EQ(Copies(c.Name).size(), 2u) << "0.6 s after the first: a burst again, the first still held";
    ParticleSystem* second = Copies(c.Name)[1];
    EXPECT_EQ(second->PlayCount(), 1u);
    // Both copies are still held here, 0.6 s into a hold of 1.5 s for the first, so the queue has
    // nothing to offer.
    EXPECT_TRUE(pool.empty());

    Seconds(1.0);
    ASSERT_EQ(pool.size(), 1u) << "the first is back 1.5 s after it started";
    EXPECT_EQ(pool.front(), first);
    EXPECT_TRUE(first->GetGameObject().ActiveSelf()) << "queued as it is, left to finish";
    // The second copy started at 0.6 s and is due at 2.1 s, which is what the waits now add up to:
    // 0.2 + 0.4 + 1.0 + 0.5.
    Seconds(0.5);
    ASSERT_EQ(pool.size(), 2u);

    request({0, -4, 0});
    EXPECT_EQ(Copies(c.Name).size(), 2u) << "reused, oldest first";
    EXPECT_EQ(first->PlayCount(), 2u);
    EXPECT_EQ(first->GetTransform().Position().y, -4.0f);
    EXPECT_EQ(pool.size(), 1u);
    // Longer than the 1.5 s hold, so the reused copy is back before the next kind has its turn.
    Seconds(2);
  }
  EXPECT_TRUE(Audio().Played().empty()) << "these bursts are silent; their callers play the sounds";
}

TEST_F(EffectsTest, StarAndConfettiBurstsAreNeverDroppedAndHeldFiveSeconds) {
  // Three stars within one second, with an empty queue: three copies, three sounds.
  Vector3 at[] = {{-2, 1, 0}, {0, 3, 0}, {2, 5, 0}};
  // The stars start at 0, 0.4 and 0.8 s. The middle gap alone would be too short for the
  // half-second limit on target and coin bursts.
  for (const Vector3& p : at) {
    StartTask(Effects->CollectStarParticle(p));
    Seconds(0.4);
  }
  std::vector<ParticleSystem*> stars = Copies("StarParticle");
  ASSERT_EQ(stars.size(), 3u);
  EXPECT_EQ(Played("Star"), 3);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(stars[i]->GetTransform().Position(), at[i]);
    EXPECT_EQ(stars[i]->PlayCount(), 1u);
  }
  Seconds(4.0);  // 5.2 s after the first
  // The second star is not due until 5.4 s and the third until 5.8 s, so a single copy is queued;
  // one more second brings in both.
  ASSERT_EQ(Effects->StarParticlePool.size(), 1u);
  Seconds(1.0);
  EXPECT_EQ(Effects->StarParticlePool.size(), 3u);
  StartTask(Effects->CollectStarParticle({4, 4, 0}));
  EXPECT_EQ(Copies("StarParticle").size(), 3u);
  EXPECT_EQ(stars[0]->PlayCount(), 2u);
  EXPECT_EQ(stars[0]->GetTransform().Position(), (Vector3{4, 4, 0}));

  // Confetti plays where it is asked to (the target), and is held as long.
  const Vector3 place{-3, 4, 0};
  StartTask(Effects->CollectPassParticle(place));
  // No time passes between the two requests, so the first copy cannot be back and a second has to
  // be made.
  StartTask(Effects->CollectPassParticle(place));
  std::vector<ParticleSystem*> confetti = Copies("PassParticle");
  ASSERT_EQ(confetti.size(), 2u) << "the second came while the first was held";
  for (ParticleSystem* p : confetti) EXPECT_EQ(p->GetTransform().Position(), place);
  EXPECT_EQ(Played("Confetti"), 2);
  Seconds(5.1);
  EXPECT_EQ(Effects->PassParticlePool.size(), 2u);
  StartTask(Effects->CollectPassParticle({2, -6, 0}));
  EXPECT_EQ(Copies("PassParticle").size(), 2u);
  EXPECT_EQ(confetti[0]->PlayCount(), 2u);
  EXPECT_EQ(confetti[0]->GetTransform().Position(), (Vector3{2, -6, 0}));
}

// Targets sit anywhere on a board (a bucket top left): the burst of its
// completion and the win's confetti start at it, not at the bottom centre.
TEST_F(EffectsTest, TheCompletionBurstAndTheConfettiStartWhereTheTargetIs) {
  const Vector3 target = Spawn() + Vector3{0, -3, 0};
  // One ball fills this target, so a single shot both completes it and wins the level. The builder
  // captures the position by reference, which is sound because the local lives to the end of the
  // test.
  AddLevel(1, 1, [&](GameObject& rRoot, Level& rLevel) { kit::AddTarget(rRoot, rLevel, target, 1); });
  Load(1);
  ShootDown();
  ASSERT_TRUE(PlayOutShot());
  EXPECT_EQ(Effects->TargetDestroyParticle->PlayCount(), 1u);
  const Vector3 burst = Effects->TargetDestroyParticle->GetTransform().Position();
  EXPECT_NEAR(burst.x, target.x, 1e-4);
  EXPECT_NEAR(burst.y, target.y, 1e-4);
  std::vector<ParticleSystem*> confetti = Copies("PassParticle");
  ASSERT_EQ(confetti.size(), 1u);
  EXPECT_NEAR(confetti[0]->GetTransform().Position().x, target.x, 1e-4);
  EXPECT_NEAR(confetti[0]->GetTransform().Position().y, target.y, 1e-4);
}

// A player who asked for less motion hears every effect and sees no burst;
// the copies come and go on the same times.
TEST_F(EffectsTest, ReducedMotionKeepsTheSoundsAndDropsTheBursts) {
  auto device = std::make_unique<HeadlessDevice>();
  // The preference is set before the device is handed over, since the move leaves this pointer
  // empty.
  device->SetPrefersReducedMotion(true);
  Services::SetDevice(std::move(device));
  StartTask(Effects->CollectTargetParticle({0, 0, 0}));
  StartTask(Effects->CollectCoinParticle({1, 0, 0}));
  StartTask(Effects->CollectStarParticle({2, 0, 0}));
  StartTask(Effects->CollectPassParticle({0, -7.5f, 0}));
  Effects->CollectTargetDestroyParticle({0, -7.6f, 0});
  for (const char* name : {"TargetParticle", "CoinParticle", "StarParticle", "PassParticle"}) {
    // A copy is still taken for each request and only its playing is skipped, hence one copy with
    // a play count of 0.
    ASSERT_EQ(Copies(name).size(), 1u) << name;
    EXPECT_EQ(Copies(name)[0]->PlayCount(), 0u) << name;
  }
  // Checked before use, so the test holds whether or not this particle is set when motion is
  // reduced.
  if (Effects->TargetDestroyParticle) {
    EXPECT_EQ(Effects->TargetDestroyParticle->PlayCount(), 0u);
  }
  EXPECT_EQ(Played("Star"), 1);
  EXPECT_EQ(Played("Confetti"), 1);
  // Just past the five-second hold: copies that never played must still return to their queues.
  Seconds(5.1);
  EXPECT_EQ(Effects->StarParticlePool.size(), 1u);
  EXPECT_EQ(Effects->PassParticlePool.size(), 1u);
  // The device is shared through a static call, so a fresh one replaces it to end the
  // reduced-motion setting.
  Services::SetDevice(std::make_unique<HeadlessDevice>());
}

TEST_F(EffectsTest, TheBonusAnimationPlaysItsSoundAndTheTransitionIsSilent) {
  // The second round shows that each call adds exactly one trigger, rather than only the first
  // having an effect.
  for (uint64_t n = 1; n <= 2; ++n) {
    Effects->CollectBonusAnimation();
    Effects->CollectTransitionAnimation();
    EXPECT_EQ(Effects->BonusAnimator->TriggerCount(), n);
    EXPECT_EQ(Effects->BonusAnimator->CurrentTrigger(), "trigger");
    EXPECT_EQ(Effects->TransitionAnimator->TriggerCount(), n);
    EXPECT_EQ(Played("Bonus"), static_cast<int>(n));
  }
  // Two rounds gave two bonus sounds, so a total of two leaves none for the transition.
  EXPECT_EQ(Audio().Played().size(), 2u);
  Effects->CollectTargetDestroyParticle({1, 2, 5});
  EXPECT_EQ(Effects->TargetDestroyParticle->PlayCount(), 1u);
  // Requested at z 5 but placed at z 0, as with the target burst.
  EXPECT_EQ(Effects->TargetDestroyParticle->GetTransform().Position(), (Vector3{1, 2, 0}));
}

}  // namespace
}  // namespace playtest
