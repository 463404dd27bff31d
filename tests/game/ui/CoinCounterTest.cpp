// The coin pills of the in-game panel and the store hold any balance on one
// line: the drawn label wraps at its width, so a number wider than the pill
// broke onto a second line below it. Measured with the face the window
// draws with.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/StateTestSupport.h"
#include "DrawnText.h"
#include "engine/loop/FrameLoop.h"
#include "engine/core/Screen.h"
#include "engine/render/Text.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"
#include "game/scene/MainScene.h"
#include "game/ui/GameView.h"
#include "game/ui/StoreView.h"
#include "game/ui/UIManager.h"
#include "TestPaths.h"

namespace {

class CoinCounterTest : public StateTest {
 protected:
  DrawnText mDrawn;
};

TEST_F(CoinCounterTest, EveryBalanceFitsItsPillOnOneLine) {
  engine::Assets::SetRoot(DROPGAME_SOURCE_DIR + "/assets");
  SetDeviceLanguage("en");
  engine::Screen::SetSize(1080, 1920);  // reference pixels are screen pixels
  engine::Scene scene;
  MainScene::Build(scene);
  engine::RunFrame(scene, false);
  UIManager& ui = *UIManager::Instance;
  ui.ShowBox(UIBoxType::Game);
  engine::Text* hud = ui.UIGame->GetComponent<GameView>()->TxCoin;
  engine::Text* store = ui.UIStore->GetComponent<StoreView>()->TxPlayerCoin;
  ASSERT_TRUE(hud && store);

  for (int coins : {0, 99999, 100000, 1234567, 99999999, INT_MAX}) {
    SCOPED_TRACE(testing::Message() << coins << " coins");
    Model::Instance().Player().SetPlayerCoin(coins);
    ui.ShowBox(UIBoxType::Game);  // both screens fill their pills as they show
    ui.ShowBox(UIBoxType::Store);
    std::vector<engine::UILayout::Element> laidOut;
    engine::UILayout::Run(scene, laidOut);
    for (engine::Text* counter : {hud, store}) {
      ASSERT_EQ(counter->GetText(), std::to_string(coins));
      const float room = counter->GetGameObject().GetComponent<engine::RectTransform>()->ScreenRect().width;
      const int width = mDrawn.Width(*counter);
      if (width < 0) GTEST_SKIP() << "no drawing font on this machine";
      EXPECT_LE(width, room) << counter->GetGameObject().Parent()->Name();
      // Shrunk only as far as needed: a short balance keeps the full size.
      if (coins == 0) {
        EXPECT_EQ(counter->FontSize(), 52);
      }
    }
    ui.UIStore->GetComponent<StoreView>()->HideBox();
  }
}

}  // namespace
