#include "game/util/GM.h"

#include "game/StateTestSupport.h"
#include "engine/scene/Scene.h"

namespace {

using GMTest = StateTest;

// The sum stops at the int limits: a debug grant must not wrap a rich
// player's balance round to a debt (or the other way).
TEST_F(GMTest, AddItemGrantsCoinsUpToTheIntLimits) {
  engine::Scene scene;
  GM* gm = nullptr;
  scene.Build([&] { gm = &scene.CreateObject("GM").AddComponent<GM>(); });
  const struct {
    int Coins, Count, Expected;
  } cases[] = {
      {25, 500, 525},
      {25, -30, -5},
      {2147483000, 2147483647, 2147483647},
      {-5, -2147483647 - 1, -2147483647 - 1},
  };
  for (const auto& c : cases) {
    Model::Instance().Player().SetPlayerCoin(c.Coins);
    gm->AddItemCount = c.Count;
    gm->AddItem();
    EXPECT_EQ(Model::Instance().Player().PlayerCoin(), c.Expected) << c.Coins << " + " << c.Count;
  }
}

}  // namespace
