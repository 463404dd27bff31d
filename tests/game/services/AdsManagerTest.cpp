#include "game/services/AdsManager.h"

#include <sstream>
#include <thread>

#include "game/StateTestSupport.h"
#include "engine/loop/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "game/core/GameEvent.h"
#include "game/script/ScriptRunner.h"
#include "game/services/HeadlessAdService.h"
#include "game/services/ServiceSettings.h"
#include "TestPaths.h"

namespace {

using Kind = IAdService::ReportKind;

// A service whose reports a test sends by hand, from any thread, in any order.
class HandDrivenAdService : public IAdService {
 public:
  void Init(const std::string&, const std::string&) override {}
  void SetRewardVideoHandler(ReportHandler rHandler) override { mHandler = std::move(rHandler); }
  void LoadRewardVideo(const std::string&, const Params&) override { ++Loads; }
  bool HasRewardVideoReady(const std::string&) override { return Ready; }
  void ShowRewardVideo(const std::string&, const Params&) override { ++Shows; }

  void Send(Kind eKind, IAdService::Params rInfo = {}, std::string rCode = "", std::string rMessage = "") {
    Report report;
    report.Kind = eKind;
    report.PlacementId = ServiceSettings::kAdsRewardPlacement;
    report.CallbackInfo = std::move(rInfo);
    report.ErrorCode = std::move(rCode);
    report.ErrorMessage = std::move(rMessage);
    mHandler(report);
  }

  bool Ready = false;
  int Loads = 0;
  int Shows = 0;

 private:
  ReportHandler mHandler;
};

class AdsManagerTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    WriteLanguageTable(R"({"ID": 30, "EN": "No video right now."})");
    LoadLanguageTable();
    SetDeviceLanguage("en");
    mScene.Build([&] { mManager = &mScene.CreateObject("AdsManager").AddComponent<AdsManager>(); });
    GameEvent::OnRewardAdsStateChange.Add(this, [this] { ++mStateChanges; });
  }
  void TearDown() override {
    GameEvent::OnRewardAdsStateChange.Remove(this);
    StateTest::TearDown();
  }

  HeadlessAdService& Service() { return dynamic_cast<HeadlessAdService&>(mManager->Service()); }
  HandDrivenAdService& UseHandDriven() {
    auto service = std::make_unique<HandDrivenAdService>();
    HandDrivenAdService& ref = *service;
    mManager->SetService(std::move(service));
    return ref;
  }
  AdsModel& Ads() { return Model::Instance().Ads(); }
  void Frames(uint64_t nCount = 1) {
    for (uint64_t i = 0; i < nCount; ++i) engine::RunFrame(mScene, false);
  }
  int LoadCalls() {
    int loads = 0;
    for (const auto& call : Service().Calls()) loads += call == "Load";
    return loads;
  }
  std::string Toast() { return Model::Instance().MessageBox().ToastTips(); }

  engine::Scene mScene;
  AdsManager* mManager = nullptr;
  int mStateChanges = 0;
};

TEST_F(AdsManagerTest, StartsTheServiceOnceWithTheBuildSettingsAndNeverLogsTheKey) {
  engine::LogCapture log;
  mManager->Initialize();
  mManager->Initialize();
  EXPECT_EQ(Service().Calls(), (std::vector<std::string>{"Init", "Load"}));
  EXPECT_EQ(Service().AppId(), ServiceSettings::kAdsAppId);
  EXPECT_EQ(Service().AppKey(), ServiceSettings::kAdsAppKey);
  EXPECT_EQ(mManager->screenWidth, engine::Screen::Width());
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.Text.find(ServiceSettings::kAdsAppKey), std::string::npos) << line.Text;
  }

  // A service set after start-up is started and asked for a video at once.
  mManager->SetService(std::make_unique<HeadlessAdService>());
  EXPECT_EQ(Service().Calls(), (std::vector<std::string>{"Init", "Load"}));
}

// The full flow of a rewarded button: ready, pressed, watched, closed. The
// reward runs in the frame after the close, once, however often the service
// repeats its close.
TEST_F(AdsManagerTest, AWatchedVideoGrantsItsRewardOnceAtTheNextFrame) {
  mManager->Initialize();
  EXPECT_FALSE(Ads().RewardAdsReady());
  Service().AnswerLoad(true);
  EXPECT_TRUE(Ads().RewardAdsReady());
  Frames();
  EXPECT_EQ(mStateChanges, 1);  // the grey overlays may lift

  int granted = 0;
  Ads().PlayRewardAds([&] { ++granted; });
  EXPECT_TRUE(Service().Showing());
  EXPECT_TRUE(mManager->VideoShowing());
  Ads().PlayRewardAds([&] { granted += 100; });  // a second press while it shows
  Service().FinishVideo(true);
  EXPECT_EQ(granted, 0);  // reports wait for the frame
  Frames();
  EXPECT_EQ(granted, 1);
  EXPECT_TRUE(mManager->mRewardSuccess);
  EXPECT_FALSE(mManager->VideoShowing());
  EXPECT_EQ(LoadCalls(), 2);  // the next video is asked for at once
  Frames(10);
  EXPECT_EQ(granted, 1);
}

TEST_F(AdsManagerTest, AVideoClosedEarlyOrFailingToPlayGrantsNothing) {
  engine::LogCapture log;
  mManager->Initialize();
  std::string granted;

  Service().AnswerLoad(true);
  Frames();
  Ads().PlayRewardAds([&] { granted += "early"; });
  Service().FinishVideo(false);
  Frames();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "closed before its reward"));

  Service().AnswerLoad(true);
  Frames();
  Ads().PlayRewardAds([&] { granted += "failed"; });
  Service().FailPlay("decoder gone");
  Frames();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Developer onAdVideoPlayFail------->\"decoder gone\""));
  EXPECT_FALSE(mManager->VideoShowing());

  // Neither reward lingers for the next video to grant.
  Service().AnswerLoad(true);
  Frames();
  Ads().PlayRewardAds([&] { granted += "watched"; });
  Service().FinishVideo(true);
  Frames();
  EXPECT_EQ(granted, "watched");
  EXPECT_EQ(LoadCalls(), 4);
}

// The buttons check readiness first, but the video may go between the check
// and the press: the notice is text 30, in the player's language.
TEST_F(AdsManagerTest, ShowingWithNoVideoReadyGivesTheNoticeAndNoVideo) {
  mManager->Initialize();
  int granted = 0;
  Ads().PlayRewardAds([&] { ++granted; });
  EXPECT_EQ(Toast(), "No video right now.");
  EXPECT_EQ(Service().Calls(), (std::vector<std::string>{"Init", "Load"}));
  EXPECT_FALSE(mManager->VideoShowing());

  Service().AnswerLoad(true);
  Frames();
  mManager->ShowRewardAd();  // a show with nothing pending grants nothing
  Service().FinishVideo(true);
  Frames();
  EXPECT_EQ(granted, 0);
}

// A failed load is asked again after 5 s of game time, doubling to 80 s;
// a load that succeeds starts the count afresh.
TEST_F(AdsManagerTest, FailedLoadsAreLoggedAndAskedAgainOnABackoff) {
  engine::LogCapture log;
  mManager->Initialize();
  auto failAndMeasure = [&] {
    Service().AnswerLoad(false, "2001", "no fill");
    const int before = LoadCalls();
    uint64_t frames = 0;
    while (LoadCalls() == before && frames < 200 * engine::Time::kFrameRate) {
      Frames();
      ++frames;
    }
    return frames;
  };
  // The report is handled at the first frame and the wait starts there.
  const uint64_t fps = engine::Time::kFrameRate;
  for (uint64_t seconds : {5, 10, 20, 40, 80, 80}) EXPECT_EQ(failAndMeasure(), seconds * fps + 1) << seconds;
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, std::string("Developer callback onAdLoadFail :") +
                                                       ServiceSettings::kAdsRewardPlacement +
                                                       "--erg.code:2001--msg:no fill"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "asking again in 80 s"));

  Service().AnswerLoad(true);
  Frames();
  Ads().PlayRewardAds([] {});
  Service().FinishVideo(true);
  Frames();
  EXPECT_EQ(failAndMeasure(), 5 * fps + 1);
}

TEST_F(AdsManagerTest, EveryReportWritesItsLine) {
  HandDrivenAdService& service = UseHandDriven();
  mManager->Initialize();
  const std::string placement = ServiceSettings::kAdsRewardPlacement;
  const IAdService::Params info = {{"network", "x"}};
  const struct {
    Kind Report;
    std::string Line;
  } cases[] = {
      {Kind::Load, "Developer callback onAdLoad :" + placement},
      {Kind::LoadFail, "Developer callback onAdLoadFail :" + placement + "--erg.code:7--msg:timeout"},
      {Kind::VideoStart, "Developer onAdVideoStartEvent------->{\"network\":\"x\"}"},
      {Kind::VideoEnd, "Developer onAdVideoEndEvent------->{\"network\":\"x\"}"},
      {Kind::PlayFail, "Developer onAdVideoPlayFail------->\"timeout\""},
      {Kind::Click, "Developer callback onAdClick :" + placement},
      {Kind::Reward, "Developer onReward------->{\"network\":\"x\"}"},
      {Kind::Closed, "Developer onAdVideoClosedEvent------->{\"network\":\"x\"}"},
  };
  for (const auto& c : cases) {
    engine::LogCapture log;
    service.Send(c.Report, info, "7", "timeout");
    Frames();
    ASSERT_FALSE(log.Lines().empty()) << c.Line;
    EXPECT_EQ(log.Lines().front().Text, c.Line);
  }
}

// A phone SDK reports on its own thread: the reward must still run on the
// main thread, inside a frame, and a repeated close must not grant it again.
TEST_F(AdsManagerTest, ReportsFromAnotherThreadAreHandledOnTheMainThread) {
  HandDrivenAdService& service = UseHandDriven();
  mManager->Initialize();
  service.Ready = true;
  std::thread::id ranOn;
  int granted = 0;
  Ads().PlayRewardAds([&] {
    ranOn = std::this_thread::get_id();
    ++granted;
  });
  ASSERT_EQ(service.Shows, 1);
  service.Ready = false;
  std::thread sdk([&] {
    service.Send(Kind::Reward);
    service.Send(Kind::Closed);
    service.Send(Kind::Closed);
  });
  sdk.join();
  EXPECT_EQ(granted, 0);
  Frames();
  EXPECT_EQ(granted, 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

}  // namespace

namespace {

// Scripted play drives the headless service with "call Ads.*": a rewarded
// video watched in a script grants its reward, and the output shows it.
class AdsScriptTest : public StateTest {};

TEST_F(AdsScriptTest, ScriptsPlayTheAdServicesPart) {
  engine::Assets::SetRoot(DROPGAME_SOURCE_DIR + "/assets");
  std::istringstream script(R"(start
call Ads.Load 0
wait 6
call Ads.Load 1
wait 0.1
call Ads.Show
wait 0.1
call Ads.Watch 1
wait 0.1
call Ads.Watch 1
call Ads.Auto 1
wait 0.1
call Ads.Show
wait 0.1
)");
  std::ostringstream out, err;
  ScriptRunner runner(out, err, {});
  ASSERT_EQ(runner.Run(script, "ads"), 0) << err.str();
  const std::string text = out.str();
  auto count = [&](const std::string& rWhat) {
    size_t n = 0;
    for (size_t at = text.find(rWhat); at != std::string::npos; at = text.find(rWhat, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("Developer callback onAdLoadFail :"), 1u);
  EXPECT_EQ(count("asking again in 5 s"), 1u);
  EXPECT_EQ(count("Developer callback onAdLoad :"), 3u);  // after the retry, after each close
  EXPECT_EQ(count("Developer onReward"), 2u);
  EXPECT_EQ(count("no video is showing"), 1u);
}

}  // namespace
