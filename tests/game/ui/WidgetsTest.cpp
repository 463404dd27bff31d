// The widgets the screens are built from, driven through real pointer
// events and frames: what a press, a drag off, a hold and a notch do.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/loop/FrameLoop.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UILayout.h"
#include "game/scene/GameRun.h"
#include "game/ui/CommonButton.h"
#include "game/ui/EmptyGraphic.h"
#include "game/ui/GrayGraphic.h"
#include "game/ui/PressButton.h"
#include "game/ui/SafeArea.h"

using engine::GameObject;
using engine::Input;
using engine::Vector2;

namespace {

constexpr Vector2 kOnButton{300, 300};  // inside the 200 x 200 button at (200, 200)
constexpr Vector2 kOffButton{900, 1500};

// Tests share one scene and one log of the sounds played. Input pushed here is only acted on when
// a frame runs, so the helpers push an event and then run a frame.
class WidgetsTest : public testing::Test {
 protected:
  void SetUp() override {
    GameRun::ResetRunState();
    // Set before each test because the screen is shared state and the SafeArea tests change its
    // size.
    engine::Screen::SetSize(1080, 1920);
    mSoundListener =
        engine::Services::Audio().AddPlayListener([this](const std::string& rName, bool) { mSounds.push_back(rName); });
  }
  void TearDown() override {
    // The listener captures this fixture, so it has to go before the fixture does, or the next
    // sound would call into a dead object.
    engine::Services::Audio().RemovePlayListener(mSoundListener);
    GameRun::ResetRunState();
  }

  // A canvas with one control on a 200 x 200 square at (200, 200).
  template <class T>
  T& Build() {
    // The scene owns the control, so the returned reference is good only until the next Build or
    // until mScene is replaced.
    T* control = nullptr;
    // A test may call this several times, so the old scene and the event system's state are
    // cleared before the new scene is made.
    mScene.reset();
    engine::UIEventSystem::Reset();
    mScene = std::make_unique<engine::Scene>();
    mScene->Build([&] {
      GameObject& canvas = mScene->CreateObject("RootCanvas");
      canvas.AddComponent<engine::RectTransform>().Stretch();
      canvas.AddComponent<engine::Canvas>();
      canvas.AddComponent<engine::CanvasScaler>();
      GameObject& button = canvas.CreateChild("Button");
      // Centred at 300 with a side of 200, the button spans 200 to 400 on both axes.
      button.AddComponent<engine::RectTransform>().Place({0, 0}, {300, 300}, {200, 200});
      button.AddComponent<engine::Image>();
      control = &button.AddComponent<T>();
    });
    engine::RunFrame(*mScene, false);
    return *control;
  }

  // Takes exactly one frame, as Up does. The frame numbers expected in the PressButton tests count
  // on that.
  void Down(Vector2 rAt, int nButton = 0) {
    Input::PushDown(rAt, nButton);
    engine::RunFrame(*mScene, false);
  }
  void Up(Vector2 rAt, int nButton = 0) {
    Input::PushUp(rAt, nButton);
    engine::RunFrame(*mScene, false);
  }
  // Adding 0.5 rounds to the nearest whole frame, so a product that lands just under an integer
  // does not lose one. At 60 frames a second, 0.75 gives 45 frames.
  void Seconds(double rSeconds) {
    for (int i = 0; i < static_cast<int>(rSeconds * engine::Time::kFrameRate + 0.5); ++i)
      engine::RunFrame(*mScene, false);
  }

  std::unique_ptr<engine::Scene> mScene;
  std::vector<std::string> mSounds;
  int mSoundListener = 0;
};

// Where the press began decides the click, not where it ended: a press dragged off still counts,
// one begun elsewhere does not. Only button 0 counts, and a press that does not click makes no
// sound either.
TEST_F(WidgetsTest, CommonButtonClicksOnReleaseOfAPressThatBeganOnIt) {
  struct Case {
    const char* Name;
    Vector2 DownAt, UpAt;
    int Button;
    std::string Sound;
    int Clicks;
    std::vector<std::string> Sounds;
  };
  const Case cases[] = {
      {"press and release on it", kOnButton, kOnButton, 0, "Button", 1, {"Button"}},
      {"dragged off and released elsewhere", kOnButton, kOffButton, 0, "Button", 1, {"Button"}},
      {"pressed elsewhere, released on it", kOffButton, kOnButton, 0, "Button", 0, {}},
      {"right button", kOnButton, kOnButton, 1, "Button", 0, {}},
      {"silent button", kOnButton, kOnButton, 0, "", 1, {}},
      {"a sound of its own", kOnButton, kOnButton, 0, "Unlock", 1, {"Unlock"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The log belongs to the fixture, not to the scene, so the sounds of the case before would
    // still be in it.
    mSounds.clear();
    CommonButton& button = Build<CommonButton>();
    button.SetSoundName(c.Sound);
    int clicks = 0;
    button.OnClick().Add(&clicks, [&clicks] { ++clicks; });
    Down(c.DownAt, c.Button);
    Up(c.UpAt, c.Button);
    EXPECT_EQ(clicks, c.Clicks);
    EXPECT_EQ(mSounds, c.Sounds);
  }
}

TEST_F(WidgetsTest, CommonButtonLooksPressedWhileHeldAndNotAfterwardsEvenIfSwitchedOffHeld) {
  CommonButton& button = Build<CommonButton>();
  auto* image = button.GetComponent<engine::Image>();
  // Not white, so that the checks below fail if the button resets the image to a fixed white
  // instead of the colour it had.
  const engine::Color normal{0.5f, 1, 1, 0.9f};
  image->SetColor(normal);
  Down(kOnButton);
  // The pressed look darkens the colour but must leave the alpha at 0.9.
  EXPECT_LT(image->GetColor().r, normal.r);
  EXPECT_EQ(image->GetColor().a, normal.a);
  Up(kOffButton);
  EXPECT_EQ(image->GetColor(), normal);

  // Switched off while held, it never gets the release.
  Down(kOnButton);
  // The release that follows goes out while the button is inactive, so the normal colour has to
  // come back through the switching off or on, not through the release.
  button.GetGameObject().SetActive(false);
  Up(kOnButton);
  button.GetGameObject().SetActive(true);
  EXPECT_EQ(image->GetColor(), normal);
}

// Each report of a PressButton with the frame it came on, counted from the press.
struct Report {
  // Press is true in all the reports expected below, a release included. Long is what tells a
  // completed hold from a release.
  bool Press, Long;
  uint64_t Frame;
  bool operator==(const Report&) const = default;
};
// Lets gtest print the reports readably when two lists differ.
std::ostream& operator<<(std::ostream& rOut, const Report& r) {
  return rOut << "(" << r.Press << ", " << r.Long << " @" << r.Frame << ")";
}

class PressButtonTest : public WidgetsTest {
 protected:
  // The hold time is set after Build has already run a frame but before any press, so the press is
  // timed with the new value.
  PressButton& Make(float rLongPressTime) {
    PressButton& button = Build<PressButton>();
    button.LongPressTime = rLongPressTime;
    button.OnClick().Add(this, [this](bool bPress, bool bLong) {
      // The frame is counted from the latest Press, so a release that comes before the next Press
      // still counts from the old one.
      mReports.push_back({bPress, bLong, mScene->FrameCount() - mPressFrame});
    });
    return button;
  }
  void Press() {
    Down(kOnButton);
    // Read after Down has run its frame, so the frame that delivered the press is number 0 and a
    // hold of one second reports at 60.
    mPressFrame = mScene->FrameCount();
  }
  std::vector<Report> mReports;
  uint64_t mPressFrame = 0;
};

// A hold time of 0 turns the long press off. Three seconds are 180 frames and the release takes
// the next one, hence 181. Letting go off the button still reports.
TEST_F(PressButtonTest, WithoutLongPressTimeOnlyTheReleaseReports) {
  Make(0);
  Press();
  Seconds(3);
  Up(kOffButton);
  EXPECT_EQ(mReports, (std::vector<Report>{{true, false, 181}}));
}

// The long press does not use up the release: the hold reports at frame 60, nothing repeats in the
// second after it, and the release follows 120 frames of holding, at 121.
TEST_F(PressButtonTest, AHoldReportsOnceAtItsTimeAndTheReleaseReportsAgain) {
  Make(1);
  Press();
  Seconds(2);
  Up(kOnButton);
  EXPECT_EQ(mReports, (std::vector<Report>{{true, true, 60}, {true, false, 121}}));
}

TEST_F(PressButtonTest, AReleaseBeforeTheHoldTimeEndsThePendingLongPress) {
  Make(1);
  Press();
  Seconds(0.5);
  Up(kOnButton);
  // Runs well past frame 60, where a hold left pending by the release would show up as a second
  // report.
  Seconds(2);
  EXPECT_EQ(mReports, (std::vector<Report>{{true, false, 31}}));
}

TEST_F(PressButtonTest, ANewPressRestartsTheHoldAndSwitchingOffEndsIt) {
  PressButton& button = Make(1);
  Press();
  Seconds(0.5);
  Press();  // the first release never came: the hold counts from here
  // 45 frames after the second press is 76 after the first, so a hold still timed from the first
  // would have reported by now. The last 15 frames bring the second to 60.
  Seconds(0.75);
  EXPECT_TRUE(mReports.empty());
  Seconds(0.25);
  EXPECT_EQ(mReports, (std::vector<Report>{{true, true, 60}}));

  mReports.clear();
  // Gives the one report expected below, at 61, one frame after the hold reported.
  Up(kOnButton);
  Press();
  // Switched off before the hold is complete: neither the switching off nor the two seconds after
  // it may add a report.
  button.GetGameObject().SetActive(false);
  Seconds(2);
  EXPECT_EQ(mReports, (std::vector<Report>{{true, false, 61}}));
}

// Held for twice the hold time, so this covers the long press as well as the release.
TEST_F(PressButtonTest, OtherButtonsReportNothing) {
  Make(1);
  Down(kOnButton, 1);
  Seconds(2);
  Up(kOnButton, 1);
  EXPECT_TRUE(mReports.empty());
}

class SafeAreaTest : public WidgetsTest {
 protected:
  // A panel directly under the root canvas, filling it, with a SafeArea.
  engine::RectTransform& MakePanel() {
    engine::RectTransform* rect = nullptr;
    mScene.reset();
    mScene = std::make_unique<engine::Scene>();
    mScene->Build([&] {
      GameObject& canvas = mScene->CreateObject("Canvas");
      canvas.AddComponent<engine::RectTransform>().Stretch();
      canvas.AddComponent<engine::Canvas>();
      canvas.AddComponent<engine::CanvasScaler>().SetReferenceResolution({1080, 1920});
      GameObject& panel = canvas.CreateChild("Panel");
      rect = &panel.AddComponent<engine::RectTransform>();
      rect->Stretch();
      // The first test reads the anchors with no frame run after this, so SafeArea has to fit the
      // panel while the scene is being built.
      panel.AddComponent<SafeArea>();
    });
    return *rect;
  }
  // ScreenRect holds the result of a layout pass, so one is run first. The element list is only
  // there because Run fills it.
  engine::Rect LaidOut(const engine::RectTransform& rRect) {
    std::vector<engine::UILayout::Element> elements;
    engine::UILayout::Run(*mScene, elements);
    return rRect.ScreenRect();
  }
};

TEST_F(SafeAreaTest, FitsANotchedPhoneAtCreationAndFollowsChanges) {
  engine::Screen::SetSize(1080, 2340);
  engine::Screen::SetSafeArea({0, 80, 1080, 2180});
  engine::RectTransform& rect = MakePanel();
  EXPECT_FLOAT_EQ(rect.AnchorMin().x, 0);
  // 80 / 2340 is 0.0342, and the lower edge is (80 + 2180) / 2340 = 0.9658. Laid out again, these
  // fractions must give back the same pixels.
  EXPECT_NEAR(rect.AnchorMin().y, 0.0342f, 1e-4);
  EXPECT_FLOAT_EQ(rect.AnchorMax().x, 1);
  EXPECT_NEAR(rect.AnchorMax().y, 0.9658f, 1e-4);
  engine::Rect r = LaidOut(rect);
  EXPECT_NEAR(r.y, 80, 0.01);
  EXPECT_NEAR(r.height, 2180, 0.01);
  EXPECT_NEAR(r.width, 1080, 0.01);

  // Turned the other way up: the cut-out moves to the other end.
  engine::Screen::SetSafeArea({0, 0, 1080, 2260});
  // The panel is not rebuilt: one frame must be enough for it to take up the new area.
  engine::RunFrame(*mScene, false);
  r = LaidOut(rect);
  EXPECT_NEAR(r.y, 0, 0.01);
  EXPECT_NEAR(r.y + r.height, 2260, 0.01);
}

TEST_F(SafeAreaTest, AScreenOfNoSizeLeavesTheAnchorsUsable) {
  // Anchors are fractions of the screen size, and dividing by zero would leave values that no
  // later layout could use. The panel must keep its full stretch instead.
  engine::Screen::SetSize(0, 0);
  engine::RectTransform& rect = MakePanel();
  engine::RunFrame(*mScene, false);
  EXPECT_EQ(rect.AnchorMin(), (Vector2{0, 0}));
  EXPECT_EQ(rect.AnchorMax(), (Vector2{1, 1}));

  // The window gets its size: the next frame fits it.
  engine::Screen::SetSize(1080, 2340);
  engine::Screen::SetSafeArea({0, 80, 1080, 2180});
  engine::RunFrame(*mScene, false);
  EXPECT_NEAR(rect.AnchorMin().y, 0.0342f, 1e-4);
}

TEST_F(WidgetsTest, GrayGraphicGreysAndRestoresItsImageOnlyWhenWritten) {
  GameObject* obj = nullptr;
  mScene = std::make_unique<engine::Scene>();
  mScene->Build([&] { obj = &mScene->CreateObject("Icon"); });
  auto& image = obj->AddComponent<engine::Image>();
  auto& gray = obj->AddComponent<GrayGraphic>();
  gray.ImgGraphic = &image;
  // The flag starts out true while the image is still in colour, so the two disagree until the
  // first SetIsGray.
  EXPECT_TRUE(gray.IsGray());
  EXPECT_FALSE(image.Gray());  // the scene's look until written
  // The flag is already true here, yet the image must turn gray. A setter that returned early on
  // an unchanged value would break this.
  gray.SetIsGray(true);
  EXPECT_TRUE(image.Gray());
  gray.SetIsGray(false);
  EXPECT_FALSE(image.Gray());

  GrayGraphic& loose = obj->AddComponent<GrayGraphic>();
  loose.SetIsGray(false);  // no image: ignored
  // Only the image is left out: the flag itself is still stored.
  EXPECT_FALSE(loose.IsGray());
}

TEST_F(WidgetsTest, EmptyGraphicDrawsNothingButCatchesPressesForItsButton) {
  // A small button with a larger invisible hit area under it.
  CommonButton& button = Build<CommonButton>();
  GameObject& area = button.GetGameObject().CreateChild("HitArea");
  // Negative insets push the edges outwards by 150, so the area spans 50 to 550 around a button
  // that spans 200 to 400.
  area.AddComponent<engine::RectTransform>().Stretch(-150, -150, -150, -150);
  auto& empty = area.AddComponent<EmptyGraphic>();
  EXPECT_TRUE(empty.Invisible());
  EXPECT_TRUE(empty.RaycastTarget());
  int clicks = 0;
  button.OnClick().Add(&clicks, [&clicks] { ++clicks; });
  const Vector2 besideButton{150, 300};  // outside the button, inside the area
  // The press lands on the child, which has no button of its own, and has to reach the
  // CommonButton on its parent.
  Down(besideButton);
  Up(besideButton);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
