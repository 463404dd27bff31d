#include "game/model/AdsModel.h"

#include "game/StateTestSupport.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/services/AdsManager.h"

namespace {

class AdsModelTest : public StateTest {
 protected:
  AdsModel& Ads() { return Model::Instance().Ads(); }
};

TEST_F(AdsModelTest, AdsSwitchStartsOnAndRemoveAdsWritesZeroOnce) {
  EXPECT_TRUE(Ads().AdsEnable());
  EXPECT_EQ(Store().GetInt("ads_enable"), 1);
  int before = Prefs().WriteCount();
  Ads().RemoveAds();
  EXPECT_EQ(Store().GetInt("ads_enable"), 0);
  Ads().RemoveAds();
  Ads().PlayInterAds();
  Ads().BuyRemoveAds();
  EXPECT_EQ(Prefs().WriteCount() - before, 1);
  EXPECT_FALSE(Ads().AdsEnable());
}

// Without an ad service in the scene PlayRewardAds only leaves the reward.
TEST_F(AdsModelTest, CloseTakesThePendingRewardAndRunsItOnlyWhenEarned) {
  std::string ran;
  Ads().OnRewardAds_Close(true);  // nothing pending: nothing happens
  Ads().PlayRewardAds([&] { ran += "a"; });
  Ads().PlayRewardAds([&] { ran += "b"; });
  Ads().OnRewardAds_Close(true);
  Ads().OnRewardAds_Close(true);  // a repeated close grants nothing more
  EXPECT_EQ(ran, "b");

  Ads().PlayRewardAds([&] { ran += "c"; });
  Ads().OnRewardAds_Close(false);  // closed early: no reward, and none left
  Ads().OnRewardAds_Close(true);
  EXPECT_EQ(ran, "b");

  Ads().ShowAdsTip(40, "Free coins", [&] { ran += "d"; });
  EXPECT_EQ(Ads().CoinCount, 40);
  EXPECT_EQ(Ads().AdsContent(), "Free coins");
  Ads().OnRewardAds_Close(true);
  EXPECT_EQ(ran, "bd");
}

TEST_F(AdsModelTest, ARewardMaySetTheNextRewardWhileItRuns) {
  std::string ran;
  Ads().PlayRewardAds([&] {
    ran += "first";
    Ads().PlayRewardAds([&] { ran += "+second"; });
  });
  Ads().OnRewardAds_Close(true);
  Ads().OnRewardAds_Close(true);
  EXPECT_EQ(ran, "first+second");
}

// A rewarded button pressed with no video ready only tells the player: no
// reward is left pending for a later close to pay out.
TEST_F(AdsModelTest, ARewardedPressWithNoVideoReadyShowsTheNoticeAndLeavesNoReward) {
  WriteLanguageTable(R"({"ID": 30, "EN": "No video right now."})");
  LoadLanguageTable();
  SetDeviceLanguage("en");
  std::string ran;
  Ads().PlayRewardAdsIfReady([&] { ran += "reward"; });
  EXPECT_EQ(Model::Instance().MessageBox().ToastTips(), "No video right now.");
  EXPECT_FALSE(static_cast<bool>(Ads().AdsAction));
  Ads().OnRewardAds_Close(true);
  EXPECT_EQ(ran, "");
}

TEST_F(AdsModelTest, NoVideoIsReadyAndTheNoticesAreToasts) {
  WriteLanguageTable(R"({"ID": 30, "EN": "No video right now."})");
  LoadLanguageTable();
  SetDeviceLanguage("en");
  EXPECT_FALSE(Ads().RewardAdsReady());  // no ad service in the scene

  engine::Scene scene;
  AdsManager* ads = nullptr;
  scene.Build([&] { ads = &scene.CreateObject("Ads").AddComponent<AdsManager>(); });
  EXPECT_EQ(AdsManager::Instance, ads);
  EXPECT_FALSE(Ads().RewardAdsReady());

  Ads().ShowRewardAdsNotReady();
  EXPECT_EQ(Model::Instance().MessageBox().ToastTips(), "No video right now.");
  Model::Instance().MessageBox().ShowToast("");

  // The service's show, asked with no video ready, gives the same notice.
  engine::LogCapture log;
  ads->ShowRewardAd();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Developer show video...."));
  EXPECT_EQ(Model::Instance().MessageBox().ToastTips(), "No video right now.");
}

}  // namespace
