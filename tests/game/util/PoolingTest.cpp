/*
 * Takes a pool of components through its cycle: filled from a template, handed out, given back,
 * grown and filled again. Copies carry a running number in their object names, which is how the
 * tests tell which copy they were given. Being in use goes together with the object being active,
 * so both are checked. The tests call Initialize before Collect, and the copies live in the
 * fixture's scene, not in the pool's own storage.
 */
#include "game/util/Pooling.h"

#include <gtest/gtest.h>

#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "game/util/PoolingObject.h"

namespace {

using engine::Vector3;

// Has no name prefix, so its copies are called just "0", "1" and so on.
class Thing : public PoolingObject {};

class Coin : public PoolingObject {
 public:
  std::string objectName() const override { return "Coin"; }
};

class PoolingTest : public testing::Test {
 protected:
  void SetUp() override {
    mScene.Build([&] { mParent = &mScene.CreateObject("Pool"); });
    // Away from the origin, so that local and world placement give different numbers.
    mParent->GetTransform().SetPosition({10, 0, 0});
  }
  static std::vector<std::string> Names(const std::vector<Thing*>& rObjects) {
    std::vector<std::string> names;
    for (Thing* obj : rObjects) names.push_back(obj->GetGameObject().Name());
    return names;
  }
  // Accepts null so that a Collect that hands out nothing fails a comparison as "none" instead of
  // crashing the test.
  static std::string NameOf(const Thing* pObj) { return pObj ? pObj->GetGameObject().Name() : "none"; }

  engine::Scene mScene;
  engine::GameObject* mParent = nullptr;
  // The builder adds no component, and the same template serves Thing and Coin: the component
  // comes from the pool's type.
  engine::Template mTemplate{"Thing", [](engine::GameObject&) {}};
  // Declared after the scene, so it is destroyed before the scene that holds its copies.
  Pooling<Thing> mPool;
};

TEST_F(PoolingTest, InitializeMakesNumberedFreeCopies) {
  mPool.Initialize(3, mTemplate, &mParent->GetTransform(), Vector3{0, 0, 0}, false);
  ASSERT_EQ(mPool.size(), 3u);
  EXPECT_EQ(Names(mPool.GetAllWithState(false)), (std::vector<std::string>{"0", "1", "2"}));
  for (const auto& obj : mPool) {
    EXPECT_FALSE(obj->GetGameObject().ActiveSelf());
    EXPECT_EQ(obj->GetGameObject().Parent(), mParent);
  }
  Pooling<Thing> started;
  // This overload takes no position. Started active, the copies count as in use from the
  // beginning.
  started.Initialize(2, mTemplate, nullptr, true);
  EXPECT_EQ(started.GetAllWithState(true).size(), 2u);
}

TEST_F(PoolingTest, CollectHandsOutTheEarliestFreeAndGrowsOnlyIfAllowed) {
  mPool.Initialize(3, mTemplate, nullptr, Vector3{}, false);
  std::vector<std::string> handed;
  // The fourth call finds the three copies in use, so the pool makes number 3.
  for (int i = 0; i < 4; ++i) handed.push_back(NameOf(mPool.Collect()));
  EXPECT_EQ(handed, (std::vector<std::string>{"0", "1", "2", "3"}));
  EXPECT_EQ(mPool.size(), 4u);

  // Given back in the order 1, 0: a pool that reused copies in order of release would hand out 1
  // first.
  mPool.Release(mPool[1]);
  mPool.Release(mPool[0]);
  EXPECT_EQ(NameOf(mPool.Collect()), "0");  // the earliest free, not the last released
  EXPECT_EQ(NameOf(mPool.Collect()), "1");

  // The four copies are in use again, so with growth off there is nothing to hand out and the size
  // must stay as it is.
  mPool.createMoreIfNeeded = false;
  EXPECT_EQ(mPool.Collect(), nullptr);
  EXPECT_EQ(mPool.size(), 4u);
}

TEST_F(PoolingTest, CollectPlacesLocallyOrInTheWorld) {
  // Collect without arguments uses this position as a local one: x is 1 under a parent at 10, so
  // 11 in the world.
  mPool.Initialize(2, mTemplate, &mParent->GetTransform(), Vector3{1, 2, 0}, false);
  Thing* first = mPool.Collect();
  EXPECT_TRUE(first->GetGameObject().ActiveSelf());
  EXPECT_TRUE(first->isUsing());
  EXPECT_EQ(first->GetTransform().LocalPosition(), (Vector3{1, 2, 0}));
  EXPECT_EQ(first->GetTransform().Position(), (Vector3{11, 2, 0}));

  // The false asks for a world position. Taken as local under the parent at 10, x would come out
  // as 13.
  Thing* second = mPool.Collect(nullptr, Vector3{3, 4, 0}, false);
  EXPECT_EQ(second->GetTransform().Position(), (Vector3{3, 4, 0}));

  // A new copy made by Collect goes under the parent given to Collect.
  engine::GameObject* other = nullptr;
  mScene.Build([&] { other = &mScene.CreateObject("Other"); });
  // Both first copies are in use, so this call has to make a new one.
  Thing* third = mPool.Collect(&other->GetTransform(), Vector3{5, 0, 0});
  EXPECT_EQ(third->GetGameObject().Parent(), other);
  EXPECT_EQ(third->GetTransform().LocalPosition(), (Vector3{5, 0, 0}));
}

TEST_F(PoolingTest, StatesReleaseAndReleaseAll) {
  mPool.Initialize(3, mTemplate, nullptr, Vector3{}, false);
  mPool.Collect();
  mPool.Collect();
  EXPECT_EQ(Names(mPool.GetAllWithState(true)), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(Names(mPool.GetAllWithState(false)), (std::vector<std::string>{"2"}));

  mPool.Release(mPool[2]);  // already free: stays free and off
  EXPECT_FALSE(mPool[2]->GetGameObject().ActiveSelf());
  EXPECT_EQ(mPool.GetAllWithState(true).size(), 2u);

  mPool.ReleaseAll();
  EXPECT_EQ(mPool.GetAllWithState(false).size(), 3u);
  mPool.Release(nullptr);  // nothing to release
}

TEST_F(PoolingTest, DestroyedCopiesAreSkipped) {
  mPool.Initialize(2, mTemplate, nullptr, Vector3{}, false);
  // A Ref, unlike a plain pointer, turns empty once its object is destroyed, which the checks
  // after the frame rely on.
  engine::Ref<Thing> first = mPool[0];
  engine::GameObject::Destroy(first->GetGameObject());
  EXPECT_EQ(NameOf(mPool.Collect()), "1");  // already pending at this frame's end
  engine::RunFrame(mScene, false);
  EXPECT_FALSE(first);
  // Copy 1 is still in use, so a new one is made. It gets the next number, not one that was used
  // before.
  EXPECT_EQ(NameOf(mPool.Collect()), "2");
  mPool.Release(first);  // does nothing
  EXPECT_EQ(mPool.GetAllWithState(true).size(), 2u);
}

TEST_F(PoolingTest, ReinitializingForgetsTheOldCopiesWithoutTouchingThem) {
  mPool.Initialize(2, mTemplate, &mParent->GetTransform(), Vector3{}, false);
  Thing* old = mPool.Collect();
  mPool.Initialize(1, mTemplate, &mParent->GetTransform(), Vector3{}, false);
  ASSERT_EQ(mPool.size(), 1u);
  EXPECT_EQ(mPool[0]->GetGameObject().Name(), "0");
  EXPECT_TRUE(old->GetGameObject().ActiveSelf());
  // Two old copies and the new one. Numbering began again at 0, so names under one parent can
  // repeat.
  EXPECT_EQ(mParent->ChildCount(), 3u);
}

TEST_F(PoolingTest, CreationHandlersSeeEachNewCopyAndNamesTakeThePrefix) {
  Pooling<Coin> coins;
  std::vector<std::string> created;
  // Added before Initialize, or the first two copies would be missed. The third is made by the
  // last Collect.
  coins.OnObjectCreationCallBack.Add(this, [&](Coin& rCoin) { created.push_back(rCoin.GetGameObject().Name()); });
  coins.Initialize(2, mTemplate, nullptr, false);
  coins.Collect();
  coins.Collect();
  coins.Collect();
  EXPECT_EQ(created, (std::vector<std::string>{"Coin0", "Coin1", "Coin2"}));

  // CreateObject alone adds nothing to the list.
  Coin& loose = coins.CreateObject();
  EXPECT_EQ(loose.GetGameObject().Name(), "Coin3");
  EXPECT_EQ(coins.size(), 3u);
}

}  // namespace
