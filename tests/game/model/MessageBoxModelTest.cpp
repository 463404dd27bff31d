/*
 * Checks what a message box or toast request leaves in MessageBoxModel and which screen it opens.
 * The fixture loads a one-row language table, then builds a scene whose UIManager points at two
 * counting boxes. Each request stores its texts, flags and callbacks in the model and reaches a
 * box through UIManager::Instance, so the tests read the model for content and the counters for
 * openings.
 */
#include "game/model/MessageBoxModel.h"

#include "game/StateTestSupport.h"
#include "engine/scene/Scene.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIBoxBase.h"

namespace {

// Counts each opening, then passes the call on to UIBoxBase so the usual showing still happens.
class CountingBox : public UIBoxBase {
 public:
  int Shown = 0;
  void ShowBox() override {
    ++Shown;
    UIBoxBase::ShowBox();
  }
};

class MessageBoxModelTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    // The two texts differ, so a title of "Hinweis" proves that the German column was read.
    WriteLanguageTable(R"({"ID": 20, "EN": "Notice", "DE": "Hinweis"})");
    LoadLanguageTable();
    SetDeviceLanguage("de-DE");
    mScene.Build([&] {
      auto& manager = mScene.CreateObject("UI").AddComponent<UIManager>();
      manager.UIMessageBox = &mScene.CreateObject("MessageBox");
      mMessageBoxView = &manager.UIMessageBox->AddComponent<CountingBox>();
      manager.UIToast = &mScene.CreateObject("Toast");
      mToastView = &manager.UIToast->AddComponent<CountingBox>();
    });
    // Runs after the build, once both box objects and their views have been assigned to the
    // manager.
    UIManager::Instance->Initialize();
  }
  MessageBoxModel& Box() { return Model::Instance().MessageBox(); }

  engine::Scene mScene;
  // Borrowed pointers to components of mScene, null until SetUp has built it.
  CountingBox* mMessageBoxView = nullptr;
  CountingBox* mToastView = nullptr;
};

TEST_F(MessageBoxModelTest, FullFormStoresEverythingAndOpensTheMessageBox) {
  int cancels = 0;
  Box().ShowMessageBox(
      "Title", "Text", false, true, false, [&] { ++cancels; }, nullptr);
  EXPECT_EQ(Box().TxTitle(), "Title");
  EXPECT_EQ(Box().TxContent(), "Text");
  EXPECT_FALSE(Box().IsCloseBtnShow());
  EXPECT_TRUE(Box().IsCancelBtnShow());
  EXPECT_FALSE(Box().IsConfirmBtnShow());
  EXPECT_FALSE(Box().OnConfirmEvent);
  // An ASSERT, so the test stops here instead of calling an empty callback below.
  ASSERT_TRUE(Box().OnCancelEvent);
  Box().OnCancelEvent();
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(mMessageBoxView->Shown, 1);
  EXPECT_EQ(mToastView->Shown, 0);
  // Nothing is cleared once the screen has been shown.
  EXPECT_TRUE(Box().OnCancelEvent);
}

TEST_F(MessageBoxModelTest, ShortFormsTakeText20AsTitleAndOverwriteBothCallbacks) {
  int confirms = 0;
  // Sets both callbacks first, so that the empty OnCancelEvent after the next call shows it was
  // overwritten rather than never set.
  Box().ShowMessageBox(
      "T", "C", true, true, true, [] {}, [] {});
  Box().ShowMessageBox("Sure?", [&] { ++confirms; });
  EXPECT_EQ(Box().TxTitle(), "Hinweis");
  EXPECT_FALSE(Box().OnCancelEvent);
  ASSERT_TRUE(Box().OnConfirmEvent);
  Box().OnConfirmEvent();
  EXPECT_EQ(confirms, 1);
  EXPECT_TRUE(Box().IsCloseBtnShow() && Box().IsCancelBtnShow() && Box().IsConfirmBtnShow());

  Box().ShowMessageBox(
      "Again?", false, [&] {}, [&] {});
  EXPECT_FALSE(Box().IsCloseBtnShow());
  EXPECT_TRUE(Box().IsCancelBtnShow() && Box().IsConfirmBtnShow());
  EXPECT_TRUE(Box().OnCancelEvent && Box().OnConfirmEvent);

  Box().ShowMessageBox("Info", true, false, false);
  EXPECT_TRUE(Box().IsCloseBtnShow());
  EXPECT_FALSE(Box().IsCancelBtnShow() || Box().IsConfirmBtnShow());
  EXPECT_FALSE(Box().OnCancelEvent || Box().OnConfirmEvent);
  // One opening for each of the four calls so far: the full form and three short ones.
  EXPECT_EQ(mMessageBoxView->Shown, 4);

  // Without text 20 the title is empty.
  GameConfig::ResetForTests();
  Box().ShowMessageBox("No title", [] {});
  EXPECT_EQ(Box().TxTitle(), "");
}

TEST_F(MessageBoxModelTest, ToastStoresItsTextAndOpensTheToast) {
  Box().ShowToast("");
  EXPECT_EQ(Box().ToastTips(), "");
  EXPECT_EQ(mToastView->Shown, 1);
  Box().ShowToast("Saved");
  EXPECT_EQ(Box().ToastTips(), "Saved");
  EXPECT_EQ(mToastView->Shown, 2);
  EXPECT_EQ(mMessageBoxView->Shown, 0);

  // Without a screen manager (no scene yet) a request is stored, not a crash.
  UIManager* const manager = UIManager::Instance;
  // The scene and its boxes stay alive; only the global pointer is cleared, and it is restored
  // before the checks.
  UIManager::Instance = nullptr;
  Box().ShowToast("Offline");
  Box().ShowMessageBox("Info", true, true, true);
  UIManager::Instance = manager;
  EXPECT_EQ(Box().ToastTips(), "Offline");
  EXPECT_EQ(Box().TxContent(), "Info");
  // Still 2 from "" and "Saved": the "Offline" toast changed the stored text but reached no view.
  EXPECT_EQ(mToastView->Shown, 2);
}

}  // namespace
