// The settings switches, what they tell the audio manager, and that they
// persist; the rating prompt; the tab cells.
#include "MenuScreensFixture.h"
#include "engine/render/Text.h"
#include "engine/services/HeadlessDevice.h"
#include "engine/ui/Image.h"
#include "game/ui/SelectTabCell.h"
#include "game/ui/SetCell.h"
#include "game/util/SpriteManager.h"

namespace {

// Checks that the settings switches, the rating prompt and a tab cell keep what is drawn, what the
// model stores and what the services are told in step. Some presses go through Tap on the cell's
// object, others call the screen's handler directly. LooksOn turns a cell's graphics into one
// bool, which the tests compare with the model's flag. The audio manager and the device are
// reached through engine::Services, so a test that replaces one does so before the screen steps
// that depend on it.
class SetViewTest : public MenuScreensTest {
 protected:
  // The cell's look: true for the on colour, false for the off colour; the
  // three graphics always agree, and so does the switch's shape (its own
  // sprite for each state, so that the state never rests on colour alone).
  static bool LooksOn(const SetCell& rCell) {
    const engine::Color c = rCell.ImgBg->GetColor();
    EXPECT_TRUE(c == SetCell::kOnColor || c == SetCell::kOffColor);
    EXPECT_EQ(rCell.ImgIcon->GetColor(), c);
    EXPECT_EQ(rCell.TxSet->GetColor(), c);
    // A colour that is neither constant fails the check above but does not stop the test, and
    // counts as off from here on.
    const bool on = c == SetCell::kOnColor;
    const engine::Sprite* knob =
        SpriteManager::Instance().GetSprite("UI", on ? SetCell::kSwitchOn : SetCell::kSwitchOff);
    // Without this, a missing sprite and an image with no sprite would both be null and compare
    // equal.
    EXPECT_NE(knob, nullptr);
    EXPECT_EQ(rCell.ImgSwitch->GetSprite(), knob);
    EXPECT_TRUE(rCell.ImgSwitch->GetGameObject().ActiveInHierarchy());
    return on;
  }
  GameModel& Game() { return Model::Instance().Game(); }
  engine::IAudio& Audio() { return engine::Services::Audio(); }
  // The cast is to a reference, so it throws std::bad_cast if the installed device is of another
  // type.
  engine::HeadlessDevice& Phone() { return dynamic_cast<engine::HeadlessDevice&>(engine::Services::Device()); }
};

TEST_F(SetViewTest, EachSwitchFlipsItsSettingItsCellAndTheAudioManager) {
  Ui->ShowBox(UIBoxType::Setting);
  EXPECT_TRUE(LooksOn(*Settings().MusicCell));
  EXPECT_TRUE(LooksOn(*Settings().SoundCell));
  EXPECT_TRUE(LooksOn(*Settings().VibrateCell));

  // The switches start on, so the first press must give false and the second true; the loop value
  // is the state expected after the press.
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "second press" : "first press");
    Tap(Settings().SoundCell->GetGameObject());
    EXPECT_EQ(Game().SoundEnable(), on);
    EXPECT_EQ(LooksOn(*Settings().SoundCell), on);
    EXPECT_EQ(Audio().SoundMuted(), !on);

    Tap(Settings().MusicCell->GetGameObject());
    EXPECT_EQ(Game().MusicEnable(), on);
    EXPECT_EQ(LooksOn(*Settings().MusicCell), on);
    EXPECT_EQ(Audio().MusicEnabled(), on);

    Tap(Settings().VibrateCell->GetGameObject());
    EXPECT_EQ(Game().VibrateEnable(), on);
    EXPECT_EQ(LooksOn(*Settings().VibrateCell), on);
    // The count runs on across both passes: 0 after switching off, 1 after switching on. The sound
    // and music presses must therefore not buzz either.
    EXPECT_EQ(Phone().VibrateCount(), on ? 1 : 0) << "switching vibration on buzzes once";
  }
  // Resetting does nothing, so its button is not offered.
  EXPECT_FALSE(Ui->UISet->FindChild("Panel")->FindChild("BtnReset")->ActiveSelf());
  Settings().OnBtnReset_Clicked();
  EXPECT_TRUE(Game().SoundEnable() && Game().MusicEnable() && Game().VibrateEnable());
}

TEST_F(SetViewTest, SwitchesPersistAcrossLaunchesAndReachTheAudioManagerAtStart) {
  Ui->ShowBox(UIBoxType::Setting);
  Settings().OnBtnMuteMusic_Clicked();
  Settings().OnBtnMuteSound_Clicked();
  Settings().OnBtnMuteVibrate_Clicked();

  // The next launch: a fresh audio manager, which knows nothing of the switches.
  ReopenStore();
  // Dropped before the scene is built, so the muted state found below cannot be left over from the
  // presses above.
  engine::Services::SetAudio(nullptr);
  BuildScene();
  EXPECT_FALSE(Audio().MusicEnabled());
  EXPECT_TRUE(Audio().SoundMuted());
  Ui->ShowBox(UIBoxType::Setting);
  EXPECT_FALSE(LooksOn(*Settings().MusicCell));
  EXPECT_FALSE(LooksOn(*Settings().SoundCell));
  EXPECT_FALSE(LooksOn(*Settings().VibrateCell));
  // LooksOn compares with the cell's own constant; the literal bytes here also catch a change to
  // that constant.
  EXPECT_EQ(Settings().MusicCell->ImgBg->GetColor(), engine::Color::FromBytes(45, 76, 118));
}

TEST_F(SetViewTest, NavigationHidesItselfAndShowsTheNextScreen) {
  Ui->ShowBox(UIBoxType::Setting);
  Settings().OnBtnLevel_Clicked();
  EXPECT_FALSE(Ui->UISet->ActiveSelf());
  EXPECT_TRUE(Ui->UILevel->ActiveSelf());
  Levels().OnBtnClose_Clicked();
  Settings().OnBtnClose_Clicked();
  EXPECT_FALSE(Ui->UISet->ActiveSelf());
  EXPECT_TRUE(Ui->UIGame->ActiveSelf());
}

TEST_F(SetViewTest, RatingOpensTheStorePageAndRecordsIt) {
  auto device = std::make_unique<engine::HeadlessDevice>();
  // Taken before the move: ownership passes to Services, but the object stays at the same address.
  engine::HeadlessDevice& links = *device;
  engine::Services::SetDevice(std::move(device));
  Ui->ShowBox(UIBoxType::Rate);
  Rate().OnBtnClose_Clicked();
  EXPECT_FALSE(Ui->UIRate->ActiveSelf());
  EXPECT_FALSE(Player().RateComplete());
  EXPECT_TRUE(links.OpenedUrls().empty());

  Ui->ShowBox(UIBoxType::Rate);
  Rate().OnBtnRate_Clicked();
  EXPECT_FALSE(Ui->UIRate->ActiveSelf());
  EXPECT_TRUE(Player().RateComplete());
  // Comparing the whole list proves one page was opened, once.
  EXPECT_EQ(links.OpenedUrls(), (std::vector<std::string>{RateView::kStorePageUrl}));
}

TEST_F(SetViewTest, ATabStartsOffAndOnlyReportsItsIndex) {
  engine::GameObject& root = mScene->CreateObject("Tab");
  auto& tab = root.AddComponent<SelectTabCell>();
  tab.OnImage = &root.AddComponent<engine::Image>();
  tab.TxName = &root.AddComponent<engine::Text>();
  tab.OnColor = {1, 0, 0, 1};
  tab.NormalColor = {0, 0, 1, 1};
  tab.OnBtnTab_Clicked();  // no callback yet: nothing happens
  // Starts at -1 so that 3 can only come from the callback, which writes here by reference.
  int pressed = -1;
  tab.Initialize(3, "Skins", [&](int nIndex) { pressed = nIndex; });
  EXPECT_FALSE(tab.IsOn());
  EXPECT_FALSE(tab.OnImage->Enabled());
  EXPECT_EQ(tab.TxName->GetColor(), tab.NormalColor);
  EXPECT_EQ(tab.TxName->GetText(), "Skins");
  tab.OnBtnTab_Clicked();
  EXPECT_EQ(pressed, 3);
  EXPECT_FALSE(tab.IsOn()) << "the owner turns a tab on";
  tab.SetIsOn(true);
  EXPECT_TRUE(tab.OnImage->Enabled());
  EXPECT_EQ(tab.TxName->GetColor(), tab.OnColor);
}

}  // namespace
