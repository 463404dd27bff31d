// The window build's simulated rewarded video, driven as a person would.
#include "game/services/DesktopAdService.h"

#include "game/StateTestSupport.h"
#include "engine/loop/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Text.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEventSystem.h"
#include "game/services/AdVideoOverlay.h"
#include "game/services/AdsManager.h"
#include "TestPaths.h"

namespace {

// Drives the manager and the desktop service inside a real scene: a test asks for a video through
// the ads model, steps frames by hand, and closes the video with simulated input. The scene owns
// the canvas and the manager, and the manager owns the service, so the raw pointers kept here are
// only borrowed.
class AdsDesktopTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    // The video speaks the player's language.
    engine::Assets::SetRoot(DROPGAME_SOURCE_DIR + "/assets");
    SetDeviceLanguage("de");
    LoadLanguageTable();
    engine::Screen::SetSize(1080, 1920);
    mScene.Build([&] {
      mCanvas = &mScene.CreateObject("Canvas");
      mCanvas->AddComponent<engine::RectTransform>().Stretch();
      mCanvas->AddComponent<engine::Canvas>();
      mCanvas->AddComponent<engine::CanvasScaler>();
      mManager = &mScene.CreateObject("AdsManager").AddComponent<AdsManager>();
    });
    // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
    auto service = std::make_unique<DesktopAdService>();
    mService = service.get();
    // Set before Initialize, so that start-up runs on this service and not on the one it replaces.
    mManager->SetService(std::move(service));
    mManager->Initialize();
    Frames();
  }

  // Tests wait by counting frames instead of sleeping, so a check can land on the exact frame
  // where a video ends.
  void Frames(uint64_t nCount = 1) {
    for (uint64_t i = 0; i < nCount; ++i) engine::RunFrame(mScene, false);
  }
  AdsModel& Ads() { return Model::Instance().Ads(); }
  // A click in the middle of the video's close button, one frame down, one up.
  void ClickClose() {
    // Call this only while a video is showing, since the overlay is dereferenced unchecked. A
    // failed ASSERT leaves just this helper, and the calling test carries on.
    engine::GameObject* button = mService->Overlay()->GetGameObject().FindChild("BtnClose");
    ASSERT_NE(button, nullptr);
    engine::UIEventSystem::ControlAt(mScene, {0, 0});  // lays the canvas out
    engine::Rect rect = button->GetComponent<engine::RectTransform>()->ScreenRect();
    engine::Vector2 middle{rect.x + rect.width / 2, rect.y + rect.height / 2};
    // Proves the click will reach the button, with nothing lying over it, before any input is
    // sent.
    ASSERT_EQ(engine::UIEventSystem::ControlAt(mScene, middle), button->GetComponent<engine::Selectable>());
    engine::Input::PushDown(middle);
    Frames();
    engine::Input::PushUp(middle);
    Frames();
  }

  engine::Scene mScene;
  engine::GameObject* mCanvas = nullptr;
  AdsManager* mManager = nullptr;
  DesktopAdService* mService = nullptr;
};

TEST_F(AdsDesktopTest, AVideoWatchedToTheEndGrantsItsRewardWhenClosed) {
  ASSERT_TRUE(Ads().RewardAdsReady());
  int granted = 0;
  Ads().PlayRewardAds([&] { ++granted; });
  AdVideoOverlay* overlay = mService->Overlay();
  ASSERT_NE(overlay, nullptr);
  // On a canvas of its own over the game's, scaled as the game's is.
  EXPECT_GT(overlay->GetComponent<engine::Canvas>()->SortingOrder(),
            mCanvas->GetComponent<engine::Canvas>()->SortingOrder());
  EXPECT_TRUE(mScene.Paused());
  EXPECT_EQ(overlay->SecondsLeft(), 5);
  EXPECT_EQ(overlay->TxCountdown->GetText(), "Belohnung in 5 s\nWer jetzt schließt, bekommt nichts.");
  EXPECT_FALSE(Ads().RewardAdsReady());

  const uint64_t video = engine::Time::FramesFor(DesktopAdService::kVideoSeconds);
  // Stops one frame short of the end. The countdown rounds up, so the fraction of a second that
  // remains still reads 1.
  Frames(video - 1);
  EXPECT_FALSE(overlay->Watched());
  EXPECT_EQ(overlay->SecondsLeft(), 1);
  Frames();
  EXPECT_TRUE(overlay->Watched());
  EXPECT_NE(overlay->TxCountdown->GetText().find("Belohnung verdient"), std::string::npos);
  Frames(60);
  EXPECT_EQ(granted, 0);  // the reward comes with the close

  ClickClose();
  // ClickClose ends on the release frame; one more lets the manager handle the close, as rewards
  // are granted inside a frame.
  Frames();
  EXPECT_EQ(granted, 1);
  EXPECT_EQ(mService->Overlay(), nullptr);
  // The service dropping its pointer is not enough: the panel's object must have left the scene
  // too.
  EXPECT_EQ(mScene.Find("AdVideo"), nullptr);
  EXPECT_FALSE(mScene.Paused());
  EXPECT_TRUE(Ads().RewardAdsReady());  // the next video is loaded
}

TEST_F(AdsDesktopTest, ClosingBeforeTheEndGrantsNothing) {
  int granted = 0;
  Ads().PlayRewardAds([&] { ++granted; });
  Frames(2 * engine::Time::kFrameRate);
  ClickClose();
  // With the 2 seconds already watched this makes 12, well past the video's 5, so a reward still
  // ticking after the close would show up.
  Frames(10 * engine::Time::kFrameRate);
  EXPECT_EQ(granted, 0);
  EXPECT_EQ(mService->Overlay(), nullptr);
  EXPECT_FALSE(mManager->VideoShowing());
  EXPECT_TRUE(Ads().RewardAdsReady());
}

// The panel going some other way (its scene closing) must not leave the
// ads stuck "showing", nor the game paused.
TEST_F(AdsDesktopTest, AVideoGoneSomeOtherWayCountsAsClosedEarly) {
  int granted = 0;
  Ads().PlayRewardAds([&] { ++granted; });
  Frames(engine::Time::kFrameRate);
  // Removes the panel without touching its close button, so the service has to notice the loss by
  // itself.
  engine::GameObject::Destroy(mService->Overlay()->GetGameObject());
  Frames(2);
  EXPECT_EQ(mService->Overlay(), nullptr);
  EXPECT_FALSE(mManager->VideoShowing());
  EXPECT_EQ(granted, 0);
  EXPECT_FALSE(mScene.Paused());
  EXPECT_TRUE(Ads().RewardAdsReady());
}

TEST_F(AdsDesktopTest, WithoutACanvasTheVideoFailsToPlayAndNothingIsGranted) {
  engine::GameObject::Destroy(*mCanvas);
  // Lets the destruction take effect before the video is asked for. mCanvas must not be used after
  // this.
  Frames();
  engine::LogCapture log;
  int granted = 0;
  Ads().PlayRewardAds([&] { ++granted; });
  Frames();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "no interface canvas"));
  EXPECT_FALSE(mManager->VideoShowing());
  EXPECT_EQ(granted, 0);
  // A failed play must not use up the ads: a video is on offer again afterwards.
  EXPECT_TRUE(Ads().RewardAdsReady());
}

}  // namespace
