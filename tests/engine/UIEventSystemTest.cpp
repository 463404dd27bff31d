/*
 * Pointer presses and releases are pushed into Input, RunFrame hands them to the UI, and probe
 * controls write down the calls they get, so a test can compare lists of names and buttons. Scenes
 * are built mostly from 200 x 200 boxes on a 1080 x 1920 screen, which lets a test pick points
 * that lie in one box, in several or in none. Input, UIEventSystem and the call list outlive a
 * single test, so the fixture resets them before each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/FrameLoop.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEventSystem.h"

using namespace engine;

namespace {

// Click empties this after copying it; tests that push input themselves read it directly and must
// clear it between steps.
std::vector<std::string> gCalls;

// Notes "<object>.down<button>" and "<object>.up<button>".
class Probe : public Selectable {
 public:
  void OnPointerDown(const UIPointerEvent& rEvent) override {
    Selectable::OnPointerDown(rEvent);
    gCalls.push_back(GetGameObject().Name() + ".down" + std::to_string(rEvent.Button));
  }
  void OnPointerUp(const UIPointerEvent& rEvent) override {
    Selectable::OnPointerUp(rEvent);
    gCalls.push_back(GetGameObject().Name() + ".up" + std::to_string(rEvent.Button));
  }
};

class UIEventSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls.clear();
    Input::Reset();
    UIEventSystem::Reset();
    Screen::SetSize(1080, 1920);
  }
  void TearDown() override { Input::Reset(); }

  GameObject& MakeCanvas(const std::string& rName, int nOrder = 0) {
    GameObject& root = mScene.CreateObject(rName);
    root.AddComponent<Canvas>().SetSortingOrder(nOrder);
    root.AddComponent<CanvasScaler>();
    return root;
  }
  // A 200 x 200 element with its lower-left corner at (x, y).
  static GameObject& Box(GameObject& rParent, const std::string& rName, float x, float y) {
    GameObject& obj = rParent.CreateChild(rName);
    // The position given to Place is the box's centre, hence the extra 100, half its side: a box
    // at (100, 100) is centred on (200, 200) and covers 100 to 300 both ways.
    obj.AddComponent<RectTransform>().Place({0, 0}, {x + 100, y + 100}, {200, 200});
    return obj;
  }
  // The image is what catches the press and the probe is what receives it, so a test can switch
  // the two off separately.
  static GameObject& Button(GameObject& rParent, const std::string& rName, float x, float y) {
    GameObject& obj = Box(rParent, rName, x, y);
    obj.AddComponent<Image>();
    obj.AddComponent<Probe>();
    return obj;
  }
  // Press and release land in separate frames, so the control is held across a frame boundary. The
  // calls are handed back and the list is left empty for the next click.
  std::vector<std::string> Click(Vector2 rDown, Vector2 rUp, int nButton = 0) {
    Input::PushDown(rDown, nButton);
    engine::RunFrame(mScene);
    Input::PushUp(rUp, nButton);
    engine::RunFrame(mScene);
    auto calls = gCalls;
    gCalls.clear();
    return calls;
  }

  Scene mScene;
};

using Calls = std::vector<std::string>;

TEST_F(UIEventSystemTest, ReleaseGoesToThePressedControlWhereverThePointerIs) {
  mScene.Build([&] {
    GameObject& canvas = MakeCanvas("Canvas");
    Button(canvas, "Play", 100, 100);
    Button(canvas, "Other", 500, 100);
  });
  EXPECT_EQ(Click({150, 150}, {900, 1800}), (Calls{"Play.down0", "Play.up0"})) << "dragged off, still released";
  EXPECT_EQ(Click({550, 150}, {150, 150}), (Calls{"Other.down0", "Other.up0"})) << "not the control under the release";
  EXPECT_EQ(Click({50, 50}, {150, 150}), Calls{}) << "a press on nothing gives nobody the release";
  EXPECT_EQ(Click({150, 150}, {150, 150}, 1), (Calls{"Play.down1", "Play.up1"})) << "right button, reported as such";
}

TEST_F(UIEventSystemTest, PressAndReleaseInOneFrameBothArrive) {
  Selectable* play = nullptr;
  mScene.Build([&] { play = Button(MakeCanvas("Canvas"), "Play", 100, 100).GetComponent<Probe>(); });
  Input::PushDown({150, 150});
  // Both events are waiting when the one frame runs, so the press must be handled before the
  // release for Play to get the two calls in order.
  Input::PushUp({150, 150});
  engine::RunFrame(mScene);
  EXPECT_EQ(gCalls, (Calls{"Play.down0", "Play.up0"}));
  EXPECT_FALSE(play->Pressed());
  EXPECT_EQ(UIEventSystem::PressedControl(), nullptr);
}

TEST_F(UIEventSystemTest, TopMostControlWinsAndRaycastImagesBlockWhatIsBelow) {
  GameObject* cover = nullptr;
  mScene.Build([&] {
    GameObject& low = MakeCanvas("Low", 0);
    Button(low, "Under", 100, 100);
    // Over spans 150 to 350 and Under 100 to 300, so (120, 120) hits Under alone while (200, 200)
    // lies in both and goes to Over.
    Button(low, "Over", 150, 150);  // later in hierarchy: drawn on top
    // A label without an image does not block.
    Box(low, "Label", 100, 100);
    // An icon on a button hands its press to the button.
    GameObject& withIcon = Button(low, "WithIcon", 600, 100);
    // Placed at the button's own corner, the icon covers it wholly; having no Selectable of its
    // own, it leaves the press to its parent.
    Box(withIcon, "Icon", 0, 0).AddComponent<Image>();
    // A decoration that ignores presses.
    Box(low, "Glow", 600, 100).AddComponent<Image>().SetRaycastTarget(false);
    // The front canvas: an invisible cover over the right edge (x from 800), sorted higher.
    GameObject& high = MakeCanvas("High", 10);
    cover = &high.CreateChild("Cover");
    cover->AddComponent<RectTransform>().Place({0, 0}, {940, 960}, {280, 1920});
    cover->AddComponent<Image>().SetInvisible(true);
  });
  EXPECT_EQ(Click({120, 120}, {120, 120}), (Calls{"Under.down0", "Under.up0"}));
  EXPECT_EQ(Click({200, 200}, {200, 200}), (Calls{"Over.down0", "Over.up0"}));
  EXPECT_EQ(Click({650, 150}, {650, 150}), (Calls{"WithIcon.down0", "WithIcon.up0"}));
  EXPECT_EQ(Click({1000, 150}, {1000, 150}), Calls{}) << "the invisible cover catches the press";
  cover->SetActive(false);
  EXPECT_EQ(Click({700, 150}, {700, 150}), (Calls{"WithIcon.down0", "WithIcon.up0"}));
  cover->SetActive(true);
  cover->GetComponent<Image>()->SetRaycastTarget(false);
  EXPECT_EQ(Click({700, 150}, {700, 150}), (Calls{"WithIcon.down0", "WithIcon.up0"}));
}

TEST_F(UIEventSystemTest, SortingOrderBeatsHierarchyOrder) {
  mScene.Build([&] {
    // Created first, so hierarchy order alone would put it below BackButton in the same spot;
    // order 3 against 0 lifts it above.
    Button(MakeCanvas("Front", 3), "FrontButton", 100, 100);
    Button(MakeCanvas("Back", 0), "BackButton", 100, 100);
  });
  EXPECT_EQ(Click({150, 150}, {150, 150}), (Calls{"FrontButton.down0", "FrontButton.up0"}));
}

TEST_F(UIEventSystemTest, SwitchedOffDisabledOrDestroyedControlsGetNothing) {
  GameObject* play = nullptr;
  GameObject* back = nullptr;
  mScene.Build([&] {
    GameObject& canvas = MakeCanvas("Canvas");
    back = &Button(canvas, "Back", 100, 100);
    // Shares Back's exact spot and comes later, so it lies on top; Back hears a press only when
    // Play no longer catches it.
    play = &Button(canvas, "Play", 100, 100);
  });
  play->GetComponent<Probe>()->SetEnabled(false);
  EXPECT_EQ(Click({150, 150}, {150, 150}), Calls{}) << "a disabled control's image still catches the press";
  play->GetComponent<Image>()->SetEnabled(false);
  EXPECT_EQ(Click({150, 150}, {150, 150}), (Calls{"Back.down0", "Back.up0"})) << "nothing left on top";
  play->GetComponent<Image>()->SetEnabled(true);
  play->GetComponent<Probe>()->SetEnabled(true);

  // Switched off between press and release: the release is dropped.
  Input::PushDown({150, 150});
  engine::RunFrame(mScene);
  EXPECT_EQ(gCalls, Calls{"Play.down0"});
  play->SetActive(false);
  Input::PushUp({150, 150});
  engine::RunFrame(mScene);
  EXPECT_EQ(gCalls, Calls{"Play.down0"});
  gCalls.clear();

  // Destroyed while held: the release finds nothing and does not crash.
  play->SetActive(true);
  Input::PushDown({150, 150});
  engine::RunFrame(mScene);
  GameObject::Destroy(*play);
  engine::RunFrame(mScene);
  Input::PushUp({150, 150});
  engine::RunFrame(mScene);
  EXPECT_EQ(gCalls, Calls{"Play.down0"});
  EXPECT_EQ(UIEventSystem::PressedControl(), nullptr);
  gCalls.clear();
  EXPECT_EQ(Click({150, 150}, {150, 150}), (Calls{"Back.down0", "Back.up0"}));
}

TEST_F(UIEventSystemTest, ControlAtFollowsTheLayoutOfThisMoment) {
  GameObject* play = nullptr;
  mScene.Build([&] { play = &Button(MakeCanvas("Canvas"), "Play", 100, 100); });
  EXPECT_EQ(UIEventSystem::ControlAt(mScene, {150, 150}), play->GetComponent<Probe>());
  // No frame runs in this test, so ControlAt cannot lean on a layout worked out by one. The new
  // centre (900, 900) makes the box cover 800 to 1000, which takes in (850, 850) and leaves (150,
  // 150) empty.
  play->GetComponent<RectTransform>()->SetAnchoredPosition({900, 900});
  EXPECT_EQ(UIEventSystem::ControlAt(mScene, {150, 150}), nullptr);
  EXPECT_EQ(UIEventSystem::ControlAt(mScene, {850, 850}), play->GetComponent<Probe>());
}

}  // namespace
