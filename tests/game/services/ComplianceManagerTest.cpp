#include "game/services/ComplianceManager.h"

#include "game/StateTestSupport.h"
#include "engine/loop/FrameLoop.h"
#include "engine/core/Log.h"
#include <thread>

#include "engine/scene/Scene.h"
#include "game/services/DesktopComplianceService.h"
#include "game/services/HeadlessComplianceService.h"
#include "game/services/ServiceSettings.h"

namespace {

class ComplianceManagerTest : public StateTest {
 protected:
  HeadlessComplianceService& Service() {
    return dynamic_cast<HeadlessComplianceService&>(ComplianceManager::Instance().Service());
  }
};

TEST_F(ComplianceManagerTest, InitializeHandsTheServiceTheSettingsAndTheDevice) {
  engine::LogCapture quiet;
  ComplianceManager::Instance().Initialize();
  EXPECT_EQ(Service().Calls(), (std::vector<std::string>{"Init", "StartUp"}));
  EXPECT_EQ(Service().ClientId(), ServiceSettings::kComplianceClientId);
  EXPECT_TRUE(Service().UseTimeLimit());
  EXPECT_TRUE(Service().UsePaymentLimit());
  EXPECT_FALSE(Service().ShowSwitchAccount());
  EXPECT_TRUE(Service().UseServiceLogin());
  EXPECT_EQ(Service().UserIdentifier(), engine::Services::Device().UniqueIdentifier());
}

// Without a DropGame in the scene the board cannot start; that is logged
// rather than crashing, after the entry report and the line. A repeated 500
// (the service checking again) must not start the board a second time.
TEST_F(ComplianceManagerTest, OnlyTheFirstCode500ReportsTheEntryAndStartsTheBoard) {
  engine::LogCapture log;
  ComplianceManager::Instance().Initialize();
  Service().Answer(404);
  EXPECT_EQ(Service().Calls().size(), 2u);
  EXPECT_FALSE(ComplianceManager::Instance().Playing());

  Service().ReportError("network down");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Compliance service error: network down"));

  Service().Answer(500);
  Service().Answer(500);
  EXPECT_TRUE(ComplianceManager::Instance().Playing());
  EXPECT_EQ(Service().Calls(), (std::vector<std::string>{"Init", "StartUp", "EnterGame"}));
  int lines = 0, errors = 0;
  for (const auto& line : log.Lines()) {
    lines += line.Text == "玩家登录后判断当前玩家可以进行游戏";
    errors += line.Text.find("No DropGame in the scene") != std::string::npos;
  }
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(errors, 1);
}

// The desktop has no play-time service and lets the player in, but only once
// start-up has finished: the answer comes at the next frame, not inside
// Initialize.
TEST_F(ComplianceManagerTest, TheDesktopServiceLetsThePlayerPlayAtTheNextFrame) {
  engine::LogCapture log;
  engine::Scene scene;
  ComplianceManager::Instance().SetService(std::make_unique<DesktopComplianceService>());
  engine::RunFrame(scene, false);
  ComplianceManager::Instance().Initialize();
  EXPECT_FALSE(ComplianceManager::Instance().Playing());
  engine::RunFrame(scene, false);
  EXPECT_TRUE(ComplianceManager::Instance().Playing());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "玩家登录后判断当前玩家可以进行游戏"));

  // Forgotten before its answer: the answer goes nowhere.
  ComplianceManager::ResetForTests();
  ComplianceManager::Instance().SetService(std::make_unique<DesktopComplianceService>());
  ComplianceManager::Instance().Initialize();
  ComplianceManager::ResetForTests();
  engine::RunFrame(scene, false);
  EXPECT_FALSE(ComplianceManager::Instance().Playing());
}

// A phone SDK may answer on its own thread: the answer waits for the next
// frame and is handled on the main thread.
TEST_F(ComplianceManagerTest, AnAnswerFromAnotherThreadIsHandledAtTheNextFrame) {
  engine::LogCapture log;
  engine::Scene scene;
  engine::RunFrame(scene, false);
  ComplianceManager::Instance().Initialize();
  std::thread sdk([&] {
    Service().ReportError("token expired");
    Service().Answer(500);
  });
  sdk.join();
  EXPECT_FALSE(ComplianceManager::Instance().Playing());
  EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "token expired"));
  engine::RunFrame(scene, false);
  EXPECT_TRUE(ComplianceManager::Instance().Playing());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Compliance service error: token expired"));
  EXPECT_EQ(Service().Calls().back(), "EnterGame");
}

// A placeholder id or token of the wrong form would only fail on a device.
TEST_F(ComplianceManagerTest, ServiceIdsHaveTheirServicesForms) {
  const std::string kLowerDigits = "abcdefghijklmnopqrstuvwxyz0123456789";
  const std::string kLetterDigits = kLowerDigits + "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const struct {
    const char* Name;
    std::string Value;
    size_t Length;
    std::string Alphabet;
  } cases[] = {
      {"compliance client id", ServiceSettings::kComplianceClientId, 18, kLowerDigits},
      {"compliance client token", ServiceSettings::kComplianceClientToken, 40, kLetterDigits},
      {"ads app id", ServiceSettings::kAdsAppId, 14, kLowerDigits},
      {"ads app key", ServiceSettings::kAdsAppKey, 32, "0123456789abcdef"},
      {"ads reward placement", ServiceSettings::kAdsRewardPlacement, 14, kLowerDigits},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.Value.size(), c.Length) << c.Name;
    EXPECT_EQ(c.Value.find_first_not_of(c.Alphabet), std::string::npos) << c.Name;
  }
  EXPECT_EQ(ComplianceManager::Instance().gameClienToken, ServiceSettings::kComplianceClientToken);
}

}  // namespace
