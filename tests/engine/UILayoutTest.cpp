/*
 * Builds small canvas trees, runs the layout pass by hand and checks the results: the pixel
 * rectangle stored in each RectTransform and the order of the element list. No frame has to be
 * run. Rectangles are given as the lower-left corner plus size, in screen pixels, while positions
 * and sizes set on elements are reference pixels that the canvas scales by screen width / 1080.
 * The screen size is global, so it is put back after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"

using namespace engine;

namespace {

// Each side is checked separately, so a failure shows whether position or size is off. The
// tolerance absorbs float rounding from scaling and anchor fractions.
void ExpectRect(Rect rActual, Rect rExpected, const std::string& rWhat) {
  EXPECT_NEAR(rActual.x, rExpected.x, 0.01f) << rWhat;
  EXPECT_NEAR(rActual.y, rExpected.y, 0.01f) << rWhat;
  EXPECT_NEAR(rActual.width, rExpected.width, 0.01f) << rWhat;
  EXPECT_NEAR(rActual.height, rExpected.height, 0.01f) << rWhat;
}

class UILayoutTest : public ::testing::Test {
 protected:
  // Several tests change the size, and the next one counts on a scale of 1.
  void TearDown() override { Screen::SetSize(1080, 1920); }

  // A root canvas with a 1080 x 1920 reference, matched on width.
  GameObject& MakeCanvas(const std::string& rName, int nOrder = 0) {
    GameObject& root = mScene.CreateObject(rName);
    root.AddComponent<Canvas>().SetSortingOrder(nOrder);
    root.AddComponent<CanvasScaler>();
    root.AddComponent<RectTransform>();
    return root;
  }
  static RectTransform& Child(GameObject& rParent, const std::string& rName) {
    return rParent.CreateChild(rName).AddComponent<RectTransform>();
  }
  // Runs a fresh layout on each call, so it reflects objects and canvases switched on or off just
  // before.
  std::vector<std::string> DrawOrder() {
    std::vector<UILayout::Element> elements;
    UILayout::Run(mScene, elements);
    std::vector<std::string> names;
    for (const auto& e : elements) names.push_back(e.Object->Name());
    return names;
  }

  Scene mScene;
};

TEST_F(UILayoutTest, AnchorsPivotsAndOffsetsFollowTheCanvasScale) {
  struct Case {
    const char* Name;
    int ScreenW, ScreenH;
    Vector2 AnchorMin, AnchorMax, Pivot, Position, SizeDelta;
    Rect Expected;
  };
  // Size is the anchor span times the parent plus the size delta; the corner is the anchor point
  // plus the position minus pivot times size. For the top-right case the pivot sits at (1080 - 10,
  // 1920 - 10), and taking off 100 x 50 gives (970, 1860). On the half-size screen the offset of
  // 100 becomes 50 and the width of 200 becomes 100. On the tall screen the width still matches,
  // so the scale stays 1 and only the anchors stretch: 0.25 * 2340 = 585.
  const Case cases[] = {
      {"centred point anchor",
       1080,
       1920,
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {200, 100},
       {440, 910, 200, 100}},
      {"bottom-left corner pivot", 1080, 1920, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 100}, {10, 20, 200, 100}},
      {"top-right anchor, pivot at top right",
       1080,
       1920,
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -10},
       {100, 50},
       {970, 1860, 100, 50}},
      {"stretched with 40 px insets",
       1080,
       1920,
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-80, -80},
       {40, 40, 1000, 1840}},
      {"half-size screen halves reference pixels",
       540,
       960,
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {100, 0},
       {200, 100},
       {270 + 50 - 50, 480 - 25, 100, 50}},
      {"stretch keeps screen fractions on a tall screen",
       1080,
       2340,
       {0, 0.25f},
       {1, 0.75f},
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       {0, 585, 1080, 1170}},
  };
  for (const Case& c : cases) {
    Screen::SetSize(c.ScreenW, c.ScreenH);
    // A scene of its own for each case keeps the canvases of earlier rows out of the layout.
    Scene scene;
    RectTransform* rt = nullptr;
    scene.Build([&] {
      GameObject& root = scene.CreateObject("Canvas");
      root.AddComponent<Canvas>();
      root.AddComponent<CanvasScaler>();
      rt = &root.CreateChild("Panel").AddComponent<RectTransform>();
      rt->SetAnchorMin(c.AnchorMin);
      rt->SetAnchorMax(c.AnchorMax);
      rt->SetPivot(c.Pivot);
      rt->SetAnchoredPosition(c.Position);
      rt->SetSizeDelta(c.SizeDelta);
    });
    std::vector<UILayout::Element> elements;
    UILayout::Run(scene, elements);
    ExpectRect(rt->ScreenRect(), c.Expected, c.Name);
  }
}

TEST_F(UILayoutTest, SafeAreaAnchorsMapToTheSafeAreaPixels) {
  // The widget's example: a notched 1080 x 2340 screen, safe area (0, 80, 1080, 2180).
  Screen::SetSize(1080, 2340);
  RectTransform* panel = nullptr;
  RectTransform* header = nullptr;
  mScene.Build([&] {
    GameObject& canvas = MakeCanvas("Canvas");
    panel = &Child(canvas, "Safe");
    panel->SetAnchorMin({0, 80.0f / 2340});
    // The safe area's top edge is 80 + 2180 = 2260 pixels up. Dividing by the screen height turns
    // it into an anchor, and with a zero size delta the panel meets both edges exactly.
    panel->SetAnchorMax({1, 2260.0f / 2340});
    panel->SetSizeDelta({0, 0});
    header = &Child(panel->GetGameObject(), "Header");
    // Anchored to the panel's top edge with its centre 100 below: 2260 - 100 - 100 puts the lower
    // edge at 2060.
    header->Place({0.5f, 1}, {0, -100}, {1080, 200});
  });
  std::vector<UILayout::Element> elements;
  UILayout::Run(mScene, elements);
  ExpectRect(panel->ScreenRect(), {0, 80, 1080, 2180}, "panel");
  ExpectRect(header->ScreenRect(), {0, 2060, 1080, 200}, "header hangs from the safe top");
}

TEST_F(UILayoutTest, TransformScaleGrowsAnElementAndItsChildrenAboutThePivot) {
  RectTransform* banner = nullptr;
  RectTransform* label = nullptr;
  RectTransform* plain = nullptr;
  mScene.Build([&] {
    GameObject& canvas = MakeCanvas("Canvas");
    banner = &Child(canvas, "Banner");
    banner->Place({0.5f, 0.5f}, {0, 0}, {400, 100});
    // Doubling about the centre (540, 960) turns 400 x 100 into 800 x 200, with its corner at
    // (140, 860) and its top right at (940, 1060).
    banner->GetTransform().SetLocalScale({2, 2, 1});
    label = &Child(banner->GetGameObject(), "Label");
    label->Place({1, 1}, {-10, -10}, {50, 20});
    // The pivot is the label's own top-right corner, so its offset is measured between the two
    // top-right corners. The inherited scale doubles it from 10 to 20.
    label->SetPivot({1, 1});
    // No RectTransform: takes the banner's rectangle.
    banner->GetGameObject().CreateChild("Plain");
    // Stretching over a parent that has no rectangle of its own must give exactly the banner's.
    plain = &Child(*banner->GetGameObject().FindChild("Plain"), "Inner");
    plain->Stretch();
  });
  std::vector<UILayout::Element> elements;
  UILayout::Run(mScene, elements);
  ExpectRect(banner->ScreenRect(), {140, 860, 800, 200}, "banner doubled about its centre");
  ExpectRect(label->ScreenRect(), {940 - 20 - 100, 1060 - 20 - 40, 100, 40}, "label offsets and size doubled too");
  ExpectRect(plain->ScreenRect(), banner->ScreenRect(), "pass-through object");

  // A tween moving the banner by local position, in reference pixels.
  Screen::SetSize(540, 960);
  banner->GetTransform().SetLocalScale({1, 1, 1});
  // The local position adds to the anchored one and is scaled like it: 100 becomes 50 pixels, so x
  // is 270 - 100 + 50 = 220.
  banner->GetTransform().SetLocalPosition({100, 0, 0});
  UILayout::Run(mScene, elements);
  ExpectRect(banner->ScreenRect(), {270 - 100 + 50, 480 - 25, 200, 50}, "offset scaled to the small screen");
}

TEST_F(UILayoutTest, DrawOrderIsCanvasSortingOrderThenHierarchySkippingInactiveParts) {
  GameObject* hidden = nullptr;
  GameObject* off = nullptr;
  mScene.Build([&] {
    // Created first but given a higher order, so it must come out after A and B, which share order
    // 0 and keep their order of creation.
    GameObject& top = MakeCanvas("Top", 5);
    Child(top, "TopChild");
    GameObject& a = MakeCanvas("A");
    GameObject& a1 = Child(a, "A1").GetGameObject();
    Child(a1, "A1a");
    // A canvas inside a canvas is an element of its root, not a root itself.
    GameObject& nested = Child(a1, "Nested").GetGameObject();
    // An order of 100 would put it last if it counted as a root; it is expected right after A1a,
    // its place in the hierarchy.
    nested.AddComponent<Canvas>().SetSortingOrder(100);
    hidden = &Child(a, "Hidden").GetGameObject();
    Child(*hidden, "UnderHidden");
    Child(a, "A2");
    GameObject& b = MakeCanvas("B");
    Child(b, "B1");
    off = &MakeCanvas("Off", -5);
  });
  // Its child stays active itself but has to drop out along with it.
  hidden->SetActive(false);
  off->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"A", "A1", "A1a", "Nested", "A2", "B", "B1", "Top", "TopChild"}));

  hidden->SetActive(true);
  off->GetComponent<Canvas>()->SetEnabled(true);
  std::vector<std::string> order = DrawOrder();
  // The nine names from before plus Off, Hidden and UnderHidden. Checked as an assertion because
  // the lines below index into the list.
  ASSERT_EQ(order.size(), 12u);
  EXPECT_EQ(order.front(), "Off") << "lowest sorting order first";
  EXPECT_EQ(order[5], "Hidden");
  EXPECT_EQ(order[6], "UnderHidden");
}

TEST_F(UILayoutTest, CanvasesOfAnotherSceneAreLeftOut) {
  mScene.Build([&] { MakeCanvas("Mine"); });
  Scene other;
  // This scene stays alive while the other is laid out, so its canvas exists at that moment and
  // must be told apart by scene.
  other.Build([&] { other.CreateObject("Theirs").AddComponent<Canvas>(); });
  EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"Mine"}));
}

}  // namespace
