// Drawing checked by pixels, on SDL's software renderer without a window.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Paths.h"
#include "engine/core/Screen.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/SdlOffscreen.h"
#include "engine/sdl/SdlTextCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// The screen: 216 x 384 pixels; the camera's half-height 9.6 gives 20 pixels
// a world unit, with world (0, 0) at screen (108, 192).
constexpr int kW = 216, kH = 384;

// A channel of 0.2 is 51 of 255, which eight bits hold exactly, and no channel of it comes near 0
// or 1, so bare background cannot pass for one of the pure test colours.
constexpr Color kBackground{0.2f, 0.2f, 0.2f, 1};
constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kYellow{1, 1, 0, 1};

::testing::AssertionResult Near(Color rActual, Color rExpected, float rTolerance = 0.02f) {
  // Alpha is not compared, so expected colours may carry any fourth value. The default tolerance
  // of 0.02 is about 5 steps of 255, which leaves room for rounding in tinting and blending.
  if (std::fabs(rActual.r - rExpected.r) <= rTolerance && std::fabs(rActual.g - rExpected.g) <= rTolerance &&
      std::fabs(rActual.b - rExpected.b) <= rTolerance)
    return ::testing::AssertionSuccess();
  // The failure carries both colours, so a failed check shows what was on the screen instead of a
  // bare false.
  return ::testing::AssertionFailure() << "got (" << rActual.r << ", " << rActual.g << ", " << rActual.b
                                       << "), wanted (" << rExpected.r << ", " << rExpected.g << ", " << rExpected.b
                                       << ")";
}

// A 96 x 32 atlas: red, green and white 16-pixel squares, and a 30-pixel
// square with a 10-pixel blue border around a yellow middle.
class Atlas {
 public:
  // Paints the picture in memory, saves it as a PNG in a temporary folder and cuts four sprites
  // out of it. The sprites share one image path and differ in their frames, so drawing them goes
  // through real image loading and atlas frames.
  Atlas() {
    std::string path = Paths::TempFolder("renderer-test-") + "/atlas.png";
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 96, 32, 32, SDL_PIXELFORMAT_ABGR8888);
    auto fill = [&](int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
      SDL_Rect rect{x, y, w, h};
      SDL_FillRect(s, &rect, SDL_MapRGBA(s->format, r, g, b, 255));
    };
    fill(0, 0, 16, 16, 255, 0, 0);
    fill(16, 0, 16, 16, 0, 255, 0);
    fill(32, 0, 16, 16, 255, 255, 255);
    fill(48, 0, 30, 30, 0, 0, 255);
    // The yellow middle has to be painted after the blue square it lies in. The square starts at x
    // 48, and 48 + 10 = 58 leaves the 10-pixel border.
    fill(58, 10, 10, 10, 255, 255, 0);
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    Red = Make("red", path, {0, 0, 16, 16});
    Green = Make("green", path, {16, 0, 16, 16});
    White = Make("white", path, {32, 0, 16, 16});
    Slice = Make("slice", path, {48, 0, 30, 30});
    // Borders of 10 on a 30-pixel frame split it into nine equal 10-pixel pieces, matching the
    // colours painted above.
    Slice.BorderLeft = Slice.BorderRight = Slice.BorderTop = Slice.BorderBottom = 10;
    Slice.PixelsPerUnit = 100;
  }
  Sprite Red, Green, White, Slice;

 private:
  // Frames are in atlas pixels from the top left corner, as they were painted. The borders stay
  // unset here, and sprites that need them add them afterwards.
  static Sprite Make(const std::string& rName, const std::string& rPath, Rect rFrame) {
    Sprite s;
    s.Name = rName;
    s.ImagePath = rPath;
    s.Frame = rFrame;
    s.PixelsPerUnit = 16;  // a 16-pixel square is one world unit
    return s;
  }
};

// Shared ground for the drawing tests. A test fills mScene inside Build, draws it with mOut and
// reads pixels back through At. The atlas is made once for the suite because it writes a file,
// while scene and output are new for each test, so no object, baked layer or rendered label
// carries over.
class SdlRendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sAtlas = new Atlas(); }
  static void TearDownTestSuite() {
    delete sAtlas;
    sAtlas = nullptr;
  }
  // The screen size is static state that outlives a test. It is set to the output's size so that
  // screen and output pixels match one to one, and TearDown puts 1080 x 1920 in its place for
  // whatever runs next.
  void SetUp() override { Screen::SetSize(kW, kH); }
  void TearDown() override { Screen::SetSize(1080, 1920); }

  // Depth 0 gets the MainCamera tag, which the tests that call Camera::Main() depend on. Cameras
  // of another depth stay untagged, so there is one main camera as long as a test makes one of
  // depth 0.
  Camera& MakeCamera(int nDepth = 0) {
    GameObject& obj = mScene.CreateObject("Camera" + std::to_string(nDepth));
    obj.SetTag(nDepth == 0 ? "MainCamera" : "Untagged");
    Camera& camera = obj.AddComponent<Camera>();
    camera.SetBackgroundColor(kBackground);
    camera.SetDepth(nDepth);
    return camera;
  }
  // The position is local: with a parent it is turned and moved along with it, without one it is
  // the world position. The sprite is handed on by address, so callers pass one from the atlas or
  // a local that lives through all the draws.
  SpriteRenderer& MakeSprite(const std::string& rName, const Sprite& rSprite, Vector2 rAt, int nOrder = 0,
                             GameObject* pParent = nullptr) {
    GameObject& obj = pParent ? pParent->CreateChild(rName) : mScene.CreateObject(rName);
    obj.GetTransform().SetLocalPosition({rAt.x, rAt.y, 0});
    SpriteRenderer& r = obj.AddComponent<SpriteRenderer>();
    r.SetSprite(&rSprite);
    r.SetSortingOrder(nOrder);
    return r;
  }
  // The reference resolution equals the screen size, so the canvas scale is 1 and rectangles can
  // be given directly in screen pixels.
  GameObject& MakeCanvas(int nOrder = 0) {
    GameObject& obj = mScene.CreateObject("Canvas");
    obj.AddComponent<Canvas>().SetSortingOrder(nOrder);
    obj.AddComponent<CanvasScaler>().SetReferenceResolution({kW, kH});
    return obj;
  }
  // Takes a rectangle by its bottom left corner in canvas pixels, while Place wants a centre and a
  // size. For example {10, 10, 40, 40} becomes centre (30, 30) and size 40 x 40, so a test looks
  // for it at At(30, 30).
  static Image& MakeImage(GameObject& rCanvas, const std::string& rName, Rect rRect) {
    GameObject& obj = rCanvas.CreateChild(rName);
    RectTransform& rt = obj.AddComponent<RectTransform>();
    rt.Place({0, 0}, {rRect.x + rRect.width / 2, rRect.y + rRect.height / 2}, {rRect.width, rRect.height});
    return obj.AddComponent<Image>();
  }
  // Screen coordinates with y growing upwards: a world point (x, y) under the unmoved camera is at
  // (108 + 20x, 192 + 20y). It reads the last frame drawn, so Draw must come first.
  Color At(int x, int y) { return mOut.PixelAt(x, y); }

  static Atlas* sAtlas;
  Scene mScene;
  // Built with the fixture, before SetUp runs, which is why its size comes from the constants and
  // not from Screen.
  SdlOffscreen mOut{kW, kH};
};

Atlas* SdlRendererTest::sAtlas = nullptr;

// Fit takes the smaller of the two scales and centres what is left over. For 1000 x 960 these are
// 0.93 and 0.5, so 0.5 wins, the picture is 540 wide and (1000 - 540) / 2 = 230 stays on the left.
TEST_F(SdlRendererTest, ViewFitsTheScreenCentredAndMapsBothWays) {
  struct Case {
    int OutW, OutH;
    float Scale, OffsetX, OffsetY;
  };
  const Case cases[] = {
      {540, 960, 0.5f, 0, 0},     // the default window, same shape
      {1000, 960, 0.5f, 230, 0},  // wider: bars left and right
      {540, 1200, 0.5f, 0, 120},  // taller: bars above and below
      {2160, 3840, 2, 0, 0},      // high-DPI output
  };
  for (const Case& c : cases) {
    SdlRenderer::View v = SdlRenderer::View::Fit(1080, 1920, c.OutW, c.OutH);
    EXPECT_FLOAT_EQ(v.Scale, c.Scale);
    EXPECT_FLOAT_EQ(v.OffsetX, c.OffsetX);
    EXPECT_FLOAT_EQ(v.OffsetY, c.OffsetY);
    // Screen (0, 0) is the bottom left corner, so it lands at the lowest row of the picture in
    // output terms: for 540 x 1200 that is 120 + 1920 * 0.5 = 1080.
    Vector2 bottomLeft = v.ToOutput({0, 0});
    EXPECT_FLOAT_EQ(bottomLeft.x, c.OffsetX);
    EXPECT_FLOAT_EQ(bottomLeft.y, c.OffsetY + 1920 * c.Scale) << "screen y grows upwards, output y downwards";
    // Going to the output and back must cancel out, offsets included, or a pointer position would
    // not match what is drawn under it.
    Vector2 back = v.ToScreen(v.ToOutput({100, 200}));
    EXPECT_NEAR(back.x, 100, 1e-3);
    EXPECT_NEAR(back.y, 200, 1e-3);
  }
}

// The positions are 3 world units apart, which is 60 pixels, so the one-unit sprites cannot
// overlap their neighbours. Overlaps happen just where two sprites share a position, and there the
// colour on top tells the drawing order.
TEST_F(SdlRendererTest, SpritesLandWhereTheCameraSeesThemInSortingThenHierarchyOrder) {
  SpriteRenderer* tinted = nullptr;
  mScene.Build([&] {
    MakeCamera();
    MakeSprite("Green", sAtlas->Green, {0, 0}, 1);
    MakeSprite("Red", sAtlas->Red, {0, 0}, 0);  // lower order: under green although built later
    MakeSprite("RedUnder", sAtlas->Red, {3, 0}, 2);
    MakeSprite("GreenOver", sAtlas->Green, {3, 0}, 2);  // same order: later in hierarchy on top
    tinted = &MakeSprite("Tinted", sAtlas->White, {-3, 3});
    tinted->SetColor(kBlue);
    auto& big = MakeSprite("Big", sAtlas->Red, {-3, -3});
    big.SetSize({2, 1});
    big.GetTransform().SetLocalScale({2, 1, 1});
  });
  mOut.Draw(mScene);
  EXPECT_TRUE(Near(At(108, 192), kGreen));
  EXPECT_TRUE(Near(At(168, 192), kGreen));
  EXPECT_TRUE(Near(At(48, 252), kBlue)) << "tint multiplies the sprite";
  EXPECT_TRUE(Near(At(48, 192), kBackground));
  // Size 2 x 1 units, scaled 2 x 1: 80 x 20 pixels about (48, 132).
  EXPECT_TRUE(Near(At(48 - 38, 132), kRed));
  // Probes sit 2 pixels inside or outside the expected edges, 40 pixels across and 10 up from the
  // middle, so a wrong size shows up without depending on how the edge pixel itself is rounded.
  EXPECT_TRUE(Near(At(48 + 38, 132 + 8), kRed));
  EXPECT_TRUE(Near(At(48 + 42, 132), kBackground));
  EXPECT_TRUE(Near(At(48, 132 + 12), kBackground));

  // A camera moved right shows the world moved left.
  Camera::Main()->GetTransform().SetPosition({3, 0, 0});
  // With the camera at x 3, world x 3 is at the middle, world x 0 moves to 108 - 60 = 48, and
  // world x 6, where nothing stands, is at 168.
  mOut.Draw(mScene);
  EXPECT_TRUE(Near(At(108, 192), kGreen));
  EXPECT_TRUE(Near(At(48, 192), kGreen));
  EXPECT_TRUE(Near(At(168, 192), kBackground));
}

// Both the turn and the colour are set on the parent while the sprite belongs to the child, so the
// test fails if either one stops at the object it was set on.
TEST_F(SdlRendererTest, TurnedSpritesAndAnimatorTintsFollowTheirParents) {
  GameObject* parent = nullptr;
  mScene.Build([&] {
    MakeCamera();
    parent = &mScene.CreateObject("Parent");
    parent->GetTransform().SetLocalRotation(90);
    auto& child = MakeSprite("Bar", sAtlas->White, {2, 0}, 0, parent);
    child.SetSize({3, 0.5f});
    parent->AddComponent<Animator>().SetColorMultiplier({1, 1, 0, 1});  // white becomes yellow
  });
  mOut.Draw(mScene);
  // The bar sits at world (0, 2), turned upright: 10 x 60 pixels about (108, 232).
  EXPECT_TRUE(Near(At(108, 232 + 25), kYellow));
  EXPECT_TRUE(Near(At(108, 232 - 25), kYellow));
  // The bar would reach this point if it had moved with its parent but not turned: lying flat it
  // spans 30 pixels to each side, upright just 5.
  EXPECT_TRUE(Near(At(108 + 20, 232), kBackground));
}

// The software renderer draws each size and turn of an atlas sprite once
// and copies it after; what lands must be what a live turn would give.
TEST_F(SdlRendererTest, TurnedAndScaledSpritesKeepTheirPlaceAndColoursFrameAfterFrame) {
  // A copy of the red sprite whose frame is widened over the neighbouring green square. Two
  // colours make the direction of a turn visible, which a plain square would hide.
  Sprite pair = sAtlas->Red;  // red left, green right
  pair.Frame = {0, 0, 32, 16};
  SpriteRenderer* bar = nullptr;
  mScene.Build([&] {
    MakeCamera();
    bar = &MakeSprite("Bar", pair, {0, 0});
    bar->SetSize({4, 2});  // 80 x 40 pixels about (108, 192)
  });
  struct Case {
    float Degrees;
    Vector2 RedAt, GreenAt;  // screen pixels, y up
  };
  const Case cases[] = {
      {0, {88, 192}, {128, 192}},
      {180, {128, 192}, {88, 192}},
      {90, {108, 172}, {108, 212}},   // counter-clockwise: the right end goes up
      {-93, {108, 212}, {108, 172}},  // between steps of the turn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Degrees);
    bar->GetTransform().SetLocalRotation(c.Degrees);
    // The first frame at an angle may have to prepare the turned picture and the second may copy
    // it, so both are checked for the same result.
    for (int frame = 0; frame < 2; ++frame) {
      mOut.Draw(mScene);
      EXPECT_TRUE(Near(At(static_cast<int>(c.RedAt.x), static_cast<int>(c.RedAt.y)), kRed)) << "frame " << frame;
      EXPECT_TRUE(Near(At(static_cast<int>(c.GreenAt.x), static_cast<int>(c.GreenAt.y)), kGreen)) << "frame " << frame;
    }
  }
  // Tinted copies of one prepared picture.
  bar->GetTransform().SetLocalRotation(45);
  bar->SetColor({1, 1, 1, 1});
  mOut.Draw(mScene);
  // This point is 8 left of and 7 below the middle. Turned back by 45 degrees it lies about 10.6
  // pixels towards the red end, so it is red, and a blue tint must take its red away and leave its
  // blue as it was.
  Color untinted = At(100, 185);
  bar->SetColor({0, 0, 1, 1});
  mOut.Draw(mScene);
  EXPECT_TRUE(Near(At(100, 185), {0, 0, untinted.b, 1})) << "the tint applies to the copy";
}

// Follows the baked layer through its life: a layer that differs from the last frame is drawn
// live, one that held still for a frame is baked, and later frames reuse it. At each step the
// picture is compared byte for byte with a renderer that never bakes, so baking may change the
// cost but not a pixel.
TEST_F(SdlRendererTest, StaticBottomLayerIsBakedAndLooksTheSameAsDrawnLive) {
  GameObject* pin = nullptr;
  GameObject* ball = nullptr;
  mScene.Build([&] {
    MakeCamera();
    // 10.8 x 19.2 units are 216 x 384 pixels, the whole screen, and order -10 puts it below all
    // the others.
    MakeSprite("Background", sAtlas->White, {0, 0}, -10).SetSize({10.8f, 19.2f});
    for (int i = 0; i < 20; ++i) {
      GameObject& p = MakeSprite("Pin" + std::to_string(i), i % 2 ? sAtlas->Red : sAtlas->Green,
                                 {-4.0f + i * 0.4f, 2.0f - i * 0.3f})
                          .GetGameObject();
      if (i == 7) pin = &p;
    }
    ball = &MakeSprite("Ball", sAtlas->Red, {0, -4}, 5).GetGameObject();
    // The body is what marks the ball as something that moves, and it keeps the ball out of the
    // layer. Without it the later move would count as a change of the layer.
    ball->AddComponent<Rigidbody>(BodyType::Kinematic);
    MakeSprite("Box", sAtlas->Green, {0, -6}, 6);  // static, but above the ball: drawn live
  });
  // The reference output draws the same scene with baking off. It has its own renderer, so drawing
  // it does not disturb the statistics read from mOut.
  SdlOffscreen live(kW, kH);
  live.Renderer().SetBakingEnabled(false);
  auto sameAsLive = [&] {
    live.Draw(mScene);
    const SDL_Surface* a = mOut.Surface();
    const SDL_Surface* b = live.Surface();
    for (int y = 0; y < kH; ++y) {
      // Rows are compared one at a time over kW * 4 bytes, because a surface's pitch may be larger
      // than its visible width and the two need not agree beyond it.
      if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                      static_cast<const Uint8*>(b->pixels) + y * b->pitch, static_cast<size_t>(kW) * 4) != 0)
        return ::testing::AssertionFailure() << "row " << y << " differs";
    }
    return ::testing::AssertionSuccess();
  };
  struct Step {
    const char* What;
    bool UsedBake, Rebaked;
  };
  // Draws first and reads the statistics of that frame. One call is exactly one frame of mOut, so
  // the order and number of the calls below are part of the test.
  auto expect = [&](const Step& s) {
    mOut.Draw(mScene);
    EXPECT_EQ(mOut.Renderer().LastStats().UsedBake, s.UsedBake) << s.What;
    EXPECT_EQ(mOut.Renderer().LastStats().Rebaked, s.Rebaked) << s.What;
    EXPECT_TRUE(sameAsLive()) << s.What;
  };
  expect({"first frame: drawn live", false, false});
  expect({"held still: baked", true, true});
  expect({"still unchanged: reused", true, false});
  ball->GetTransform().SetPosition({1, -4, 0});
  expect({"a body's sprite moving leaves the layer alone", true, false});
  pin->GetTransform().SetPosition({0, 0, 0});
  expect({"a pin moved: live", false, false});
  expect({"baked again", true, true});
  // Just one frame is drawn with the pin off, too few to bake that state. The bake from before
  // therefore still exists and matches again when the pin returns.
  pin->SetActive(false);
  expect({"a pin switched off: live", false, false});
  pin->SetActive(true);
  expect({"switched back on: the earlier bake fits again", true, false});
  EXPECT_EQ(mOut.Renderer().LastStats().Quads, 3u) << "the layer, the ball and the box";
  // The argument tells whether the textures went too. With false the render targets are gone, with
  // true the loaded images have to be made again as well. Either way the old bake must not be
  // used, so the next frame is live and the one after it bakes.
  mOut.Renderer().TargetsLost(false);
  expect({"render targets lost: live", false, false});
  expect({"and baked again", true, true});
  mOut.Renderer().TargetsLost(true);
  expect({"device lost: textures made again, live", false, false});
  expect({"baked once more", true, true});
}

// A turned 9-slice piece (a tilted wall, a stopper) is one picture turned
// as a whole: no background shows through between its pieces, and its edge
// is filtered, not stair-stepped.
TEST_F(SdlRendererTest, TurnedSlicedSpritesShowNoSeamsAndSmoothEdges) {
  // Borders of 5 at 16 pixels a unit are 0.3125 units, or 6.25 pixels on the screen. The bar is 15
  // pixels from middle to edge, so the long seams run 8.75 from the middle line, which is why
  // lines at 9 are probed below.
  Sprite plain = sAtlas->White;
  plain.BorderLeft = plain.BorderRight = plain.BorderTop = plain.BorderBottom = 5;
  SpriteRenderer* bar = nullptr;
  mScene.Build([&] {
    MakeCamera();
    bar = &MakeSprite("Bar", plain, {0, 0});
    bar->SetMode(DrawMode::Sliced);
    bar->SetSize({8, 1.5f});  // 160 x 30 pixels about (108, 192)
  });
  for (float degrees : {-29.0f, 17.0f, 63.0f}) {
    SCOPED_TRACE(degrees);
    bar->GetTransform().SetLocalRotation(degrees);
    mOut.Draw(mScene);
    // Cosine and sine turn bar coordinates, along and across, into screen ones. Y grows upwards in
    // both, so this is the plain counter-clockwise rotation about (108, 192).
    const float c = std::cos(degrees * kDegToRad), sn = std::sin(degrees * kDegToRad);
    // Along the middle line, and along lines near both long sides, where the
    // pieces meet: white throughout.
    for (float across : {0.0f, -9.0f, 9.0f}) {
      for (float along = -70; along <= 70; along += 1) {
        const float x = 108 + along * c - across * sn, y = 192 + along * sn + across * c;
        // An assertion that ends the test at the first bad pixel, since a seam would otherwise
        // report itself at up to 141 points on each line.
        ASSERT_TRUE(Near(At(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))), {1, 1, 1, 1}, 0.03f))
            << "at " << along << ", " << across;
      }
    }
    // Crossing the long edge, pixels go from white to the background through
    // shades in between: anti-aliased.
    int between = 0;
    for (float along = -60; along <= 60; along += 3) {
      // The edge is at 15, so the probes cross it from 2 pixels inside to 2 outside. Stopping at
      // 60 along keeps them clear of the short ends at 80.
      for (float across = 13; across <= 17; across += 1) {
        const float x = 108 + along * c - across * sn, y = 192 + along * sn + across * c;
        const Color got = At(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
        // Counts shades clearly apart from both sides, above 0.3 and below 0.9. A hard
        // stair-stepped edge would give just 0.2 and 1, and the count would stay at 0.
        if (got.r > kBackground.r + 0.1f && got.r < 0.9f) ++between;
      }
    }
    EXPECT_GT(between, 10);
  }
}

// The aiming line: dots taper from the first width to the last, a point on
// top of the one before it is drawn once, and the first can be left out.
TEST_F(SdlRendererTest, LineDotsTaperAndCollapsedPointsDrawNothingMore) {
  LineRenderer* line = nullptr;
  mScene.Build([&] {
    MakeCamera();
    // Three points: the first is never set and stays at the object's origin, the screen's middle,
    // where the check below expects background.
    line = &mScene.CreateObject("Line").AddComponent<LineRenderer>(3);
    line->SetColor(kYellow);
    line->SetWidth(2);        // 40 pixels
    line->SetEndWidth(0.5f);  // 10 pixels
    line->SetSkipFirst(true);
    line->SetPosition(1, {-3, 0, 0});
    line->SetPosition(2, {3, 0, 0});
  });
  mOut.Draw(mScene);
  EXPECT_TRUE(Near(At(108, 192), kBackground)) << "the first point is left out";
  // The middle of three dots is halfway between the widths: (2 + 0.5) / 2 = 1.25 units, or 25
  // pixels. Its radius is 12.5, so 8 is inside and 15 outside.
  EXPECT_TRUE(Near(At(48 + 8, 192), kYellow)) << "the middle dot, 25 pixels wide";
  EXPECT_TRUE(Near(At(48 + 15, 192), kBackground));
  EXPECT_TRUE(Near(At(168 + 2, 192), kYellow)) << "the last dot, 10 pixels wide";
  EXPECT_TRUE(Near(At(168 + 7, 192), kBackground));
  // Both remaining points now lie on the first one, which is itself skipped, so no dot is left to
  // draw.
  line->SetPosition(1, {});
  line->SetPosition(2, {});
  mOut.Draw(mScene);
  EXPECT_EQ(mOut.Renderer().LastStats().Quads, 0u) << "a line collapsed onto its first point";
}

// What an animator pulses is drawn live, like what a body moves: the baked
// layer under it stays as it was.
TEST_F(SdlRendererTest, AnimatedSpritesStayOutOfTheBakedLayer) {
  // Kept so that the test can advance the animation by hand between draws. Each advance changes
  // the coin's scale, and if the coin were part of the layer the frame would have to be drawn live
  // or baked again.
  Animator* pulse = nullptr;
  mScene.Build([&] {
    MakeCamera();
    MakeSprite("Background", sAtlas->White, {0, 0}, -10).SetSize({10.8f, 19.2f});
    SpriteRenderer& coin = MakeSprite("Coin", sAtlas->Red, {0, -6}, 0);
    pulse = &coin.GetGameObject().AddComponent<Animator>();
    AnimationClip clip = AnimationClip::ScalePulse(1, 0.5f);
    clip.Loop = true;
    pulse->SetClip("idle", clip);
    pulse->SetTrigger("idle");
  });
  mOut.Draw(mScene);
  mOut.Draw(mScene);  // held still for a frame: baked
  for (int frame = 0; frame < 5; ++frame) {
    pulse->Advance(0.1f);
    mOut.Draw(mScene);
    EXPECT_TRUE(mOut.Renderer().LastStats().UsedBake) << frame;
    EXPECT_FALSE(mOut.Renderer().LastStats().Rebaked) << frame;
  }
}

// The world behind is a green sprite over the whole screen, so wherever an image leaves a pixel
// alone the check finds green and not the camera's background.
TEST_F(SdlRendererTest, InterfaceImagesDrawOverTheWorldInTheirRectangles) {
  Image* gray = nullptr;
  mScene.Build([&] {
    MakeCamera();
    MakeSprite("World", sAtlas->Green, {0, 0}).SetSize({10.8f, 19.2f});
    GameObject& canvas = MakeCanvas();
    MakeImage(canvas, "Solid", {10, 10, 40, 40}).SetColor(kBlue);
    gray = &MakeImage(canvas, "Gray", {60, 10, 40, 40});
    gray->SetSprite(&sAtlas->Red);
    gray->SetGray(true);
    MakeImage(canvas, "HitArea", {110, 10, 40, 40}).SetInvisible(true);
    Image& sliced = MakeImage(canvas, "Panel", {10, 100, 120, 80});
    sliced.SetSprite(&sAtlas->Slice);
    sliced.SetMode(DrawMode::Sliced);
    Image& fitted = MakeImage(canvas, "Fitted", {150, 100, 60, 20});
    fitted.SetSprite(&sAtlas->Red);
    fitted.SetPreserveAspect(true);
  });
  mOut.Draw(mScene);
  EXPECT_TRUE(Near(At(30, 30), kBlue));
  // Pure red turned to grey keeps just the red weight of the common luma formula: 0.299 * 1 +
  // 0.587 * 0 + 0.114 * 0.
  float luma = 0.299f;
  EXPECT_TRUE(Near(At(80, 30), {luma, luma, luma, 1}, 0.01f)) << "grey mode keeps the brightness";
  EXPECT_TRUE(Near(At(130, 30), kGreen)) << "an invisible hit area draws nothing";
  // The 10-pixel border keeps its width on a 120 x 80 panel.
  EXPECT_TRUE(Near(At(15, 140), kBlue));
  // A plain stretch would widen the left border fourfold, from 10 to 40 pixels, and x 22 would be
  // blue. Kept at 10 it ends at x 20, so yellow here shows that the panel is sliced.
  EXPECT_TRUE(Near(At(22, 140), kYellow));
  EXPECT_TRUE(Near(At(70, 175), kBlue));
  EXPECT_TRUE(Near(At(70, 140), kYellow));
  // A square sprite kept square in a 60 x 20 rectangle: 20 x 20 in the middle.
  EXPECT_TRUE(Near(At(180, 110), kRed));
  // The square fills x 170 to 190 of a rectangle that runs from 150 to 210, so x 160 is inside the
  // rectangle but outside the picture.
  EXPECT_TRUE(Near(At(160, 110), kGreen));
}

// Two cameras split the world by draw layer: the main one leaves out layer 5 and the effects one
// sees nothing else. A canvas tied to a camera is drawn along with it, so depth places the effects
// over the interface.
TEST_F(SdlRendererTest, ACameraOfGreaterDepthDrawsOverACanvasThatFollowsTheMainCamera) {
  Canvas* canvas = nullptr;
  mScene.Build([&] {
    Camera& main = MakeCamera(0);
    main.SetCullingMask(~(1u << 5));
    Camera& effects = MakeCamera(1);
    effects.SetCullingMask(1u << 5);
    GameObject& c = MakeCanvas();
    canvas = c.GetComponent<Canvas>();
    canvas->SetWorldCamera(&main);
    MakeImage(c, "Panel", {0, 0, kW, kH}).SetColor(kBlue);
    GameObject& burst = mScene.CreateObject("Burst");
    burst.SetDrawLayer(5);
    ParticleSystem& particles = burst.AddComponent<ParticleSystem>();
    particles.Settings.BurstCount = 1;
    // One particle without speed stays at its object's origin, so a 40-pixel red square covers the
    // middle of the screen and can be checked at a fixed pixel.
    particles.Settings.StartSpeedMin = particles.Settings.StartSpeedMax = 0;
    particles.Settings.StartSize = 2;
    particles.Settings.StartColor = kRed;
    particles.Play();
    MakeSprite("HiddenByPanel", sAtlas->Green, {3, 0});
  });
  mOut.Draw(mScene);
  EXPECT_TRUE(Near(At(108, 192), kRed)) << "the effects camera draws after the canvas";
  // Blue here also shows that the second camera does not wipe the screen with its own background
  // before it draws.
  EXPECT_TRUE(Near(At(168, 192), kBlue)) << "the main camera's sprite is under the canvas";
  canvas->SetWorldCamera(nullptr);
  mOut.Draw(mScene);
  EXPECT_TRUE(Near(At(108, 192), kBlue)) << "a canvas without a camera draws over every camera";
}

// Point positions are relative to the line's object. With the object at (0, 5) the dots are on row
// 192 + 100 = 292, and points 2 units apart land 40 pixels apart, at x 108, 148 and 188.
TEST_F(SdlRendererTest, LinesDrawDotsInTheirObjectsSpace) {
  mScene.Build([&] {
    MakeCamera();
    GameObject& spawn = mScene.CreateObject("Spawn");
    spawn.GetTransform().SetLocalPosition({0, 5, 0});
    LineRenderer& line = spawn.AddComponent<LineRenderer>(3);
    line.SetColor(kYellow);
    line.SetWidth(0.5f);
    for (size_t i = 0; i < 3; ++i) line.SetPosition(i, {static_cast<float>(i) * 2, 0, 0});
  });
  mOut.Draw(mScene);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near(At(108 + 40 * i, 292), kYellow)) << "dot " << i;
  EXPECT_TRUE(Near(At(108 + 20, 292), kBackground)) << "gaps between the dots";
}

// Rendering text is the costly step, so the cache counts it and the test follows that count: one
// for each label at first, then one more when the text changes and one more when the font size
// does.
TEST_F(SdlRendererTest, LabelsRenderOnceUntilTheirTextOrSizeChanges) {
  Text* label = nullptr;
  Text* world = nullptr;
  mScene.Build([&] {
    MakeCamera();
    GameObject& canvas = MakeCanvas();
    GameObject& obj = canvas.CreateChild("Label");
    obj.AddComponent<RectTransform>().Place({0, 0}, {108, 40}, {200, 60});
    label = &obj.AddComponent<Text>("Level 12", 40);
    label->SetColor(kYellow);
    GameObject& count = mScene.CreateObject("Count");
    count.GetTransform().SetLocalPosition({0, 2, 0});
    world = &count.AddComponent<Text>("-2", 2);
    world->SetColor(kRed);
    world->SetOutlineColor({1, 1, 1, 1});
  });
  SdlTextCache& texts = mOut.Renderer().Texts();
  mOut.Draw(mScene);
  EXPECT_EQ(texts.RenderCount(), 2u);
  // Counts pixels close to a colour in a box whose upper limits are not included. Letter shapes
  // depend on the font, so the checks ask for a minimum amount of colour and not for exact pixels.
  auto count = [&](Color rColor, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Near(At(x, y), rColor, 0.05f) ? 1 : 0;
    return n;
  };
  EXPECT_GT(count(kYellow, 8, 10, 208, 70), 200) << "the label's letters in its rectangle";
  EXPECT_EQ(count(kYellow, 0, 80, kW, kH), 0);
  // The box is 60 x 40 pixels around (108, 232), where world (0, 2) appears.
  EXPECT_GT(count(kRed, 78, 212, 138, 252), 50) << "the world label at its object";
  EXPECT_GT(count({1, 1, 1, 1}, 78, 212, 138, 252), 30) << "with its outline";

  label->SetColor({1, 1, 0, 0.5f});  // a fade changes only the alpha
  mOut.Draw(mScene);
  EXPECT_EQ(texts.RenderCount(), 2u);
  label->SetText("Level 13");
  world->GetTransform().SetLocalScale({1.5f, 1.5f, 1});  // scaled runs are stretched, not rendered again
  mOut.Draw(mScene);
  // Two changes were made but one render is expected: the new text accounts for it, and the scaled
  // world label must add none.
  EXPECT_EQ(texts.RenderCount(), 3u);
  label->SetFontSize(48);
  mOut.Draw(mScene);
  EXPECT_EQ(texts.RenderCount(), 4u);
}

// Where the output keeps its last frame (a browser's canvas), a frame the
// same as the one shown is not drawn; any change on the screen is, and looks
// as a renderer that draws every frame draws it.
TEST_F(SdlRendererTest, UnchangedFramesAreSkippedAndAnyChangeIsDrawnAsUsual) {
  SpriteRenderer* sprite = nullptr;
  Image* image = nullptr;
  Text* label = nullptr;
  mScene.Build([&] {
    MakeCamera();
    sprite = &MakeSprite("Red", sAtlas->Red, {-2, 0});
    MakeSprite("Slice", sAtlas->Slice, {2, 3}).GetTransform().SetLocalRotation(30);
    GameObject& canvas = MakeCanvas();
    image = &MakeImage(canvas, "Panel", {20, 300, 60, 40});
    image->SetColor({0, 0, 1, 0.5f});
    GameObject& obj = canvas.CreateChild("Label");
    obj.AddComponent<RectTransform>().Place({0, 0}, {108, 40}, {200, 60});
    label = &obj.AddComponent<Text>("Level 12", 40);
  });
  SdlRenderer& renderer = mOut.Renderer();
  renderer.SetSkipUnchanged(true);
  // Drawn afresh each time, by the same path (geometry, also on the software renderer).
  SdlOffscreen everyFrame(kW, kH);
  // Skipping is switched on here too, so that both outputs take the same drawing path. ForgetShown
  // before each draw then makes sure this one really draws.
  everyFrame.Renderer().SetSkipUnchanged(true);
  // Near is called again for the pixel that failed because its result already holds the two
  // colours, and the position can be added to it.
  auto sameAsEveryFrame = [&]() -> ::testing::AssertionResult {
    everyFrame.Renderer().ForgetShown();
    everyFrame.Draw(mScene);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (!Near(At(x, y), everyFrame.PixelAt(x, y), 0.01f))
          return Near(At(x, y), everyFrame.PixelAt(x, y), 0.01f) << " at " << x << ", " << y;
    return ::testing::AssertionSuccess();
  };
  mOut.Draw(mScene);
  EXPECT_FALSE(renderer.LastStats().Unchanged) << "the first frame";
  EXPECT_TRUE(sameAsEveryFrame());
  mOut.Draw(mScene);
  EXPECT_TRUE(renderer.LastStats().Unchanged);

  // The changes add up, so their order matters: the tint must come before the sprite is hidden, or
  // it would alter nothing on the screen. Red tinted yellow still looks red, so a change has to be
  // noticed from what is drawn and not from the resulting pixels. The last two leave the scene
  // alone and lose the shown picture or the textures.
  const struct {
    const char* What;
    std::function<void()> Change;
  } changes[] = {
      {"a sprite moves",
       [&] {
         sprite->GetTransform().SetLocalPosition({-2, 1, 0});
       }},
      {"a sprite's tint", [&] { sprite->SetColor(kYellow); }},
      {"a sprite hides", [&] { sprite->GetGameObject().SetActive(false); }},
      {"an image's colour",
       [&] {
         image->SetColor({0, 1, 0, 0.5f});
       }},
      {"a label's text", [&] { label->SetText("Level 13"); }},
      {"a label fades",
       [&] {
         label->SetColor({1, 1, 1, 0.5f});
       }},
      {"the camera's background", [&] { Camera::Main()->SetBackgroundColor(kGreen); }},
      {"the output was cleared", [&] { renderer.ForgetShown(); }},
      {"the textures were lost", [&] { renderer.TargetsLost(true); }},
  };
  // Each change gets two draws. The first must not be skipped and must look like the reference,
  // and the second, with nothing altered since, must be skipped again.
  for (const auto& c : changes) {
    SCOPED_TRACE(c.What);
    c.Change();
    mOut.Draw(mScene);
    EXPECT_FALSE(renderer.LastStats().Unchanged);
    EXPECT_TRUE(sameAsEveryFrame());
    mOut.Draw(mScene);
    EXPECT_TRUE(renderer.LastStats().Unchanged) << "and then held still";
  }
}

// A centred label asked to centre off its rectangle's middle does so as far
// as its rectangle lets it: a short caption beside an icon sits on the
// button's middle, a long one keeps inside its rectangle.
TEST_F(SdlRendererTest, ACentredLabelCentresWhereAskedAsFarAsItsRectangleAllows) {
  Text* label = nullptr;
  mScene.Build([&] {
    MakeCamera();
    GameObject& canvas = MakeCanvas();
    GameObject& obj = canvas.CreateChild("Caption");
    obj.AddComponent<RectTransform>().Place({0, 0}, {108, 40}, {200, 60});  // x 8 .. 208
    label = &obj.AddComponent<Text>("ab", 30);
    label->SetColor(kYellow);
  });
  // Draws a frame and measures where the letters really are: the middle between the leftmost and
  // rightmost yellowish column, or -1 if there are none. The + 1 counts the full width of the last
  // pixel, so columns 100 to 115 give 108. The search covers the whole screen width, so letters
  // that left the rectangle would count too.
  auto middle = [&] {
    mOut.Draw(mScene);
    int left = kW, right = -1;
    for (int y = 10; y < 70; ++y)
      for (int x = 0; x < kW; ++x)
        if (Near(At(x, y), kYellow, 0.2f)) left = std::min(left, x), right = std::max(right, x);
    return right < 0 ? -1.0f : (static_cast<float>(left + right) + 1) / 2;
  };
  EXPECT_NEAR(middle(), 108, 3) << "the rectangle's middle by default";
  // The value is a fraction of the rectangle's width: 8 + 0.25 * 200 = 58.
  label->SetCentreAt(0.25f);
  EXPECT_NEAR(middle(), 58, 3);
  label->SetText("a much longer line");
  // Centring on the left edge would push half of the line out. Held at x 8 instead, a line wider
  // than 100 pixels has its middle beyond 58.
  label->SetCentreAt(0);
  EXPECT_GT(middle(), 58) << "kept inside its rectangle";
}

// Pairs a language tag with the index of the face it should get. A script part outweighs the
// region, so zh-Hans-HK gives 2 although zh-MO gives 3, and an underscore works like a hyphen.
// Parts must match whole: jav is not ja and zh-TWX is not zh-TW, and both fall back to 2.
TEST(SdlTextCacheTest, FaceFollowsTheLanguageTag) {
  const std::pair<const char*, int> cases[] = {
      {"ja-JP", 0}, {"ja", 0},      {"ko-KR", 1},      {"zh-CN", 2},  {"zh-Hans", 2}, {"zh-Hans-HK", 2},
      {"zh-TW", 3}, {"zh-Hant", 3}, {"zh-Hant-CN", 3}, {"zh_HK", 3},  {"zh-MO", 3},   {"en-US", 2},
      {"de", 2},    {"", 2},        {"jav", 2},        {"zh-TWX", 2},
  };
  for (const auto& [tag, face] : cases) EXPECT_EQ(SdlTextCache::FaceForLanguage(tag), face) << tag;
}

// The cache keeps one open face per weight and sets it to each size in
// turn: a run must come out as it does from a face opened at its size,
// whatever sizes and outlines were rendered before it.
TEST(SdlTextCacheTest, ARunIsTheSameWhateverSizesCameBefore) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 512, 128, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr);
  // Draws a run on black at the top left and copies the whole target, so that two runs can be
  // compared after the target has been drawn over.
  auto pixels = [&](const SdlTextCache::Run& rRun) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect at{0, 0, rRun.Width, rRun.Height};
    SDL_RenderCopy(renderer, rRun.Texture, nullptr, &at);
    // SDL may hold drawing commands back in a batch. Without the flush the surface could still
    // show the picture from before.
    SDL_RenderFlush(renderer);
    const auto* first = static_cast<const Uint32*>(target->pixels);
    // Reads the surface as one block without gaps, which holds because a row of 512 four-byte
    // pixels needs no padding.
    return std::vector<Uint32>(first, first + target->w * target->h);
  };
  auto style = [](int nSize, bool bBold, bool bOutline) {
    SdlTextCache::Style s;
    s.Text = "Level 12 \xe3\x83\xac\xe3\x83\x99\xe3\x83\xab";  // Latin and kana
    s.PixelSize = nSize;
    s.Fill = {1, 1, 0, 1};
    // An outline with zero alpha stands for a run without one.
    s.Outline = bOutline ? Color{0, 0, 1, 1} : Color{0, 0, 0, 0};
    s.Bold = bBold;
    return s;
  };
  const SdlTextCache::Style asked[] = {style(40, false, false), style(24, true, true), style(64, false, true)};
  // The cache is given the address to tell who a run belongs to, and the number stored there plays
  // no part. A second owner below keeps its requests apart from this one's.
  int owner = 0;
  for (const SdlTextCache::Style& wanted : asked) {
    // A new cache that renders a single run gives the reference, as nothing came before it. Both
    // caches end with the loop body, before the renderer that their textures belong to is
    // destroyed.
    SdlTextCache fresh(renderer);
    const SdlTextCache::Run& alone = fresh.Get(&owner, wanted);
    ASSERT_NE(alone.Texture, nullptr) << "no font";
    const std::vector<Uint32> expected = pixels(alone);
    SdlTextCache used(renderer);
    int other = 0;
    // Runs through all the styles for another owner, with a small outlined run of the wanted
    // weight after each. The last thing rendered before the wanted run is thus at size 12 with an
    // outline, so both size and outline have to be set anew, or taken off in the case of the plain
    // 40-pixel run.
    for (const SdlTextCache::Style& before : asked)
      used.Get(&other, before), used.Get(&owner, style(12, wanted.Bold, true));
    const SdlTextCache::Run& after = used.Get(&owner, wanted);
    SCOPED_TRACE(std::to_string(wanted.PixelSize) + (wanted.Bold ? " bold" : ""));
    EXPECT_EQ(after.Width, alone.Width);
    EXPECT_EQ(after.Height, alone.Height);
    EXPECT_TRUE(pixels(after) == expected) << "the run's pixels";
  }
  // The renderer draws into the surface, so it has to go first.
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

}  // namespace
