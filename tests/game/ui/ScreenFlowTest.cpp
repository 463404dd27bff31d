// The flows between the in-game panel, the result screen, the message box
// and the toast, played headless through the script runner on the shipped
// scene and levels. A probe call records what the screens show at chosen
// moments of a script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/SqliteFault.h"
#include "engine/core/Paths.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Camera.h"
#include "engine/services/HeadlessDevice.h"
#include "engine/services/Services.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"
#include "engine/render/Animator.h"
#include "engine/render/Text.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/script/ScriptRunner.h"
#include "game/model/LanguageText.h"
#include "game/model/Model.h"
#include "game/play/BallTrail.h"
#include "game/play/DropGame.h"
#include "game/play/TargetBox.h"
#include "game/play/PinFlash.h"
#include "game/play/UnitManager.h"
#include "game/ui/CoinFlight.h"
#include "game/ui/GameView.h"
#include "game/ui/LevelBtn.h"
#include "game/ui/LevelView.h"
#include "game/ui/MessageBoxView.h"
#include "game/ui/PieceHint.h"
#include "game/ui/ResultView.h"
#include "game/ui/StoreView.h"
#include "game/ui/SetCell.h"
#include "game/ui/SetView.h"
#include "game/ui/ToastView.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiFactory.h"
#include "game/util/SceneSprite.h"
#include "TestPaths.h"

using nlohmann::json;

namespace {

// What the screens show at one moment.
struct Snap {
  double T = 0;
  bool Cover = false, Retry = false, AddBallGrey = false, Enable = false, Aiming = false;
  int Remain = 0, PlayerCoin = 0;
  bool Result = false, Win = false, Fail = false, Multiple = false, Next = false;
  int Stars = 0;              // star marks switched on, shown or not
  int BurstsOnFirstStar = 0;  // star bursts seen over the first mark
  std::string CoinText;
  bool Toast = false;
  std::string ToastText;
  std::string NotReadyText;  // language entry 30 in the run's language
  bool Box = false;
  std::string BoxContent;
  bool LevelSelect = false;
  int Level = 0;
  bool Splash = false, Ending = false;
  std::string SplashText, EndingText, EndingStars, EndingCoins;
  bool Home = false, Setting = false;
  int PinFlashes = 0;      // pins lit up on contact right now
  int Trails = 0;          // balls in play drawing a trail
  int MeterLit = 0;        // stars lit on the panel's meter
  std::string Pill;        // the panel's coin count as drawn
  bool PillHeld = false;   // waiting for coins in flight
  std::string StoreCoins;  // the store's coin count as drawn
  bool Curtain = false;    // the level transition's cover is drawn
  std::string CurtainTitle;
  bool ToGo = false;  // what a lost attempt still wanted, over the target
  std::string ToGoText, FailHint;
};

std::vector<Snap> gSnaps;
std::vector<std::string> gRan;                     // callbacks run by message-box buttons
std::vector<std::string> gLevelTexts;              // the panel's and the result's level captions
std::vector<int> gPinsUnderTutorial;               // per level: pins the drag hint covers
std::vector<int> gWallsUnderTutorial;              // per level: walls of points the drag hint runs over
std::vector<std::vector<PieceHint::Kind>> gKinds;  // the kinds on the board, per probe
std::vector<std::string> gMarks;                   // the card's mark on its picture at each probe
std::vector<std::string> gHints;                   // the piece hint's text at each probe; "" while hidden
std::vector<int> gFramed;                          // levels framed in the level select
std::vector<int> gBlank;                           // atlas pictures without their sprite, per probe
std::vector<int> gVibrations;                      // the device's vibrations so far, per probe
std::vector<std::string> gBadges;                  // per probe: each video badge, "grey" or "bright"
std::vector<bool> gVibrationSwitch;                // the settings' vibration switch shown, per probe
// The settings' install button, per probe: shown, inside the panel and below
// the level button without touching it (laid out), and installs asked.
struct InstallSnap {
  bool Shown = false;
  bool Fits = false;
  int Installs = 0;
  bool operator==(const InstallSnap& rOther) const {
    return Shown == rOther.Shown && Fits == rOther.Fits && Installs == rOther.Installs;
  }
};
std::vector<InstallSnap> gInstall;

// Pictures of a shown tree that name an atlas sprite but hold none (the
// front-end draws them as plain white boxes), and captions of the language
// table still empty.
int BlankPictures(const engine::GameObject& rObject) {
  if (!rObject.ActiveInHierarchy()) return 0;
  int blank = 0;
  const auto* image = rObject.GetComponent<engine::Image>();
  if (image && image->Enabled() && rObject.GetComponent<SceneSprite>() && !image->GetSprite()) ++blank;
  const auto* text = rObject.GetComponent<engine::Text>();
  if (text && rObject.GetComponent<LanguageText>() && text->GetText().empty()) ++blank;
  for (size_t i = 0; i < rObject.ChildCount(); ++i) blank += BlankPictures(rObject.Child(i));
  return blank;
}

bool On(const engine::GameObject* pObject) { return pObject && pObject->ActiveInHierarchy(); }

Snap TakeSnap() {
  Snap s;
  s.T = engine::Time::Seconds();
  if (auto* game = UiFactory::FindView<GameView>()) {
    s.Cover = On(game->CoverObj);
    s.Retry = On(game->RetryBtnObj);
    s.AddBallGrey = game->ImgAddBallDisable->Enabled();
  }
  if (DropGame* drop = DropGame::Instance) {
    s.Enable = drop->GameEnable;
    s.Level = drop->LevelID();
    s.Aiming = drop->DropState == EDropState::Shot;
    s.Remain = drop->RemainBallCount();
  }
  s.PlayerCoin = Model::Instance().Player().PlayerCoin();
  if (auto* result = UiFactory::FindView<ResultView>()) {
    s.Result = On(&result->GetGameObject());
    s.Win = On(result->WinObj);
    s.Fail = On(result->FailObj);
    s.Multiple = On(result->MultipleBtnObj);
    s.Next = On(result->NextLevelBtnObj);
    for (engine::GameObject* star : result->StarObjs) s.Stars += star->ActiveSelf() ? 1 : 0;
    s.CoinText = result->TxCoinCount->GetText();
    // Every star burst made so far, seen through the camera, against the
    // first mark's rectangle.
    if (UnitManager::Instance && engine::Camera::Main()) {
      std::vector<engine::UILayout::Element> laidOut;
      engine::UILayout::Run(*engine::Scene::Current(), laidOut);
      const engine::Rect mark = result->StarObjs[0]->GetComponent<engine::RectTransform>()->ScreenRect();
      engine::GameObject& units = UnitManager::Instance->GetGameObject();
      for (size_t i = 0; i < units.ChildCount(); ++i) {
        if (units.Child(i).Name() != "StarParticle") continue;
        engine::Vector3 at = engine::Camera::Main()->WorldToScreenPoint(units.Child(i).GetTransform().Position());
        if (mark.Contains({at.x, at.y})) ++s.BurstsOnFirstStar;
      }
    }
  }
  if (auto* toast = UiFactory::FindView<ToastView>()) {
    s.Toast = On(&toast->GetGameObject());
    s.ToastText = toast->Tips->GetText();
  }
  s.NotReadyText = Model::Instance().Language().GetLanguage(30);
  if (auto* levels = UiFactory::FindView<LevelView>()) s.LevelSelect = On(&levels->GetGameObject());
  if (engine::GameObject* splash = engine::Scene::Current()->Find("LoadingSplash")) {
    s.Splash = On(splash);
    s.SplashText = splash->FindChild("TxLoading")->GetComponent<engine::Text>()->GetText();
  }
  if (auto* result = UiFactory::FindView<ResultView>()) {
    s.Ending = On(result->EndingObj);
    s.EndingText = result->TxEnding->GetText();
    s.EndingStars = result->TxEndingStars->GetText();
    s.EndingCoins = result->TxEndingCoins->GetText();
  }
  s.Home = On(UIManager::Instance->UIMainframe);
  if (UnitManager* units = UnitManager::Instance) {
    engine::GameObject& root = units->GetGameObject();
    for (size_t i = 0; i < root.ChildCount(); ++i) {
      if (root.Child(i).Name() == "PinFlash" && root.Child(i).ActiveSelf()) ++s.PinFlashes;
    }
  }
  if (DropGame* drop = DropGame::Instance) {
    if (drop->Trail && drop->Trail->Followed() && drop->Trail->Copies[0]->GetGameObject().ActiveSelf()) ++s.Trails;
  }
  if (auto* store = UiFactory::FindView<StoreView>()) s.StoreCoins = store->TxPlayerCoin->GetText();
  if (auto* game = UiFactory::FindView<GameView>()) {
    for (engine::GameObject* mark : game->StarMeter) s.MeterLit += mark->ActiveSelf() ? 1 : 0;
    s.Pill = game->TxCoin->GetText();
    s.PillHeld = game->CoinCount->Held();
  }
  s.Setting = On(UIManager::Instance->UISet);
  if (UnitManager* units = UnitManager::Instance) {
    s.Curtain = units->TransitionAnimator->ColorMultiplier().a > 0;
    s.CurtainTitle = units->TransitionTitle->GetText();
  }
  if (DropGame::Instance && DropGame::Instance->CurLevel && DropGame::Instance->CurLevel->Target) {
    const TargetBox& target = *DropGame::Instance->CurLevel->Target;
    s.ToGo = On(&target.TxToGo->GetGameObject());
    s.ToGoText = target.TxToGo->GetText();
  }
  if (auto* result = UiFactory::FindView<ResultView>()) s.FailHint = result->TxFailHint->GetText();
  if (auto* box = UiFactory::FindView<MessageBoxView>()) {
    s.Box = On(&box->GetGameObject());
    s.BoxContent = box->TxContent->GetText();
  }
  return s;
}

void RegisterProbes() {
  auto& calls = ScriptRunner::Calls();
  calls["Probe.Snap"] = {false, [](int) { gSnaps.push_back(TakeSnap()); }};
  calls["Probe.VibrationSwitch"] = {
      false, [](int) {
        SetView* view = UiFactory::FindView<SetView>();
        gVibrationSwitch.push_back(view->VibrateCell->GetGameObject().ActiveInHierarchy());
      }};
  calls["Probe.NoVibration"] = {
      false, [](int) { dynamic_cast<engine::HeadlessDevice&>(engine::Services::Device()).SetCanVibrate(false); }};
  calls["Probe.CanInstall"] = {
      false, [](int) { dynamic_cast<engine::HeadlessDevice&>(engine::Services::Device()).SetCanInstall(true); }};
  calls["Probe.Install"] = {
      false, [](int) {
        SetView* view = UiFactory::FindView<SetView>();
        std::vector<engine::UILayout::Element> laidOut;
        engine::UILayout::Run(*engine::Scene::Current(), laidOut);
        engine::GameObject* panel = view->GetGameObject().FindChild("Panel");
        const auto rect = [panel](const char* pName) {
          engine::GameObject* at = pName ? panel->FindChild(pName) : panel;
          return at->GetComponent<engine::RectTransform>()->ScreenRect();
        };
        const engine::Rect box = rect(nullptr), level = rect("BtnLevel"), install = rect("BtnInstall");
        InstallSnap snap;
        snap.Shown = view->InstallObj->ActiveInHierarchy();
        snap.Fits = install.y >= box.y && install.y + install.height <= level.y;
        snap.Installs = dynamic_cast<engine::HeadlessDevice&>(engine::Services::Device()).InstallCount();
        gInstall.push_back(snap);
      }};
  // A tap (press and release in one frame) on the middle of a panel button.
  calls["Probe.Tap"] = {true, [](int nButton) {
                          const char* const names[] = {"BtnAddBall", "BtnStore", "BtnSet", "BtnPlay"};
                          std::vector<engine::UILayout::Element> laidOut;
                          engine::UILayout::Run(*engine::Scene::Current(), laidOut);
                          engine::GameObject* button = engine::Scene::Current()->Find(names[nButton]);
                          engine::Rect r = button->GetComponent<engine::RectTransform>()->ScreenRect();
                          engine::Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
                          engine::Input::PushDown(at);
                          engine::Input::PushUp(at);
                        }};
  // Shows a screen from inside a frame, as a task does, and counts what the
  // frame would draw blank.
  calls["Probe.ShowBlank"] = {true, [](int nType) {
                                UIManager::Instance->ShowBox(static_cast<UIBoxType>(nType));
                                engine::GameObject* screen = nType == 7   ? UIManager::Instance->UIGame
                                                             : nType == 6 ? UIManager::Instance->UIRate
                                                                          : UIManager::Instance->UINewBall;
                                gBlank.push_back(BlankPictures(*screen));
                              }};
  // The level numbers whose button wears the frame of the level being played.
  calls["Probe.Framed"] = {false, [](int) {
                             gFramed.clear();
                             for (LevelBtn* button : UiFactory::FindView<LevelView>()->LevelBtnList) {
                               if (button->GetGameObject().ActiveSelf() && button->ImgCurrent->Enabled())
                                 gFramed.push_back(std::stoi(button->TxLevelID->GetText()));
                             }
                           }};
  calls["Probe.LevelTexts"] = {false, [](int) {
                                 gLevelTexts = {UiFactory::FindView<GameView>()->TxLevel->GetText(),
                                                UiFactory::FindView<ResultView>()->TxLevel->GetText(),
                                                Model::Instance().Language().GetLanguage(32, 1)};
                               }};
  // Pins of the level on the board lying under the drag hint's line.
  calls["Probe.PinsUnderTutorial"] = {
      false, [](int) {
        engine::Scene& scene = *engine::Scene::Current();
        std::vector<engine::UILayout::Element> laidOut;
        engine::UILayout::Run(scene, laidOut);
        engine::GameObject* tutorial = scene.Find("Tutorial");
        const engine::Rect line = tutorial->GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_TRUE(tutorial->GetComponent<engine::Text>()->SingleLine()) << "a second line would leave the rectangle";
        int covered = 0;
        std::vector<engine::GameObject*> stack{&DropGame::Instance->CurLevel.Get()->GetGameObject()};
        while (!stack.empty()) {
          engine::GameObject* object = stack.back();
          stack.pop_back();
          for (size_t i = 0; i < object->ChildCount(); ++i) stack.push_back(&object->Child(i));
          const std::string& name = object->Name();
          if (name != "Pin" && name != "DestroyPin" && name != "ResetPin") continue;
          const engine::Vector3 at = engine::Camera::Main()->WorldToScreenPoint(object->GetTransform().Position());
          const float r = 20;  // a pin's radius in pixels, and a little more
          if (at.x + r > line.x && at.x - r < line.x + line.width && at.y + r > line.y &&
              at.y - r < line.y + line.height)
            ++covered;
        }
        gPinsUnderTutorial.push_back(covered);
        // A wall or slope of points under the line: walked in small steps.
        int walls = 0;
        stack = {&DropGame::Instance->CurLevel.Get()->GetGameObject()};
        while (!stack.empty()) {
          engine::GameObject* object = stack.back();
          stack.pop_back();
          for (size_t i = 0; i < object->ChildCount(); ++i) stack.push_back(&object->Child(i));
          std::vector<engine::Vector2> points;
          if (auto* polygon = object->GetComponent<engine::PolygonCollider>()) {
            points = polygon->Points();
            points.push_back(points.front());
          } else if (auto* edge = object->GetComponent<engine::EdgeCollider>()) {
            points = edge->Points();
          }
          bool under = false;
          for (size_t i = 1; i < points.size() && !under; ++i) {
            for (float t = 0; t <= 1 && !under; t += 0.01f) {
              const engine::Vector2 p = points[i - 1] + (points[i] - points[i - 1]) * t;
              const engine::Vector3 at =
                  engine::Camera::Main()->WorldToScreenPoint(object->GetTransform().TransformPoint({p.x, p.y, 0}));
              under = at.x > line.x && at.x < line.x + line.width && at.y > line.y && at.y < line.y + line.height;
            }
          }
          walls += under ? 1 : 0;
        }
        gWallsUnderTutorial.push_back(walls);
      }};
  calls["Probe.Hint"] = {false, [](int) {
                           GameView* view = UiFactory::FindView<GameView>();
                           gHints.push_back(On(&view->Hint->GetGameObject()) ? view->Hint->TxHint->GetText() : "");
                           gMarks.push_back(view->Hint->TxMark->GetText());
                         }};
  calls["Probe.Kinds"] = {
      false, [](int) { gKinds.push_back(PieceHint::KindsOn(DropGame::Instance->CurLevel.Get()->GetGameObject())); }};
  // The video badges of the rewarded buttons shown, and whether each veil is on.
  calls["Probe.Badges"] = {
      false, [](int) {
        std::vector<engine::GameObject*> stack;
        engine::Scene& scene = *engine::Scene::Current();
        for (size_t i = 0; i < scene.RootCount(); ++i) stack.push_back(&scene.Root(i));
        while (!stack.empty()) {
          engine::GameObject* object = stack.back();
          stack.pop_back();
          for (size_t i = 0; i < object->ChildCount(); ++i) stack.push_back(&object->Child(i));
          if (object->Name() != "Video" || !object->Parent() || !On(object)) continue;
          const engine::GameObject* veil = object->Parent()->FindChild("Disable");
          const bool veiled = veil && veil->GetComponent<engine::Image>()->Enabled();
          const bool grey = object->GetComponent<engine::Image>()->Gray();
          gBadges.push_back(object->Parent()->Name() + (veiled ? " veiled " : " clear ") + (grey ? "grey" : "bright"));
        }
      }};
  calls["Probe.Vibrations"] = {
      false, [](int) {
        gVibrations.push_back(dynamic_cast<engine::HeadlessDevice&>(engine::Services::Device()).VibrateCount());
      }};
  calls["Probe.Vibration"] = {true, [](int nOn) { Model::Instance().Game().SetVibrateEnable(nOn != 0); }};
  calls["Probe.Hide"] = {true, [](int nType) { UIManager::Instance->HideBox(static_cast<UIBoxType>(nType)); }};
  // The level select's button for level n of its first page.
  calls["Probe.PickLevel"] = {true, [](int n) { UiFactory::FindView<LevelView>()->OnBtnLevel_Clicked(n - 1); }};
  calls["Probe.ShowGame"] = {false, [](int) { UIManager::Instance->ShowBox(UIBoxType::Game); }};
  calls["Probe.Fail"] = {false, [](int) { DropGame::Instance->OnGameFail(); }};
  calls["Probe.Toast"] = {true, [](int n) { Model::Instance().MessageBox().ShowToast("toast " + std::to_string(n)); }};
  // A box whose confirm asks for another box, and whose cancel runs "cancel".
  calls["Probe.Box"] = {false, [](int) {
                          Model::Instance().MessageBox().ShowMessageBox(
                              "first", true, MessageBoxModel::Callback([] { gRan.push_back("cancel"); }),
                              MessageBoxModel::Callback([] {
                                gRan.push_back("confirm");
                                Model::Instance().MessageBox().ShowMessageBox(
                                    "second", MessageBoxModel::Callback([] { gRan.push_back("second"); }));
                              }));
                        }};
}

// The first event of a kind in a printed stream (of a screen: its showing).
json EventOf(const std::string& rEvents, const std::string& rEvent, const std::string& rScreen = "") {
  std::istringstream lines(rEvents);
  for (std::string line; std::getline(lines, line);) {
    json e = json::parse(line);
    if (e["event"] != rEvent) continue;
    if (!rScreen.empty() && (e["type"] != rScreen || e["shown"] != true)) continue;
    return e;
  }
  ADD_FAILURE() << "no " << rEvent << " " << rScreen << " in\n" << rEvents;
  return json::object();
}

class ScreenFlowTest : public testing::Test {
 protected:
  void SetUp() override {
    gSnaps.clear();
    gRan.clear();
    gBlank.clear();
    gFramed.clear();
    gVibrationSwitch.clear();
    gInstall.clear();
    RegisterProbes();
  }

  // Runs a script; returns its printed event stream.
  std::string Play(const std::string& rScript) {
    std::ostringstream out, err;
    ScriptRunner runner(out, err, {});
    std::istringstream script(rScript);
    EXPECT_EQ(runner.Run(script, "flow"), 0) << err.str();
    return out.str();
  }

  static std::string LevelWinScript(int nLevel = 1) {
    std::ifstream in(std::string(DROPGAME_SOURCE_DIR) + "/tests/game/levels/scripts/Level" + std::to_string(nLevel) +
                     ".win");
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    return script.substr(0, script.find("state"));  // up to the outcome
  }

  static constexpr const char* kOpening = "start\ncomply 500\nuntil level 5\n";
};

// A device with nothing to vibrate (a desktop browser) shows no switch for it.
TEST_F(ScreenFlowTest, TheSettingsShowTheVibrationSwitchOnlyWhereTheDeviceVibrates) {
  Play(std::string(kOpening) +
       "call GameView.OnBtnSet_Clicked\ncall Probe.VibrationSwitch\ncall SetView.OnBtnClose_Clicked\n"
       "call Probe.NoVibration\ncall GameView.OnBtnSet_Clicked\ncall Probe.VibrationSwitch\n");
  EXPECT_EQ(gVibrationSwitch, (std::vector<bool>{true, false}));
}

// Where the browser offers to install the game, the settings show a button
// for it below the others, in a taller panel; once pressed it is gone.
TEST_F(ScreenFlowTest, TheSettingsOfferTheBrowsersInstallOnlyWhileItIsOffered) {
  Play(std::string(kOpening) +
       "call GameView.OnBtnSet_Clicked\ncall Probe.Install\ncall SetView.OnBtnClose_Clicked\n"
       "call Probe.CanInstall\ncall GameView.OnBtnSet_Clicked\ncall Probe.Install\n"
       "call SetView.OnBtnInstall_Clicked\ncall Probe.Install\ncall SetView.OnBtnClose_Clicked\n"
       "call GameView.OnBtnSet_Clicked\ncall Probe.Install\n");
  ASSERT_EQ(gInstall.size(), 4u);
  EXPECT_FALSE(gInstall[0].Shown);
  EXPECT_EQ(gInstall[1], (InstallSnap{true, true, 0}));
  EXPECT_EQ(gInstall[2].Shown, false);
  EXPECT_EQ(gInstall[2].Installs, 1);
  EXPECT_EQ(gInstall[3].Shown, false);
}

TEST_F(ScreenFlowTest, PanelCoversEachShowingAndRetryOnlyRestartsWhilePlaying) {
  Play(std::string(kOpening) +
       "call Probe.Snap\n"
       "call GameView.OnBtnRetry_Clicked\nwait 0.1\ncall Probe.Snap\n"  // before play: nothing
       "call GameView.OnBtnPlay_Clicked\ncall Probe.Snap\n"
       "aim 0\nwait 0.2\ncall Probe.Snap\n"
       "call GameView.OnBtnRetry_Clicked\nwait 0.1\ncall Probe.Snap\n"
       "call Probe.ShowGame\ncall Probe.ShowGame\ncall Probe.Snap\n");
  ASSERT_EQ(gSnaps.size(), 6u);
  const int budget = gSnaps[0].Remain;
  EXPECT_TRUE(gSnaps[0].Cover);
  EXPECT_FALSE(gSnaps[0].Retry);
  EXPECT_FALSE(gSnaps[0].Enable);
  EXPECT_TRUE(gSnaps[1].Cover);
  EXPECT_FALSE(gSnaps[1].Enable);
  EXPECT_EQ(gSnaps[1].Remain, budget);

  EXPECT_FALSE(gSnaps[2].Cover);
  EXPECT_TRUE(gSnaps[2].Retry);
  EXPECT_TRUE(gSnaps[2].Enable);
  EXPECT_EQ(gSnaps[3].Remain, budget - 1);  // one ball shot
  EXPECT_EQ(gSnaps[4].Remain, budget);      // restarted, straight back to play
  EXPECT_TRUE(gSnaps[4].Enable);
  EXPECT_FALSE(gSnaps[4].Cover);

  // Shown again (as closing the settings or the store does): covered, and
  // the board keeps the state the controller gave it.
  EXPECT_TRUE(gSnaps[5].Cover);
  EXPECT_FALSE(gSnaps[5].Retry);
  EXPECT_TRUE(gSnaps[5].Enable);
}

TEST_F(ScreenFlowTest, ATapOnAPanelButtonIsNoShotAndTheStoreOrSettingsPauseTheBoard) {
  Play(std::string(kOpening) +
       "call GameView.OnBtnPlay_Clicked\ncall Probe.Snap\n"
       // Add ball, no video: a toast. The tap ends within its frame; a later
       // release must not find an aim to end.
       "call Probe.Tap 0\nwait 0.5\nrelease\nwait 0.5\ncall Probe.Snap\n"
       "call Probe.Tap 1\nwait 0.5\ncall Probe.Snap\n"                              // the store
       "call Probe.Hide 2\ncall Probe.ShowGame\ncall GameView.OnBtnPlay_Clicked\n"  // the store closed
       "call Probe.Tap 2\nwait 0.5\ncall Probe.Snap\n"                              // the settings
       // A box over the live board: a press on its veil is no aim.
       "call Probe.Hide 1\ncall Probe.ShowGame\ncall GameView.OnBtnPlay_Clicked\ncall Probe.Box\n"
       "press 540 300\nwait 0.2\nrelease\nwait 0.5\ncall Probe.Snap\n");
  ASSERT_EQ(gSnaps.size(), 5u);
  EXPECT_TRUE(gSnaps[4].Box);
  EXPECT_TRUE(gSnaps[4].Enable);
  EXPECT_EQ(gSnaps[4].Remain, gSnaps[0].Remain);
  const int budget = gSnaps[0].Remain;
  EXPECT_TRUE(gSnaps[1].Toast);
  EXPECT_EQ(gSnaps[1].Remain, budget);  // no ball went
  EXPECT_TRUE(gSnaps[1].Enable);
  for (size_t i = 2; i < 4; ++i) {
    SCOPED_TRACE("snapshot " + std::to_string(i));
    EXPECT_EQ(gSnaps[i].Remain, budget);
    EXPECT_FALSE(gSnaps[i].Enable);
  }
}

TEST_F(ScreenFlowTest, AQuickTapOnPlayStartsTheBoardWithoutArmingAShot) {
  // The tap's click takes the cover (and the button) away within the frame;
  // the press must not then be read as an aim that the next release fires.
  Play(std::string(kOpening) +
       "call MainframeView.OnBtnPlay_Clicked\ncall Probe.Snap\ncall Probe.Tap 3\nwait 0.5\ncall Probe.Snap\n" +
       "release 300 700\nwait 0.5\ncall Probe.Snap\n");
  ASSERT_EQ(gSnaps.size(), 3u);
  EXPECT_FALSE(gSnaps[1].Cover);
  EXPECT_TRUE(gSnaps[1].Enable);
  EXPECT_FALSE(gSnaps[1].Aiming);
  EXPECT_EQ(gSnaps[2].Remain, gSnaps[0].Remain);  // no ball went
}

TEST_F(ScreenFlowTest, ScreensShownForTheFirstTimeDrawTheirPicturesInThatFrame) {
  // Never shown before: the in-game panel, the new-skin offer, the rating prompt.
  Play("start\ncomply 500\ncall Probe.ShowBlank 7\ncall Probe.ShowBlank 10\ncall Probe.ShowBlank 6\n");
  EXPECT_EQ(gBlank, (std::vector<int>{0, 0, 0}));
}

TEST_F(ScreenFlowTest, AVideoBadgeGreysWithItsButton) {
  gBadges.clear();
  Play(std::string(kOpening) +
       "call Probe.ShowGame\ncall Probe.Fail\nwait 0.1\ncall Probe.Badges\n"
       "call Ads.Load 1\nwait 0.1\ncall Probe.Badges\n");
  ASSERT_FALSE(gBadges.empty());
  size_t veiled = 0;
  for (const std::string& badge : gBadges) {
    SCOPED_TRACE(badge);
    const bool isVeiled = badge.find(" veiled ") != std::string::npos;
    veiled += isVeiled ? 1 : 0;
    EXPECT_EQ(badge.find(isVeiled ? " bright" : " grey"), std::string::npos);
  }
  EXPECT_GT(veiled, 0u);
  EXPECT_LT(veiled, gBadges.size());
}

TEST_F(ScreenFlowTest, TheVibrationSwitchGivesHitsAndTheWinAFeel) {
  // Level 1's target wants two balls; the win comes after them, and the pins
  // the balls touch on the way tick too.
  for (int on : {1, 0}) {
    SCOPED_TRACE(on ? "switched on" : "switched off");
    gVibrations.clear();
    std::string script = LevelWinScript();
    script.insert(script.find("call DropGame.StartGame"),
                  "call Probe.Vibration " + std::to_string(on) + "\ncall Probe.Vibrations\n");
    Play(script + "wait 2.5\ncall Probe.Vibrations\n");
    ASSERT_EQ(gVibrations.size(), 2u);
    if (on) {
      EXPECT_GE(gVibrations[1] - gVibrations[0], 3);
    } else {
      EXPECT_EQ(gVibrations[1] - gVibrations[0], 0);
    }
  }
}

TEST_F(ScreenFlowTest, AfterARetryFromTheResultTheLevelSelectFramesTheLevelBeingPlayed) {
  // The win stores level 2 as the current level; the retry plays level 1.
  Play(LevelWinScript() + "wait 6\ncall ResultView.OnRetry_Clicked\nwait 2.5\n" +
       "call GameView.OnBtnSet_Clicked\ncall SetView.OnBtnLevel_Clicked\ncall Probe.Framed\n");
  EXPECT_EQ(gFramed, (std::vector<int>{1}));
}

TEST_F(ScreenFlowTest, ThePanelAndTheResultNameTheLevelAlikeInEveryLanguage) {
  for (const char* language : {"en", "de", "ja", "fr", "zh-CN", "zh-TW", "pt-BR", "es", "ko"}) {
    SCOPED_TRACE(language);
    gLevelTexts.clear();
    Play(std::string("lang ") + language + "\n" + LevelWinScript() + "wait 3\ncall Probe.LevelTexts\n");
    ASSERT_EQ(gLevelTexts.size(), 3u);
    EXPECT_EQ(gLevelTexts[0], gLevelTexts[2]);  // the table's "Level {0}"
    EXPECT_EQ(gLevelTexts[1], gLevelTexts[2]);
    EXPECT_NE(gLevelTexts[2].find('1'), std::string::npos);
  }
}

TEST_F(ScreenFlowTest, TheDragHintCoversNoPinNorWallOnAnyLevel) {
  gPinsUnderTutorial.clear();
  gWallsUnderTutorial.clear();
  std::string script = "lang de\nstart\ncomply 500\n";
  for (int level = 1; level <= 40; ++level) {
    script += "call DropGame.OnLevel_Clicked " + std::to_string(level) + "\nwait 2.5\ncall Probe.PinsUnderTutorial\n";
  }
  Play(script);
  for (size_t i = 0; i < gPinsUnderTutorial.size(); ++i) EXPECT_EQ(gPinsUnderTutorial[i], 0) << "level " << i + 1;
  EXPECT_EQ(gPinsUnderTutorial.size(), 40u);
  // German's long line across level 33's nook roof once read as part of the board.
  for (size_t i = 0; i < gWallsUnderTutorial.size(); ++i) EXPECT_EQ(gWallsUnderTutorial[i], 0) << "level " << i + 1;
}

TEST_F(ScreenFlowTest, EachKindOfPieceIsIntroducedOnceTheFirstTimeItIsOnTheBoard) {
  gHints.clear();
  gMarks.clear();
  // Start-up's home screen holds the card back until its play is pressed.
  Play(std::string(kOpening) +
       "call Probe.Hint\ncall MainframeView.OnBtnPlay_Clicked\ncall Probe.Hint\n" +            // level 1: stars
       "call GameView.OnBtnSet_Clicked\ncall SetView.OnBtnClose_Clicked\ncall Probe.Hint\n" +  // back from a menu
       "call DropGame.OnLevel_Clicked 3\nwait 2.5\ncall Probe.Hint\n" +                        // a destroy pin
       "call DropGame.OnLevel_Clicked 1\nwait 2.5\ncall Probe.Hint\n" +                        // nothing new
       "call DropGame.OnLevel_Clicked 6\nwait 2.5\ncall Probe.Hint\n" +  // destroy pins again, and a reset pin
       "call GameView.OnBtnPlay_Clicked\ncall Probe.Hint\n" +            // play takes the card away
       "call DropGame.OnLevel_Clicked 5\nwait 2.5\ncall Probe.Hint\n" +  // a stopper
       "call DropGame.OnLevel_Clicked 7\nwait 2.5\ncall Probe.Hint\n");  // a multiplier, marked as on the board
  ASSERT_EQ(gHints.size(), 9u);
  const char* const expected[] = {"",           "Stars:", "",         "Cracked pin:",   "",
                                  "Arrow pin:", "",       "Stopper:", "Multiplier box:"};
  for (size_t i = 0; i < gHints.size(); ++i) {
    EXPECT_EQ(gHints[i].substr(0, std::string(expected[i]).size()), expected[i]) << "probe " << i;
    EXPECT_EQ(gHints[i].empty(), std::string(expected[i]).empty()) << "probe " << i;
  }
  // A multiplier's picture alone is a plain box: the card writes on it as the board does.
  EXPECT_EQ(gMarks[8], "x2");
  EXPECT_EQ(gMarks[7], "");
}

TEST_F(ScreenFlowTest, AMenuOpenedFromTheHomeScreenGivesTheHeldCardBack) {
  // Level 1's card waits behind the home screen; leaving it by a menu must
  // not lose the card, or the stars are never introduced.
  for (const char* menu : {"MainframeView.OnBtnSet_Clicked\ncall SetView.OnBtnClose_Clicked",
                           "MainframeView.OnBtnStore_Clicked\ncall StoreView.OnBtnClose_Clicked",
                           "MainframeView.OnBtnLevel_Clicked\ncall LevelView.OnBtnClose_Clicked"}) {
    gHints.clear();
    Play(std::string(kOpening) + "call " + menu + "\ncall Probe.Hint\n");
    ASSERT_EQ(gHints.size(), 1u) << menu;
    EXPECT_EQ(gHints[0].substr(0, 6), "Stars:") << menu;
  }
}

// How often a screen was shown in a run's events.
int TimesShown(const std::string& rEvents, const std::string& rType) {
  const std::string shown = "\"type\":\"" + rType + "\",\"shown\":true";
  int n = 0;
  for (size_t at = rEvents.find(shown); at != std::string::npos; at = rEvents.find(shown, at + 1)) ++n;
  return n;
}

TEST_F(ScreenFlowTest, TheRatingPromptComesOnceAfterAThreeStarWinPastTheFirstLevels) {
  // Level 1, three stars: too early to ask.
  EXPECT_EQ(TimesShown(Play(LevelWinScript() + "wait 8\n"), "Rate"), 0);

  // Level 5, three stars: asked once the reveal is over; closed, the same
  // win on the next launch does not ask again.
  std::ifstream in(std::string(DROPGAME_SOURCE_DIR) + "/tests/game/levels/scripts/Level5.win");
  std::stringstream text;
  text << in.rdbuf();
  const std::string win = text.str().substr(0, text.str().find("state"));
  // A folder of its own: the plain and the sanitizer suites run side by side.
  const std::string folder = engine::Paths::TempFolder("rate-prompt-");
  const std::string store = folder + "/store.db";
  const std::string launch = "store " + store + "\n";
  EXPECT_EQ(TimesShown(Play(launch + win + "wait 8\ncall RateView.OnBtnClose_Clicked\n"), "Rate"), 1);
  EXPECT_EQ(TimesShown(Play(launch + win + "wait 8\n"), "Rate"), 0);
  std::filesystem::remove_all(folder);
}

TEST_F(ScreenFlowTest, LeavingALevelUnderWayForAnotherAsksFirst) {
  Play(std::string(kOpening) + "call GameView.OnBtnPlay_Clicked\naim 0\nwait 0.3\n" +
       "call GameView.OnBtnSet_Clicked\ncall SetView.OnBtnLevel_Clicked\ncall Probe.PickLevel 2\ncall Probe.Snap\n" +
       "call MessageBoxView.OnBtnCancel_Clicked\ncall Probe.Snap\n" +  // no: back to the grid, same level
       "call Probe.PickLevel 2\ncall MessageBoxView.OnBtnConfirm_Clicked\nwait 2.5\ncall Probe.Snap\n");
  ASSERT_EQ(gSnaps.size(), 3u);
  EXPECT_TRUE(gSnaps[0].Box);
  EXPECT_EQ(gSnaps[0].BoxContent, "Leave this level and play level 2?");
  EXPECT_FALSE(gSnaps[1].Box);
  EXPECT_TRUE(gSnaps[1].LevelSelect);
  EXPECT_EQ(gSnaps[1].Level, 1);
  EXPECT_EQ(gSnaps[2].Level, 2);
}

TEST_F(ScreenFlowTest, PinsOfTwoKindsAreAKindOfTheirOwn) {
  gKinds.clear();
  Play(std::string(kOpening) + "call DropGame.OnLevel_Clicked 33\nwait 2.5\ncall Probe.Kinds\n" +
       "call DropGame.OnLevel_Clicked 39\nwait 2.5\ncall Probe.Kinds\n");
  ASSERT_EQ(gKinds.size(), 2u);
  using K = PieceHint::Kind;
  auto has = [](const std::vector<K>& rKinds, K eKind) {
    return std::find(rKinds.begin(), rKinds.end(), eKind) != rKinds.end();
  };
  EXPECT_TRUE(has(gKinds[0], K::ResetSpeedUpPin));    // level 33
  EXPECT_TRUE(has(gKinds[0], K::ResetPin));           // and plain reset pins beside it
  EXPECT_TRUE(has(gKinds[1], K::DestroySpeedUpPin));  // level 39
  EXPECT_FALSE(has(gKinds[1], K::ResetSpeedUpPin));
}

TEST_F(ScreenFlowTest, BackFromAMenuPlayThatHadBegunResumesWithoutTheCover) {
  Play(std::string(kOpening) +
       "call GameView.OnBtnPlay_Clicked\naim 0\nwait 0.2\n"  // a ball on its way down
       "call GameView.OnBtnSet_Clicked\ncall Probe.Snap\nwait 0.5\ncall SetView.OnBtnClose_Clicked\ncall Probe.Snap\n"
       "call GameView.OnBtnStore_Clicked\ncall StoreView.OnBtnClose_Clicked\ncall Probe.Snap\n"
       "call GameView.OnBtnSet_Clicked\ncall SetView.OnBtnLevel_Clicked\ncall LevelView.OnBtnClose_Clicked\n"
       "call Probe.Snap\nwait 8\naim 0\nwait 0.2\ncall Probe.Snap\n"
       // Opened before play began, a menu gives the cover back.
       "call DropGame.RestartLevel\nwait 0.1\ncall Probe.ShowGame\ncall GameView.OnBtnSet_Clicked\n"
       "call SetView.OnBtnClose_Clicked\ncall Probe.Snap\n");
  ASSERT_EQ(gSnaps.size(), 6u);
  EXPECT_FALSE(gSnaps[0].Enable) << "a press on the menu is no aim";
  for (size_t i : {1u, 2u, 3u}) {
    SCOPED_TRACE("snapshot " + std::to_string(i));
    EXPECT_FALSE(gSnaps[i].Cover);
    EXPECT_TRUE(gSnaps[i].Retry);
    EXPECT_TRUE(gSnaps[i].Enable);
  }
  // The ball that was falling went on meanwhile; the next one shoots.
  EXPECT_EQ(gSnaps[4].Remain, gSnaps[1].Remain - 1);
  EXPECT_TRUE(gSnaps[5].Cover);
  EXPECT_FALSE(gSnaps[5].Enable);
}

TEST_F(ScreenFlowTest, PickingTheLevelBeingPlayedRestartsItWithThePanelBack) {
  Play(std::string(kOpening) +
       "call GameView.OnBtnPlay_Clicked\naim 0\nwait 0.2\n"
       "call GameView.OnBtnSet_Clicked\ncall SetView.OnBtnLevel_Clicked\ncall Probe.PickLevel 1\nwait 0.2\n"
       "call Probe.Snap\n");
  ASSERT_EQ(gSnaps.size(), 1u);
  EXPECT_TRUE(gSnaps[0].Cover);  // the panel is back, as after a load
  EXPECT_TRUE(gSnaps[0].Enable);
  EXPECT_EQ(gSnaps[0].Remain, 3);  // level 1's whole budget again
}

TEST_F(ScreenFlowTest, AddBallWithoutAVideoOnlyToastsAndWithOneAddsABallAndStartsPlay) {
  const std::string events = Play(std::string(kOpening) +
                                  "call Probe.Snap\n"
                                  "call GameView.OnBtnAddBall_Clicked\nwait 0.1\ncall Probe.Snap\n"
                                  "call Ads.Auto 1\nwait 0.5\ncall Probe.Snap\n"
                                  "call GameView.OnBtnAddBall_Clicked\nwait 0.2\ncall Probe.Snap\n");
  ASSERT_EQ(gSnaps.size(), 4u);
  const int budget = gSnaps[0].Remain;
  EXPECT_TRUE(gSnaps[0].AddBallGrey);
  EXPECT_TRUE(gSnaps[1].Toast);
  EXPECT_EQ(gSnaps[1].ToastText, gSnaps[1].NotReadyText);
  EXPECT_FALSE(gSnaps[1].NotReadyText.empty());
  EXPECT_EQ(gSnaps[1].Remain, budget);
  EXPECT_TRUE(gSnaps[1].Cover);

  EXPECT_FALSE(gSnaps[2].AddBallGrey);  // a video loaded: the grey veil goes
  // The reward arrived with the cover up: one more ball, and play is on.
  EXPECT_EQ(gSnaps[3].Remain, budget + 1);
  EXPECT_FALSE(gSnaps[3].Cover);
  EXPECT_TRUE(gSnaps[3].Retry);
  EXPECT_TRUE(gSnaps[3].Enable);
}

// The front door: "Loading..." from the first frame drawn (no blank screen
// while the compliance answer and the first level come), gone once the
// first level is on the board.
// Start-up ends on the home screen, in front of the first board under its
// panel. Its play hands over to the panel: straight to the board, or first
// the card of a new kind of piece; its menus open over the board.
TEST_F(ScreenFlowTest, StartUpReachesTheHomeScreenInFrontOfTheBoard) {
  const std::string folder = engine::Paths::TempFolder("flow-home-");
  const std::string store = "store " + folder + "/store.db\n";
  Play(store + kOpening + "call Probe.Snap\ncall MainframeView.OnBtnPlay_Clicked\ncall Probe.Snap\n" +
       "call GameView.OnBtnPlay_Clicked\ncall Probe.Snap\n");
  // Level 1's card has been read: the next launch's play starts the board.
  Play(store + kOpening + "call MainframeView.OnBtnPlay_Clicked\ncall Probe.Snap\n");
  Play(std::string(kOpening) + "call MainframeView.OnBtnSet_Clicked\ncall Probe.Snap\n");
  Play(std::string(kOpening) + "call DropGame.StartGame\ncall Probe.Snap\n");
  std::filesystem::remove_all(folder);
  ASSERT_EQ(gSnaps.size(), 6u);
  EXPECT_TRUE(gSnaps[0].Home);
  EXPECT_TRUE(gSnaps[0].Cover) << "the panel waits under it";
  EXPECT_FALSE(gSnaps[0].Enable);
  EXPECT_FALSE(gSnaps[1].Home);
  EXPECT_TRUE(gSnaps[1].Cover) << "the card of the stars first";
  EXPECT_FALSE(gSnaps[1].Enable);
  EXPECT_TRUE(gSnaps[2].Enable);
  EXPECT_FALSE(gSnaps[3].Home);
  EXPECT_FALSE(gSnaps[3].Cover);
  EXPECT_TRUE(gSnaps[3].Enable);
  EXPECT_FALSE(gSnaps[4].Home);
  EXPECT_TRUE(gSnaps[4].Setting);
  EXPECT_FALSE(gSnaps[4].Enable);
  EXPECT_FALSE(gSnaps[5].Home) << "a board started any other way takes the home screen down";
  EXPECT_TRUE(gSnaps[5].Enable);
}

TEST_F(ScreenFlowTest, TheSplashSaysLoadingFromTheFirstFrameUntilTheFirstLevelIsIn) {
  Play(
      "lang de\nstart\ncall Probe.Snap\ncomply 500\nwait 0.1\ncall Probe.Snap\nuntil level 5\nwait 1.5\ncall "
      "Probe.Snap\n");
  ASSERT_EQ(gSnaps.size(), 3u);
  EXPECT_TRUE(gSnaps[0].Splash);
  EXPECT_EQ(gSnaps[0].SplashText, "Wird geladen...");
  EXPECT_TRUE(gSnaps[1].Splash) << "up while the first level loads";
  EXPECT_FALSE(gSnaps[2].Splash);
}

// Winning the last level is marked as the end of the game; the next level
// is still the first.
TEST_F(ScreenFlowTest, WinningTheLastLevelShowsTheEndingAndPlaysAgainFromTheFirst) {
  for (int level : {39, 40}) {
    SCOPED_TRACE("level " + std::to_string(level));
    gSnaps.clear();
    const std::string events =
        Play(LevelWinScript(level) + "until screen 5\nwait 1.5\ncall Probe.Snap\n" +
             (level == 40 ? "call ResultView.OnBtnPlayAgain_Clicked\n" : "call ResultView.OnBtnNextLevel_Clicked\n") +
             "until level 5\nstate\n");
    ASSERT_EQ(gSnaps.size(), 1u);
    EXPECT_EQ(gSnaps[0].Win, level != 40);
    EXPECT_EQ(gSnaps[0].Ending, level == 40);
    if (level == 40) {
      EXPECT_EQ(gSnaps[0].EndingText, "You beat all 40 levels!");
      // The run played only the last level, with three stars; its coins are the balance.
      EXPECT_EQ(gSnaps[0].EndingStars, "3/120");
      EXPECT_EQ(gSnaps[0].EndingCoins, std::to_string(gSnaps[0].PlayerCoin));
    }
    const std::string next = "\"event\":\"level\",\"id\":" + std::to_string(level == 40 ? 1 : level + 1);
    EXPECT_NE(events.find(next), std::string::npos) << events;
    const std::string state = events.substr(events.rfind("\"event\":\"state\""));
    EXPECT_NE(state.find("\"level\":" + std::to_string(level == 40 ? 1 : level + 1)), std::string::npos) << state;
  }
}

TEST_F(ScreenFlowTest, AddBallInTheWaitAfterAWinGrantsNothing) {
  Play(LevelWinScript() + "call Ads.Auto 1\nwait 0.5\ncall GameView.OnBtnAddBall_Clicked\nwait 0.5\ncall Probe.Snap\n");
  ASSERT_EQ(gSnaps.size(), 1u);
  EXPECT_EQ(gSnaps[0].Remain, 0);
  EXPECT_FALSE(gSnaps[0].Enable);
  EXPECT_EQ(gSnaps[0].ToastText, "This level is already won!") << "refused with a word";
}

TEST_F(ScreenFlowTest, TheMenusWaitForAWonLevelsResult) {
  // In the two seconds between the last ball and the result screen, the
  // panel's settings and store buttons would open a menu over the result.
  const std::string events = Play(LevelWinScript() +
                                  "wait 0.5\ncall GameView.OnBtnSet_Clicked\n"
                                  "call GameView.OnBtnStore_Clicked\nwait 2\n");
  EXPECT_NE(events.find("\"event\":\"toast\",\"text\":\"One moment, please!\""), std::string::npos) << events;
  EXPECT_NE(events.find("\"type\":\"Result\",\"shown\":true"), std::string::npos) << events;
  EXPECT_EQ(events.find("\"type\":\"Setting\",\"shown\":true"), std::string::npos) << events;
  EXPECT_EQ(events.find("\"type\":\"Store\",\"shown\":true"), std::string::npos) << events;
  EXPECT_EQ(events.find("\"type\":\"Game\",\"shown\":false"), std::string::npos) << "the panel stays under the result";
}

TEST_F(ScreenFlowTest, ALevelEndingUnderAMenuClosesItSoTheResultIsSeen) {
  // The last ball still falls while the player opens a menu; the level ends
  // under it.
  const struct {
    const char* Name;
    const char* Open;
  } cases[] = {
      {"store", "call GameView.OnBtnStore_Clicked\n"},
      {"settings", "call GameView.OnBtnSet_Clicked\n"},
      {"level select", "call GameView.OnBtnSet_Clicked\ncall SetView.OnBtnLevel_Clicked\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    gSnaps.clear();
    const std::string events = Play(std::string(kOpening) + "call GameView.OnBtnPlay_Clicked\n" + c.Open +
                                    "call Probe.Fail\nwait 1.1\ncall Probe.Snap\n"
                                    "call ResultView.OnRetry_Clicked\nwait 0.1\ncall Probe.Snap\n");
    ASSERT_EQ(gSnaps.size(), 2u);
    EXPECT_FALSE(gSnaps[0].Cover) << "the panel as it was when the menu opened";
    EXPECT_TRUE(gSnaps[0].Retry);
    EXPECT_TRUE(gSnaps[1].Enable);  // the retry plays at once
    EXPECT_FALSE(gSnaps[1].Cover);
    ASSERT_NE(events.find("\"type\":\"Result\",\"shown\":true"), std::string::npos) << events;
    // Each screen's last report: the menus hidden again, the panel back
    // under the result.
    auto lastReport = [&](const char* pType) {
      const std::string shown = std::string("\"type\":\"") + pType + "\",\"shown\":";
      const size_t last = events.rfind(shown);
      return last == std::string::npos ? std::string("none") : events.substr(last + shown.size(), 4);
    };
    for (const char* menu : {"Store", "Setting", "Level"})
      EXPECT_NE(lastReport(menu), "true") << menu << "\n" << events;
    EXPECT_EQ(lastReport("Game"), "true") << events;
  }
}

TEST_F(ScreenFlowTest, ALevelEndingUnderTheQuestionAboutLeavingItWithdrawsTheQuestion) {
  // The last ball still falls while the player picks another level; the
  // level is won under the "leave this level?" box.
  std::string script = LevelWinScript();
  script = script.substr(0, script.rfind("until outcome"));
  script +=
      "wait 0.2\ncall GameView.OnBtnSet_Clicked\ncall SetView.OnBtnLevel_Clicked\ncall Probe.PickLevel 3\n"
      "call Probe.Snap\nuntil outcome 15\nwait 2.5\ncall Probe.Snap\n"
      "call ResultView.OnBtnNextLevel_Clicked\nwait 2.5\ncall Probe.Snap\n";
  Play(script);
  ASSERT_EQ(gSnaps.size(), 3u);
  EXPECT_TRUE(gSnaps[0].Box) << "asked while the ball was in flight";
  EXPECT_TRUE(gSnaps[1].Result);
  EXPECT_TRUE(gSnaps[1].Win);
  EXPECT_FALSE(gSnaps[1].Box) << "nothing is left to ask: its answer would load a level under the result";
  EXPECT_FALSE(gSnaps[1].LevelSelect);
  EXPECT_FALSE(gSnaps[2].Result);
  EXPECT_EQ(gSnaps[2].Level, 2) << "next after the level won";
}

TEST_F(ScreenFlowTest, ALevelLoadedWhileAResultIsUpTakesTheResultAway) {
  Play(LevelWinScript() + "wait 2.5\ncall Probe.Snap\ncall DropGame.OnLevel_Clicked 3\nwait 2.5\ncall Probe.Snap\n");
  ASSERT_EQ(gSnaps.size(), 2u);
  EXPECT_TRUE(gSnaps[0].Result);
  EXPECT_FALSE(gSnaps[1].Result);
  EXPECT_EQ(gSnaps[1].Level, 3);
}

TEST_F(ScreenFlowTest, AddBallWhileTheNextLevelLoadsPlaysNoVideo) {
  // After "next level" the panel shows over the loading board; a ball
  // granted then would be counted over by the new level's budget.
  const std::string won = LevelWinScript() +
                          "wait 7\ncall Ads.Auto 1\nwait 0.5\n"
                          "call ResultView.OnBtnNextLevel_Clicked\nwait 0.1\n";
  const std::string events = Play(won + "call GameView.OnBtnAddBall_Clicked\nuntil level 5\ncall Probe.Snap\n");
  Play(won + "until level 5\ncall Probe.Snap\n");
  ASSERT_EQ(gSnaps.size(), 2u);
  EXPECT_EQ(events.find("show video"), std::string::npos) << events;
  EXPECT_NE(events.find("One moment, please!"), std::string::npos) << events;
  EXPECT_EQ(gSnaps[0].Remain, gSnaps[1].Remain);
  EXPECT_FALSE(gSnaps[0].Enable) << "the board stays off under the cover";
}

TEST_F(ScreenFlowTest, AWinRevealsStarsOnTimeCreditsOnceAndTriplesOnce) {
  // Level 1's script wins with three stars and 11 coins. Times in frames
  // after the result screen opens: a star every kStarSeconds, then the
  // multiplier and the next-level button together, a beat after the last.
  const int star = engine::Time::FramesFor(ResultView::kStarSeconds);
  const int buttons = 3 * star + engine::Time::FramesFor(ResultView::kNextLevelSeconds);
  auto wait = [](int nFrames) { return "wait " + std::to_string(nFrames / 60.0) + "\n"; };
  Play(LevelWinScript() + "until screen 5\n" + wait(1) + "call Probe.Snap\n"  // the first star
       + wait(star) + "call Probe.Snap\n"                                     // two
       + wait(star) + "call Probe.Snap\n"                                     // three, the buttons still hidden
       + wait(buttons - 2 * star - 2) + "call Probe.Snap\n"                   // a frame before the buttons
       + wait(2) + "call Probe.Snap\n"                                        // both
       +
       "call Ads.Auto 1\nwait 0.5\n"
       "call ResultView.OnBtnMultiple_Clicked\nwait 0.5\ncall Probe.Snap\n");
  ASSERT_EQ(gSnaps.size(), 6u);
  const int stars[] = {1, 2, 3, 3, 3};
  const bool buttonsOn[] = {false, false, false, false, true};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE("snapshot " + std::to_string(i));
    EXPECT_TRUE(gSnaps[i].Win);
    EXPECT_FALSE(gSnaps[i].Fail);
    EXPECT_EQ(gSnaps[i].Stars, stars[i]);
    EXPECT_EQ(gSnaps[i].Multiple, buttonsOn[i]);
    EXPECT_EQ(gSnaps[i].Next, buttonsOn[i]);
    EXPECT_EQ(gSnaps[i].CoinText, "+ 11");
    EXPECT_EQ(gSnaps[i].PlayerCoin, 11);
  }
  EXPECT_EQ(gSnaps[0].BurstsOnFirstStar, 0);  // the first burst comes a star's time in
  EXPECT_EQ(gSnaps[1].BurstsOnFirstStar, 1);  // ... over its star
  EXPECT_EQ(gSnaps[5].CoinText, "+ 33");
  EXPECT_EQ(gSnaps[5].PlayerCoin, 33);
  EXPECT_FALSE(gSnaps[5].Multiple);
}

// The pace a won level keeps, in frames: the result within a second of the
// last ball, the next level pressable within a second and a half of the
// result with the offer beside it, and the next board within 0.6 s of the
// press, its panel up and the curtain gone.
TEST_F(ScreenFlowTest, AWonLevelMovesOnQuickly) {
  const std::string events = Play(LevelWinScript() + "until screen 5\nwait 1.5\ncall Probe.Snap\n" +
                                  "call ResultView.OnBtnNextLevel_Clicked\nwait 0.6\ncall Probe.Snap\n");
  ASSERT_EQ(gSnaps.size(), 2u);
  EXPECT_TRUE(gSnaps[0].Next);
  EXPECT_TRUE(gSnaps[0].Multiple);
  EXPECT_EQ(gSnaps[1].Level, 2);
  EXPECT_FALSE(gSnaps[1].Result);
  EXPECT_TRUE(gSnaps[1].Cover) << "the new board's panel is up";
  EXPECT_FALSE(gSnaps[1].Curtain) << "and the curtain has opened on it";
  EXPECT_NE(gSnaps[1].CurtainTitle.find("2"), std::string::npos) << gSnaps[1].CurtainTitle;
  const json outcome = EventOf(events, "outcome"), result = EventOf(events, "screen", "Result");
  EXPECT_LE(result["t"].get<double>() - outcome["t"].get<double>(), 1.0);
}

// What a shot feels like: the shot ball trails, a pin it touches lights up
// for a few frames, the meter under the level's name lights a star per star
// touched, and the device ticks on the hits and the win (while vibration is
// on) at most every few frames.
TEST_F(ScreenFlowTest, AShotTrailsLightsThePinsItTouchesAndFillsTheStarMeter) {
  const std::string flash = std::to_string((PinFlash::kFrames - 1) / 60.0);
  const std::string events = Play(std::string(kOpening) + "call MainframeView.OnBtnPlay_Clicked\n" +
                                  "call GameView.OnBtnPlay_Clicked\naim 0\ncall Probe.Snap\n"
                                  "until sound 3\ncall Probe.Snap\nwait " +
                                  flash + "\ncall Probe.Snap\n");
  ASSERT_EQ(gSnaps.size(), 3u);
  EXPECT_EQ(gSnaps[0].Trails, 1);
  EXPECT_NE(events.find("\"name\":\"Collide\""), std::string::npos) << "the sound waited for is the touch";
  EXPECT_EQ(gSnaps[1].PinFlashes, 1);
  EXPECT_EQ(gSnaps[2].PinFlashes, 0) << "lit for about 80 ms";

  gSnaps.clear();
  const std::string won =
      Play(LevelWinScript() + "call Probe.Snap\ncall DropGame.RestartLevel\nwait 0.1\ncall Probe.Snap\n");
  ASSERT_EQ(gSnaps.size(), 2u);
  EXPECT_EQ(gSnaps[0].MeterLit, 3);
  EXPECT_EQ(gSnaps[0].Trails, 0) << "a released ball leaves no trail";
  EXPECT_EQ(gSnaps[1].MeterLit, 0) << "a new attempt starts with none";

  auto buzzes = [](const std::string& rEvents) {
    int n = 0;
    for (size_t at = rEvents.find("\"text\":\"Vibrate\""); at != std::string::npos;
         at = rEvents.find("\"text\":\"Vibrate\"", at + 1))
      ++n;
    return n;
  };
  int collides = 0;
  for (size_t at = won.find("\"name\":\"Collide\""); at != std::string::npos;
       at = won.find("\"name\":\"Collide\"", at + 1))
    ++collides;
  const int buzzed = buzzes(won);
  EXPECT_GE(buzzed, 2);
  EXPECT_LE(buzzed, collides + 1) << "never more than one a hit, and the win";
  const std::string script = LevelWinScript();
  const std::string quiet =
      Play(script.substr(0, script.find("call DropGame.StartGame")) + "call SetView.OnBtnMuteVibrate_Clicked\n" +
           script.substr(script.find("call DropGame.StartGame")));
  EXPECT_EQ(buzzes(quiet), 0) << "the Vibration switch off";
}

// A win's coins fly from the result to the panel's pill, which holds its
// number until they land and then counts up to the balance.
TEST_F(ScreenFlowTest, AWinsCoinsFlyToThePillWhichCountsThemUp) {
  const int landed = CoinFlight::kFlightFrames + CoinCountUp::kCountFrames + 2;
  Play(LevelWinScript() + "call Probe.Snap\nuntil screen 5\nwait 0.1\ncall Probe.Snap\nwait " +
       std::to_string(landed / 60.0) + "\ncall Probe.Snap\n");
  ASSERT_EQ(gSnaps.size(), 3u);
  EXPECT_EQ(gSnaps[0].PlayerCoin, 11);  // saved with the win
  EXPECT_EQ(gSnaps[0].Pill, "0");
  EXPECT_EQ(gSnaps[1].Pill, "0");
  EXPECT_TRUE(gSnaps[1].PillHeld);
  EXPECT_EQ(gSnaps[2].Pill, "11");
  EXPECT_FALSE(gSnaps[2].PillHeld);

  // The store's free coins come in the same way, to the store's own count.
  gSnaps.clear();
  Play(std::string(kOpening) + "call Ads.Auto 1\nwait 0.5\ncall GameView.OnBtnStore_Clicked\ncall Probe.Snap\n" +
       "call StoreView.OnBtnAds_Clicked\nwait 2\ncall Probe.Snap\n");
  ASSERT_EQ(gSnaps.size(), 2u);
  EXPECT_EQ(gSnaps[0].StoreCoins, "0");
  EXPECT_EQ(gSnaps[1].PlayerCoin, 40);
  EXPECT_EQ(gSnaps[1].StoreCoins, "40");
}

// A tap while the stars count up shows them all and the buttons at once.
TEST_F(ScreenFlowTest, ATapSkipsTheStarCountUp) {
  Play(LevelWinScript() + "until screen 5\nwait 0.05\ncall Probe.Snap\ntap 540 960\ncall Probe.Snap\n");
  ASSERT_EQ(gSnaps.size(), 2u);
  EXPECT_EQ(gSnaps[0].Stars, 1);
  EXPECT_FALSE(gSnaps[0].Next);
  EXPECT_EQ(gSnaps[1].Stars, 3);
  EXPECT_TRUE(gSnaps[1].Next);
  EXPECT_TRUE(gSnaps[1].Multiple);
  EXPECT_EQ(gSnaps[1].PlayerCoin, 11) << "a skipped count-up credits nothing twice";
}

// A lost attempt holds the board a second with what it still wanted on the
// target, then says how close it came.
TEST_F(ScreenFlowTest, ALossIsHeldOnTheBoardThenNamesHowCloseItCame) {
  const int hold = engine::Time::FramesFor(DropGame::kFailHoldSeconds);
  Play(std::string(kOpening) + "call GameView.OnBtnPlay_Clicked\ncall Probe.Fail\nwait " +
       std::to_string((hold - 2) / 60.0) + "\ncall Probe.Snap\nwait " + std::to_string(3 / 60.0) +
       "\ncall Probe.Snap\n");
  ASSERT_EQ(gSnaps.size(), 2u);
  EXPECT_FALSE(gSnaps[0].Result);
  EXPECT_TRUE(gSnaps[0].ToGo);
  EXPECT_EQ(gSnaps[0].ToGoText, "2 to go");  // level 1 wants two
  EXPECT_TRUE(gSnaps[1].Fail);
  EXPECT_EQ(gSnaps[1].FailHint, "None went in. Try a new angle!");
  // The line by how close the attempt came: wanted, still wanted.
  const struct {
    int Wanted, Left, Id;
  } lines[] = {{5, 1, 70}, {1, 1, 70}, {4, 2, 37}, {5, 3, 71}, {5, 5, 72}, {3, 3, 72}};
  for (const auto& l : lines) EXPECT_EQ(ResultView::FailHintFor(l.Wanted, l.Left), l.Id) << l.Wanted << " " << l.Left;
}

// A game closed in the two seconds before the result screen keeps the win's
// coins: they are owned from the win on, with its progress.
TEST_F(ScreenFlowTest, AWinsCoinsAreOwnedFromTheWinOn) {
  const std::string events = Play(LevelWinScript() + "call Probe.Snap\nstate\nwait 2.5\ncall Probe.Snap\n");
  ASSERT_EQ(gSnaps.size(), 2u);
  EXPECT_FALSE(gSnaps[0].Result);
  EXPECT_EQ(gSnaps[0].PlayerCoin, 11);
  EXPECT_NE(events.find("\"cur_level\":2,\"max_level\":2,\"player_coin\":11"), std::string::npos) << events;
  EXPECT_TRUE(gSnaps[1].Result);
  EXPECT_EQ(gSnaps[1].PlayerCoin, 11);  // the screen only shows them
}

// A store that cannot save (here a folder stands where its file would be):
// the player is told once, in their language, and plays on with the
// progress of the run held in memory.
TEST_F(ScreenFlowTest, AStoreThatCannotSaveIsToldOnceAndPlayGoesOn) {
  const std::string folder = engine::Paths::TempFolder("flow-store-");
  std::filesystem::create_directories(folder + "/store.db/inside");
  const std::string win = LevelWinScript();
  const std::string play = win.substr(win.find(kOpening) + std::string(kOpening).size());
  std::vector<std::string> told;
  for (const char* lang : {"en", "ja"}) {
    SCOPED_TRACE(lang);
    gSnaps.clear();
    const std::string events =
        Play("store " + folder + "/store.db\nlang " + lang + "\n" + kOpening +
             "call Probe.Snap\ncall MessageBoxView.OnBtnConfirm_Clicked\n" + play + "wait 3\ncall Probe.Snap\nstate\n");
    ASSERT_EQ(gSnaps.size(), 2u);
    EXPECT_TRUE(gSnaps[0].Box);  // as the game comes up
    told.push_back(gSnaps[0].BoxContent);
    EXPECT_FALSE(gSnaps[1].Box);
    size_t shown = 0;
    for (size_t at = events.find("\"type\":\"MessageBox\",\"shown\":true"); at != std::string::npos;
         at = events.find("\"type\":\"MessageBox\",\"shown\":true", at + 1))
      ++shown;
    EXPECT_EQ(shown, 1u) << events;
    EXPECT_NE(events.find("\"cur_level\":2,\"max_level\":2,\"player_coin\":11"), std::string::npos) << events;
  }
  EXPECT_EQ(told[0], "Your progress cannot be saved right now. The game keeps trying.");
  EXPECT_NE(told[1], told[0]);  // from the table, in the run's language
  std::filesystem::remove_all(folder);
}

// A store file that may only be read (mode 444, another owner): it is not
// damage. The player sees the progress it holds, is told once at start that
// it cannot be saved, and plays on; the file is left as it was.
TEST_F(ScreenFlowTest, AReadOnlyStoreShowsItsProgressAndIsToldOnce) {
  const std::string folder = engine::Paths::TempFolder("flow-store-");
  const std::string path = folder + "/store.db";
  {
    engine::KeyValueStore store(path);
    store.SetInt("max_level", 6);
    store.SetInt("player_coin", 54);
  }
  std::string events;
  {
    SqliteFault readOnly(SqliteFault::Kind::ReadOnlyFile);
    const std::string win = LevelWinScript();
    const std::string play = win.substr(win.find(kOpening) + std::string(kOpening).size());
    events = Play("store " + path + "\n" + kOpening + "call Probe.Snap\ncall MessageBoxView.OnBtnConfirm_Clicked\n" +
                  play + "wait 3\ncall Probe.Snap\nstate\n");
  }
  ASSERT_EQ(gSnaps.size(), 2u);
  EXPECT_TRUE(gSnaps[0].Box);
  EXPECT_EQ(gSnaps[0].BoxContent, "Your progress cannot be saved right now. The game keeps trying.");
  EXPECT_EQ(gSnaps[0].PlayerCoin, 54);
  EXPECT_EQ(gSnaps[1].PlayerCoin, 65);
  EXPECT_FALSE(gSnaps[1].Box);
  size_t shown = 0;
  for (size_t at = events.find("\"type\":\"MessageBox\",\"shown\":true"); at != std::string::npos;
       at = events.find("\"type\":\"MessageBox\",\"shown\":true", at + 1))
    ++shown;
  EXPECT_EQ(shown, 1u) << events;
  EXPECT_NE(events.find("\"cur_level\":2,\"max_level\":6,\"player_coin\":65"), std::string::npos) << events;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path().filename());
  EXPECT_EQ(std::count_if(files.begin(), files.end(),
                          [](const std::string& rName) { return rName.find("damaged") != std::string::npos; }),
            0);
  engine::KeyValueStore store(path);
  EXPECT_EQ(store.GetInt("max_level"), 6);
  EXPECT_EQ(store.GetInt("player_coin"), 54);
  std::filesystem::remove_all(folder);
}

TEST_F(ScreenFlowTest, AResultLeftMidRevealLightsNothingLaterAndALossCreditsNothing) {
  Play(LevelWinScript() + "wait 2.1\n" +
       "call ResultView.OnRetry_Clicked\nwait 3\ncall Probe.Snap\n"
       "call Probe.Fail\nwait 1.1\ncall Probe.Snap\n");
  ASSERT_EQ(gSnaps.size(), 2u);
  EXPECT_FALSE(gSnaps[0].Result);
  EXPECT_EQ(gSnaps[0].Stars, 0);  // the cut reveal did not go on behind the scenes
  EXPECT_TRUE(gSnaps[0].Enable);  // retried: playing again

  EXPECT_TRUE(gSnaps[1].Result);
  EXPECT_TRUE(gSnaps[1].Fail);
  EXPECT_FALSE(gSnaps[1].Win);
  EXPECT_EQ(gSnaps[1].Stars, 0);
  EXPECT_EQ(gSnaps[1].PlayerCoin, 11);  // only the win's coins
}

TEST_F(ScreenFlowTest, FailPanelRewardsNeedAVideoThenRetryWithABallOrSkip) {
  const std::string events = Play(std::string(kOpening) +
                                  "call GameView.OnBtnPlay_Clicked\ncall Probe.Snap\n"
                                  "call Probe.Fail\nwait 1.05\n"
                                  "call ResultView.OnAddBallTetry_Clicked\ncall ResultView.OnSkip_Clicked\n"
                                  "wait 0.1\ncall Probe.Snap\n"
                                  "call Ads.Auto 1\nwait 0.5\n"
                                  "call ResultView.OnAddBallTetry_Clicked\nwait 0.5\ncall Probe.Snap\n"
                                  "call Probe.Fail\nwait 1.05\ncall ResultView.OnSkip_Clicked\nuntil level 5\nstate\n");
  ASSERT_EQ(gSnaps.size(), 3u);
  const int budget = gSnaps[0].Remain;
  EXPECT_TRUE(gSnaps[1].Result);
  EXPECT_TRUE(gSnaps[1].Toast);
  EXPECT_EQ(gSnaps[1].Remain, budget);

  EXPECT_FALSE(gSnaps[2].Result);
  EXPECT_EQ(gSnaps[2].Remain, budget + 1);
  EXPECT_TRUE(gSnaps[2].Enable);
  EXPECT_NE(events.find("\"event\":\"level\",\"id\":2,\"loaded\":true"), std::string::npos) << events;
  // The skipped-to level is reached, so the level select does not lock it.
  EXPECT_NE(events.find("\"cur_level\":2,\"max_level\":2"), std::string::npos) << events;
}

TEST_F(ScreenFlowTest, CoinsFromAVideoSoundAsTheyComeIn) {
  auto coinSounds = [](const std::string& rEvents) {
    int n = 0;
    for (size_t at = rEvents.find("\"name\":\"Coin\""); at != std::string::npos;
         at = rEvents.find("\"name\":\"Coin\"", at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(coinSounds(Play(std::string(kOpening) + "call Ads.Auto 1\nwait 0.5\ncall GameView.OnBtnStore_Clicked\n"
                                                    "call StoreView.OnBtnAds_Clicked\nwait 0.5\n")),
            1);
  const std::string won = LevelWinScript() + "wait 7\ncall Ads.Auto 1\nwait 0.5\n";
  EXPECT_EQ(coinSounds(Play(won + "call ResultView.OnBtnMultiple_Clicked\nwait 0.5\n")),
            coinSounds(Play(won + "wait 0.5\n")) + 1);
}

TEST_F(ScreenFlowTest, ASecondToastReplacesTheFirstAndRestartsItsTwoSeconds) {
  Play(std::string(kOpening) +
       "call Probe.Toast 1\nwait 1\ncall Probe.Toast 2\n"
       "wait 1.9\ncall Probe.Snap\n"
       "wait 0.2\ncall Probe.Snap\n"
       "call Probe.Toast 3\nwait 1.9\ncall Probe.Snap\n");
  ASSERT_EQ(gSnaps.size(), 3u);
  EXPECT_TRUE(gSnaps[0].Toast);
  EXPECT_EQ(gSnaps[0].ToastText, "toast 2");
  EXPECT_FALSE(gSnaps[1].Toast);
  EXPECT_TRUE(gSnaps[2].Toast);  // shown while hidden: a full two seconds
  EXPECT_EQ(gSnaps[2].ToastText, "toast 3");
}

TEST_F(ScreenFlowTest, MessageBoxButtonsRunTheCallbackThenCloseUnlessItOpenedAnother) {
  Play(std::string(kOpening) +
       "call Probe.Box\ncall MessageBoxView.OnBtnCancel_Clicked\ncall Probe.Snap\n"
       "call Probe.Box\ncall MessageBoxView.OnBtnConfirm_Clicked\ncall Probe.Snap\n"
       "call MessageBoxView.OnBtnCancel_Clicked\ncall Probe.Snap\n"  // the second box has no cancel callback
       "call Probe.Box\ncall MessageBoxView.OnBtnClose_Clicked\ncall Probe.Snap\n");
  ASSERT_EQ(gSnaps.size(), 4u);
  EXPECT_FALSE(gSnaps[0].Box);
  // The confirm asked for a second box: it stays up with the new text.
  EXPECT_TRUE(gSnaps[1].Box);
  EXPECT_EQ(gSnaps[1].BoxContent, "second");
  EXPECT_FALSE(gSnaps[2].Box);
  EXPECT_FALSE(gSnaps[3].Box);
  EXPECT_EQ(gRan, (std::vector<std::string>{"cancel", "confirm"}));
}

}  // namespace
