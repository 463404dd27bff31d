/*
 * A coin grant through GM must add to the player's balance and stop at the int maximum.
 */
#include "game/util/GM.h"

#include "StateTestSupport.h"
#include "engine/scene/Scene.h"

namespace {

using GMTest = StateTest;

TEST_F(GMTest, AddItemGrantsCoinsUpToTheIntLimit) {
  engine::Scene scene;
  GM* gm = nullptr;
  scene.Build([&] { gm = &scene.CreateObject("GM").AddComponent<GM>(); });
  gm->AddItemCount = 500;
  Model::Instance().Player().SetPlayerCoin(25);
  gm->AddItem();
  EXPECT_EQ(Model::Instance().Player().PlayerCoin(), 525);
  // Added to the 525 already held, this would overflow an int.
  gm->AddItemCount = 2147483647;
  gm->AddItem();
  EXPECT_EQ(Model::Instance().Player().PlayerCoin(), 2147483647);
}

}  // namespace
