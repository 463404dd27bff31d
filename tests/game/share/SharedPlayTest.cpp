// A shared board opened on the running game: it joins the list in the store
// and plays, a win mints no coins and leaves the forty levels' progress as
// it was, and a refused code changes nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "TestPaths.h"
#include "game/share/ShareTestSupport.h"
#include "engine/services/Services.h"
#include "game/core/PlayerPrefManager.h"
#include "game/model/Model.h"
#include "game/play/DropGame.h"
#include "game/scene/GameRun.h"
#include "game/share/SharedBoards.h"
#include "game/share/SharedPlay.h"
#include "game/ui/ResultView.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiFactory.h"

namespace {

class SharedPlayTest : public ShareRunTest {};

TEST_F(SharedPlayTest, AWonSharedBoardMintsNoCoinsAndLeavesTheLevelsAlone) {
  Player().SetPlayerCoin(50);
  Player().SetMaxLevel(4);
  Player().SetCurLevel(3);
  const std::string code = ShippedLevelCode(1);
  ASSERT_TRUE(SharedPlay::Open(code, {true, 3}));
  ASSERT_TRUE(mRun->StepUntilLevel(600));
  EXPECT_TRUE(mRun->Board().PlayingShared());
  EXPECT_EQ(mRun->Board().LevelID(), 0);
  EXPECT_EQ(mRun->Board().SharedName(), "First Drop");
  // The verdict is told once the board is in.
  EXPECT_EQ(Model::Instance().MessageBox().ToastTips(), "First Drop: Won by its maker: ★★★");
  mRun->StartGame();
  for (const ShareCode::Shot& shot : ShareCode::Decode(code).Value.Proof) {
    mRun->Step(shot.WaitFrames > 0 ? shot.WaitFrames : 1);
    mRun->Aim(shot.Angle);
  }
  ASSERT_TRUE(mRun->StepUntil([&] { return mRun->AttemptOver(); }, 1800));
  const GameRun::Outcome outcome = mRun->Result();
  ASSERT_TRUE(outcome.Won);
  EXPECT_EQ(outcome.Coins, 0);
  mRun->Step(300);  // the result screen is up
  const ResultView* result = UiFactory::FindView<ResultView>();
  ASSERT_TRUE(result && result->NextLevelBtnObj && result->NextLevelBtnObj->ActiveSelf());
  EXPECT_FALSE(result->MultipleBtnObj && result->MultipleBtnObj->ActiveSelf()) << "no coins to triple";
  EXPECT_EQ(Player().PlayerCoin(), 50);
  EXPECT_EQ(Player().CurLevel(), 3);
  EXPECT_EQ(Player().MaxLevel(), 4);
  for (int level = 0; level <= 2; ++level) EXPECT_EQ(Player().GetLevelStar(level), 0) << level;
  const std::vector<SharedBoards::Entry> list = SharedBoards::All();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Name, "First Drop");
  EXPECT_TRUE(list[0].Maker.Proven);
  EXPECT_EQ(list[0].Best, outcome.Stars);
  // The next level is the player's own again.
  mRun->Board().LoadNextLevel();
  ASSERT_TRUE(mRun->StepUntilLevel(600));
  EXPECT_FALSE(mRun->Board().PlayingShared());
  EXPECT_EQ(mRun->Board().LevelID(), 3);
}

// A proof replayed in the background may be done once the home screen is
// up; the board asked for is then played, not left behind it, with its
// verdict under its title for as long as it is on.
TEST_F(SharedPlayTest, ABoardOpenedLaterIsNotLeftBehindTheHomeScreen) {
  mRun->Step(120);
  ASSERT_TRUE(UIManager::Instance->UIMainframe->ActiveSelf());
  ASSERT_TRUE(SharedPlay::Open(ShippedLevelCode(1), {true, 3}));
  ASSERT_TRUE(mRun->StepUntilLevel(600));
  mRun->Step(60);
  EXPECT_FALSE(UIManager::Instance->UIMainframe->ActiveSelf());
  EXPECT_EQ(mRun->Board().SharedBadge(), "Won by its maker: ★★★");
  mRun->Board().LoadNextLevel();
  ASSERT_TRUE(mRun->StepUntilLevel(600));
  EXPECT_EQ(mRun->Board().SharedBadge(), "") << "the player's own level has none";
}

TEST_F(SharedPlayTest, TheListKeepsTheNewestFirstAndABoardOnce) {
  const std::string first = ShippedLevelCode(1), second = ShippedLevelCode(2, false);
  SharedBoards::Add(first, "First Drop", {true, 3});
  SharedBoards::RecordWin(first, 2);
  SharedBoards::Add(second, "Open Field", {});
  SharedBoards::Add(first, "First Drop", {true, 3});
  std::vector<SharedBoards::Entry> list = SharedBoards::All();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Code, first);
  EXPECT_EQ(list[0].Best, 2);  // kept when opened again
  EXPECT_FALSE(list[1].Maker.Proven);
  SharedBoards::RecordWin(first, 1);  // a worse win keeps the best
  EXPECT_EQ(SharedBoards::All()[0].Best, 2);
  for (int i = 0; i < 40; ++i) SharedBoards::Add("code" + std::to_string(i), "", {});
  list = SharedBoards::All();
  EXPECT_EQ(list.size(), SharedBoards::kMaxBoards);
  EXPECT_EQ(list[0].Code, "code39");
  SharedBoards::Add(std::string(SharedBoards::kMaxKeptCode + 1, 'A'), "Huge", {});
  EXPECT_EQ(SharedBoards::All()[0].Code, "code39");
  // A damaged list reads as empty rather than failing the level select.
  PlayerPrefManager::Instance().SaveString("shared_boards", "[{\"code\": 7}, \"x\"");
  EXPECT_TRUE(SharedBoards::All().empty());
}

TEST_F(SharedPlayTest, ARefusedCodeChangesNothing) {
  const int writes = PlayerPrefManager::Instance().WriteCount();
  EXPECT_FALSE(SharedPlay::Open("not a code!", {true, 3}));
  EXPECT_FALSE(mRun->Board().PlayingShared());
  EXPECT_EQ(PlayerPrefManager::Instance().WriteCount(), writes);
  EXPECT_EQ(mRun->Board().LevelID(), 1);
}

TEST_F(SharedPlayTest, ABoardWithoutAProofIsNeverShownAsWon) {
  ASSERT_TRUE(SharedPlay::Open(ShippedLevelCode(2, false), {true, 3}));
  EXPECT_FALSE(SharedBoards::All()[0].Maker.Proven);
  EXPECT_EQ(SharedBoards::VerdictText({}), "Not proven");
  EXPECT_EQ(SharedBoards::VerdictText({true, 2}), "Won by its maker: ★★☆");
}

}  // namespace

namespace {

TEST(SharedPlayCodeTest, TheCodeIsFoundInWhatWasPasted) {
  EXPECT_EQ(SharedPlay::CodeIn("  AbC-_9\n"), "AbC-_9");
  EXPECT_EQ(SharedPlay::CodeIn("https://example.org/game/#play=AbC-_9"), "AbC-_9");
  EXPECT_EQ(SharedPlay::CodeIn("https://example.org/?x=1#play=AbC&y=2"), "AbC");
  EXPECT_EQ(SharedPlay::CodeIn(" \t\r\n"), "");
}

TEST_F(SharedPlayTest, PlayACodeTakesWhatThePlayerCopied) {
  // As a player gets there: the settings, the level select, its shared boards.
  const auto press = [&](const std::string& rCopied) {
    engine::Services::Device().SetClipboardText(rCopied);
    for (const char* call : {"GameView.OnBtnSet_Clicked", "SetView.OnBtnLevel_Clicked",
                             "SharedBoardsView.OnBtnShared_Clicked", "SharedBoardsView.OnBtnPlayCode_Clicked"}) {
      GameRun::Calls().at(call).Run(0);
    }
    mRun->Step(1);
  };
  std::vector<std::string> opened;
  SharedPlay::Opener = [&](const std::string& rCode) { opened.push_back(rCode); };
  press("");
  press("#play=AAAA");
  EXPECT_TRUE(opened.empty());  // nothing copied, and a damaged code: told, not opened
  EXPECT_TRUE(SharedBoards::All().empty());
  const std::string code = ShippedLevelCode(1);
  press("https://example.org/#play=" + code + "\n");
  EXPECT_EQ(opened, std::vector<std::string>{code});  // to have its proof replayed
  SharedPlay::Opener = nullptr;
  press(code);  // nobody to replay it: played at once, not proven
  ASSERT_EQ(SharedBoards::All().size(), 1u);
  EXPECT_FALSE(SharedBoards::All()[0].Maker.Proven);
  ASSERT_TRUE(mRun->StepUntilLevel(600));
  EXPECT_TRUE(mRun->Board().PlayingShared());
}

}  // namespace

namespace {

TEST_F(SharedPlayTest, BackUpThenRestoreAfterTheQuestion) {
  const auto call = [&](const char* pName) {
    GameRun::Calls().at(pName).Run(0);
    mRun->Step(1);
  };
  const auto openPage = [&] {
    for (const char* name :
         {"GameView.OnBtnSet_Clicked", "SetView.OnBtnLevel_Clicked", "SharedBoardsView.OnBtnShared_Clicked"})
      call(name);
  };
  Player().SetPlayerCoin(300);
  Player().SetMaxLevel(9);
  Player().SetCurLevel(6);
  openPage();
  call("SharedBoardsView.OnBtnBackup_Clicked");
  const std::string backup = engine::Services::Device().ClipboardText();
  ASSERT_FALSE(backup.empty());
  Player().SetPlayerCoin(5);
  Player().SetMaxLevel(2);
  Player().SetCurLevel(2);
  // Cancelled: nothing changes.
  openPage();
  call("SharedBoardsView.OnBtnRestore_Clicked");
  call("MessageBoxView.OnBtnCancel_Clicked");
  EXPECT_EQ(Player().PlayerCoin(), 5);
  // Confirmed: the backup's progress, and its level on the board.
  openPage();
  call("SharedBoardsView.OnBtnRestore_Clicked");
  call("MessageBoxView.OnBtnConfirm_Clicked");
  EXPECT_EQ(Player().PlayerCoin(), 300);
  EXPECT_EQ(Player().MaxLevel(), 9);
  ASSERT_TRUE(mRun->StepUntilLevel(600));
  EXPECT_EQ(mRun->Board().LevelID(), 6);
  // A damaged code is told and asks nothing.
  engine::Services::Device().SetClipboardText(backup.substr(0, 10));
  openPage();
  call("SharedBoardsView.OnBtnRestore_Clicked");
  EXPECT_EQ(Player().PlayerCoin(), 300);
}

}  // namespace
