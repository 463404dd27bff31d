// The window front-end on SDL's dummy video driver: the frame clock, the
// letterboxed pointer, touch, pausing on focus loss, and the device.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <string>

#include "ScopedEnv.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Animator.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/SdlApplication.h"
#include "engine/sdl/SdlDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// Feeds a clock a list of elapsed times and checks how many whole frames each one releases. Time
// short of a frame is carried over, so two halves make one frame, while time beyond the cap is
// dropped: 0.5 s is 30 frames, but 4 run and the next step gives 1 again, not more of the backlog.
TEST(FrameClockTest, TurnsRealTimeIntoWholeFramesAndDropsALongStall) {
  struct Case {
    const char* Name;
    std::vector<double> Steps;
    // Matched to Steps by index, so both lists need the same length.
    std::vector<int> Frames;
    // The most frames one Advance may release; the rows for a loop at rest raise it, since at ten
    // calls a second each call has 6 frames to run.
    int Most = FrameClock::kMaxCatchUp;
    bool Started = false;  // as a run's loop begins
  };
  const double f = 1.0 / 60;
  const Case cases[] = {
      {"one refresh at 60 Hz", {f, f, f}, {1, 1, 1}},
      {"120 Hz: every other refresh", {f / 2, f / 2, f / 2, f / 2}, {0, 1, 0, 1}},
      {"30 Hz: two a refresh", {2 * f, 2 * f}, {2, 2}},
      {"a stall runs four frames and forgets the rest", {0.5, f}, {4, 1}},
      {"the clock never runs backwards", {-1, f}, {0, 1}},
      {"a loop at rest, ten times a second", {0.1, 0.1}, {6, 6}, SdlApplication::kRestCatchUp},
      {"... which drops a stall too", {0.5, 0.1}, {8, 6}, SdlApplication::kRestCatchUp},
      {"a run's first frame is due at once", {0, f / 2, f / 2}, {1, 0, 1}, FrameClock::kMaxCatchUp, true},
  };
  for (const Case& c : cases) {
    // A new clock for each case, because a clock carries its remainder from one Advance to the
    // next.
    FrameClock clock;
    if (c.Started) clock.Start();
    for (size_t i = 0; i < c.Steps.size(); ++i)
      EXPECT_EQ(clock.Advance(c.Steps[i], c.Most), c.Frames[i]) << c.Name << " step " << i;
  }
  FrameClock opening;
  opening.Start();
  // Reset must leave the frame promised by Start in place, so that even an Advance of 0 seconds
  // releases it.
  opening.Reset();
  EXPECT_EQ(opening.Advance(0), 1) << "focus lost and regained as the window opens does not put the first frame off";
}

// The scale is the largest that fits both sides: 1080x2340 is bound by its height, 960 / 2340,
// which gives a width of 443. For landscape screens the box is turned to 960x540, so 2048x1536
// becomes 720x540.
TEST(SdlApplicationTest, DefaultWindowKeepsTheScreensShapeInA540By960Box) {
  struct Case {
    int W, H, WantW, WantH;
  };
  for (const Case& c : {Case{1080, 1920, 540, 960}, Case{1080, 2340, 443, 960}, Case{1536, 2048, 540, 720},
                        Case{2048, 1536, 720, 540}, Case{1920, 1080, 960, 540}}) {
    int w = 0, h = 0;
    SdlApplication::DefaultWindowSize(c.W, c.H, w, h);
    EXPECT_EQ(w, c.WantW) << c.W << "x" << c.H;
    EXPECT_EQ(h, c.WantH) << c.W << "x" << c.H;
  }
}

// Builds a mouse event in window points. SDL_Event is a union whose motion and button members are
// laid out differently, so the member filled has to match the type; nButton is not used for a
// motion. nWhich names the mouse, and SDL_TOUCH_MOUSEID there marks an event SDL derived from a
// touch.
SDL_Event Mouse(Uint32 nType, int nX, int nY, Uint8 nButton = SDL_BUTTON_LEFT, Uint32 nWhich = 0) {
  SDL_Event e{};
  e.type = nType;
  if (nType == SDL_MOUSEMOTION) {
    e.motion.x = nX;
    e.motion.y = nY;
    e.motion.which = nWhich;
  } else {
    e.button.x = nX;
    e.button.y = nY;
    e.button.button = nButton;
    e.button.which = nWhich;
  }
  return e;
}

// Finger positions are fractions of the window from 0 to 1, unlike the window points that Mouse
// takes.
SDL_Event Finger(Uint32 nType, SDL_FingerID nId, float rX, float rY) {
  SDL_Event e{};
  e.type = nType;
  e.tfinger.fingerId = nId;
  e.tfinger.x = rX;
  e.tfinger.y = rY;
  return e;
}

// Window changes share one event type, and nEvent is the subtype that tells focus, minimise and
// restore apart.
SDL_Event Window(Uint8 nEvent) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = nEvent;
  return e;
}

// A hidden 700 x 600 window showing a 1080 x 1920 screen: the screen is
// drawn 600 pixels high and letterboxed left and right.
class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Input's state is static and shared by all tests, so a press or key left over from another
    // one must be gone before the window opens.
    Input::Reset();
    SdlApplication::Options options;
    options.WindowWidth = 700;
    options.WindowHeight = 600;
    options.Visible = false;
    options.VSync = false;
    options.SafeArea = {0, 80, 1080, 1760};
    mApp = std::make_unique<SdlApplication>(options);
    // A failed assertion here keeps the test body from running, so the tests can use mApp and
    // mView without checking them.
    ASSERT_TRUE(mApp->Open());
    mView = mApp->CurrentView();
  }
  void TearDown() override {
    // The application goes before Input is cleared, so the next test starts without a held pointer
    // or key.
    mApp.reset();
    Input::Reset();
  }
  // The window point over a screen point.
  SDL_Point At(float rScreenX, float rScreenY) const {
    Vector2 out = mView.ToOutput({rScreenX, rScreenY});
    // SDL's mouse events carry whole points. With 600 points for 1920 pixels a point covers 3.2
    // pixels, so rounding moves a position by up to 1.6, which is why the tests allow 2 or 3
    // pixels.
    return {static_cast<int>(std::lround(out.x)), static_cast<int>(std::lround(out.y))};
  }
  // Goes straight to the handler, not through SDL's queue. Pointer changes are then read after
  // Input::BeginFrame, while held keys can be asked for at once.
  void Send(const SDL_Event& rEvent) { mApp->HandleEvent(rEvent); }

  std::unique_ptr<SdlApplication> mApp;
  // Copied once after opening; the tests never resize the window, so it stays valid for placing
  // events.
  SdlRenderer::View mView;
};

TEST_F(WindowFixture, SetsTheEmulatedScreenAndLetterboxesIt) {
  EXPECT_EQ(Screen::Width(), 1080);
  EXPECT_EQ(Screen::Height(), 1920);
  EXPECT_FLOAT_EQ(Screen::SafeArea().y, 80);
  EXPECT_FLOAT_EQ(Screen::SafeArea().height, 1760);
  Rect vp = mView.Viewport();
  // At 600 / 1920 = 0.3125 the screen is 337.5 points wide, which leaves about 181 points of bar
  // on either side of the 700.
  EXPECT_GT(vp.x, 0) << "bars left and right";
  EXPECT_FLOAT_EQ(vp.y, 0);
}

TEST_F(WindowFixture, MouseDrivesThePrimaryPointerInScreenPixels) {
  // In window points the centre is about (350, 300) and the lower place about (266, 450): window y
  // grows downwards, so the smaller screen y gives the larger window y.
  SDL_Point centre = At(540, 960), low = At(270, 480);
  Send(Mouse(SDL_MOUSEBUTTONDOWN, centre.x, centre.y));
  Input::BeginFrame();
  EXPECT_TRUE(Input::PointerDown());
  EXPECT_NEAR(Input::PointerPosition().x, 540, 2);
  EXPECT_NEAR(Input::PointerPosition().y, 960, 2);
  Send(Mouse(SDL_MOUSEMOTION, low.x, low.y));
  Input::BeginFrame();
  EXPECT_TRUE(Input::PointerHeld());
  EXPECT_NEAR(Input::PointerPosition().x, 270, 2) << "y grows upwards on the screen";
  EXPECT_NEAR(Input::PointerPosition().y, 480, 2);
  Send(Mouse(SDL_MOUSEBUTTONUP, low.x, low.y));
  Input::BeginFrame();
  EXPECT_TRUE(Input::PointerUp());
}

TEST_F(WindowFixture, PressesInTheBarsAreIgnoredAndDragsHoldAtTheEdge) {
  Rect vp = mView.Viewport();
  // Half of vp.x is the middle of the left bar. Neither the press nor its release there may reach
  // Input as an event.
  Send(Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(vp.x / 2), 300));
  Send(Mouse(SDL_MOUSEBUTTONUP, static_cast<int>(vp.x / 2), 300));
  Input::BeginFrame();
  EXPECT_TRUE(Input::FrameEvents().empty());

  SDL_Point inside = At(100, 960);
  Send(Mouse(SDL_MOUSEBUTTONDOWN, inside.x, inside.y));
  // A drag that began on the screen goes on in the bar, with its position held to the nearest
  // screen edge. Press and motion fall in one frame, so the press is reported together with the
  // position after the move.
  Send(Mouse(SDL_MOUSEMOTION, 1, inside.y));
  Input::BeginFrame();
  EXPECT_TRUE(Input::PointerDown());
  EXPECT_FLOAT_EQ(Input::PointerPosition().x, 0);
  // The release counts although it happens in the right bar, because its press began inside. The
  // edge there is 1079, the last column of a screen 1080 wide.
  Send(Mouse(SDL_MOUSEBUTTONUP, static_cast<int>(vp.x + vp.width + 5), inside.y));
  Input::BeginFrame();
  EXPECT_TRUE(Input::PointerUp());
  EXPECT_FLOAT_EQ(Input::PointerPosition().x, 1079);
}

TEST_F(WindowFixture, OtherMouseButtonsAreReportedApart) {
  SDL_Point p = At(540, 960);
  Send(Mouse(SDL_MOUSEBUTTONDOWN, p.x, p.y, SDL_BUTTON_RIGHT));
  Input::BeginFrame();
  EXPECT_FALSE(Input::PointerDown());
  // Input numbers the right button 1, whereas SDL's own constant for it is 3. It must not act as
  // the primary pointer.
  EXPECT_TRUE(Input::ButtonDown(1));
}

TEST_F(WindowFixture, TheFirstFingerIsThePointerAndEveryFingerIsTold) {
  int w = 0, h = 0;
  SDL_GetWindowSize(mApp->Window(), &w, &h);
  // The sizes are divisors below, so the test ends here if the window has no width.
  ASSERT_GT(w, 0);
  auto fraction = [&](SDL_Point p) { return Vector2{static_cast<float>(p.x) / w, static_cast<float>(p.y) / h}; };
  const Vector2 first = fraction(At(540, 960)), second = fraction(At(270, 480));
  Send(Finger(SDL_FINGERDOWN, 7, first.x, first.y));
  Send(Finger(SDL_FINGERDOWN, 8, second.x, second.y));
  Send(Finger(SDL_FINGERDOWN, 9, 0.01f, 0.5f));  // in the bars beside the screen
  // The mouse copy SDL may make of a touch is not a second pointer.
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 3, 3, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  Input::BeginFrame();
  // One event in all: the second finger and the one in the bars make no pointer events of their
  // own.
  ASSERT_EQ(Input::FrameEvents().size(), 1u);
  EXPECT_TRUE(Input::PointerDown());
  EXPECT_NEAR(Input::PointerPosition().x, 540, 3);
  EXPECT_NEAR(Input::PointerPosition().y, 960, 3);
  // Every finger on the screen, for a pinch, in the order they landed.
  ASSERT_EQ(Input::Fingers().size(), 2u);
  EXPECT_EQ(Input::Fingers()[1].Id, 8);
  EXPECT_NEAR(Input::Fingers()[1].Position.x, 270, 3);
  EXPECT_NEAR(Input::Fingers()[1].Position.y, 480, 3);
  Send(Finger(SDL_FINGERUP, 8, second.x, second.y));
  // Finger 9 was never taken on, so its lifting must change nothing.
  Send(Finger(SDL_FINGERUP, 9, 0.01f, 0.5f));
  Input::BeginFrame();
  EXPECT_TRUE(Input::PointerHeld()) << "another finger lifting is not the release";
  ASSERT_EQ(Input::Fingers().size(), 1u);
  EXPECT_EQ(Input::Fingers()[0].Id, 7);
  Send(Finger(SDL_FINGERUP, 7, first.x, first.y));
  Input::BeginFrame();
  EXPECT_TRUE(Input::PointerUp());
  EXPECT_TRUE(Input::Fingers().empty());
}

// SDL 2 tells no cancelled touch; the host pushes one of the front-end's type.
TEST_F(WindowFixture, ACancelledTouchLetsGoOfThePointerWithoutARelease) {
  int w = 0, h = 0;
  SDL_GetWindowSize(mApp->Window(), &w, &h);
  ASSERT_GT(w, 0);
  const SDL_Point p = At(540, 960);
  const float x = static_cast<float>(p.x) / w, y = static_cast<float>(p.y) / h;
  Send(Finger(SDL_FINGERDOWN, 7, x, y));
  Input::BeginFrame();
  ASSERT_TRUE(Input::PointerHeld());
  SDL_Event cancel = Finger(SDL_FINGERUP, 7, x, y);
  // The same data as a lifted finger with only the type changed, so the missing release below
  // comes from the type alone. The type is asked for at run time, as it is not one of SDL's own
  // constants.
  cancel.type = SdlApplication::FingerCancelEvent();
  Send(cancel);
  Input::BeginFrame();
  EXPECT_FALSE(Input::PointerHeld());
  EXPECT_FALSE(Input::PointerUp());
  // A cancel has a state of its own, apart from the release, so that code waiting for PointerUp
  // does not act on it.
  EXPECT_TRUE(Input::PointerCancelled());
  EXPECT_TRUE(Input::Fingers().empty());
  // The next touch is the pointer again.
  Send(Finger(SDL_FINGERDOWN, 8, x, y));
  Input::BeginFrame();
  EXPECT_TRUE(Input::PointerDown());
}

TEST_F(WindowFixture, TheWheelAndHeldKeysAreTold) {
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
#if SDL_VERSION_ATLEAST(2, 0, 18)
  // This member exists from SDL 2.0.18 on. Both hold 2, so the result is the same whichever one
  // the handler reads.
  wheel.wheel.preciseY = 2;
#endif
  Send(wheel);
  Send(wheel);
  Input::BeginFrame();
  // Two events of 2 notches each add up within the frame.
  EXPECT_FLOAT_EQ(Input::WheelNotches(), 4);
  Input::BeginFrame();
  EXPECT_FLOAT_EQ(Input::WheelNotches(), 0) << "a frame's notches only";

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_SPACE;
  Send(key);
  // Read without a BeginFrame in between: held keys follow the events directly.
  EXPECT_TRUE(Input::KeyHeld("Space"));
  key.type = SDL_KEYUP;
  Send(key);
  EXPECT_FALSE(Input::KeyHeld("Space"));
  key.type = SDL_KEYDOWN;
  Send(key);
  Send(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_FALSE(Input::KeyHeld("Space")) << "no key-up comes to a window without focus";
}

// The application can be paused for more than one reason and resumes only when none is left. The
// listener hears changes of the overall state, not each event: minimising while already paused
// adds no call, and regaining focus while minimised adds none either.
TEST_F(WindowFixture, LosingFocusStopsTimeAndCancelsAHeldPress) {
  std::vector<bool> told;
  mApp->SetPauseListener([&](bool bPaused) { told.push_back(bPaused); });
  SDL_Point p = At(540, 960);
  Send(Mouse(SDL_MOUSEBUTTONDOWN, p.x, p.y));
  Input::BeginFrame();
  ASSERT_TRUE(Input::PointerHeld());

  Send(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_TRUE(mApp->Paused());
  Input::BeginFrame();
  // Let go, but not released: an aim under way is dropped, not shot.
  EXPECT_FALSE(Input::PointerHeld());
  EXPECT_FALSE(Input::PointerUp());
  EXPECT_TRUE(Input::PointerCancelled());
  Send(Window(SDL_WINDOWEVENT_MINIMIZED));
  Send(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_TRUE(mApp->Paused()) << "still minimised";
  Send(Window(SDL_WINDOWEVENT_RESTORED));
  EXPECT_FALSE(mApp->Paused());
  SDL_Event background{};
  background.type = SDL_APP_DIDENTERBACKGROUND;
  Send(background);
  EXPECT_TRUE(mApp->Paused());
  background.type = SDL_APP_DIDENTERFOREGROUND;
  Send(background);
  EXPECT_FALSE(mApp->Paused());
  // Four calls for seven events: focus lost, restored, into the background, and back to the
  // foreground.
  EXPECT_EQ(told, (std::vector<bool>{true, false, true, false}));
}

TEST_F(WindowFixture, RunsFramesUntilQuitAndStopsOnTheWindowsClose) {
  Scene scene;
  int frames = 0;
  mApp->SetAfterFrame([&] {
    // Quitting from inside the third frame's callback must end the run without a fourth frame,
    // which the scene's own count confirms.
    if (++frames == 3) mApp->Quit();
  });
  int between = 0;
  mApp->SetBetweenFrames([&] { ++between; });
  mApp->Run(scene);
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(scene.FrameCount(), 3u);
  // Only a lower bound, since how often the loop turns between frames depends on the real clock.
  EXPECT_GE(between, 1);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SdlApplication::Options options;
  options.Visible = false;
  // This application is never opened; a quit event must be noted without a window or a running
  // loop.
  SdlApplication other(options);
  other.HandleEvent(quit);
  EXPECT_TRUE(other.QuitRequested());
}

// A browser's loop: a screen nobody touches comes to rest once its idle
// loops have played out and nothing changes; a touch wakes it at once.
TEST(SdlApplicationRestTest, AnUntouchedScreenComesToRestAndATouchWakesIt) {
  Input::Reset();
  SdlApplication::Options options;
  options.Visible = false;
  options.VSync = false;
  options.FastForward = true;  // a frame a call, whatever the clock says
  options.SkipUnchangedFrames = true;
  options.RestLoopsAfterSeconds = 1;
  SdlApplication app(options);
  ASSERT_TRUE(app.Open());
  Scene scene;
  scene.Build([&] {
    scene.CreateObject("Camera").AddComponent<Camera>();
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& glow = canvas.CreateChild("Glow");
    glow.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {300, 300});
    glow.AddComponent<Image>().SetColor({1, 0, 0, 1});
    auto& pulse = glow.AddComponent<Animator>();
    // A looping fade of half a second changes the picture in every round, so the screen cannot
    // come to rest while it plays.
    AnimationClip fade = AnimationClip::FadeOut(0.5f);
    fade.Loop = true;
    pulse.SetClip("idle", fade);
    pulse.SetTrigger("idle");
  });
  // RunOnce is called by hand here, as a host that owns the loop would do, so BeginRun and EndRun
  // have to frame those calls.
  app.BeginRun(scene);
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) app.RunOnce(scene);
  };
  // At 60 frames a second this is about 0.8 s, short of the one second after which loops may rest.
  frames(50);
  EXPECT_FALSE(app.AtRest()) << "a pulse plays";
  frames(120);  // past the second, the round ends, then still frames
  // Two separate states: the animators' loops have stopped, and the application as a whole has
  // nothing left to do.
  EXPECT_TRUE(app.AtRest());
  EXPECT_TRUE(Animator::LoopsAtRest());

  SDL_Event touch{};
  touch.type = SDL_FINGERDOWN;
  touch.tfinger.x = touch.tfinger.y = 0.5f;
  app.HandleEvent(touch);
  frames(1);
  EXPECT_FALSE(Animator::LoopsAtRest()) << "woken by the touch";
  // With the frame before, 41 since the touch, again less than a second, so the wait for rest has
  // started over and not yet run out.
  frames(40);
  EXPECT_FALSE(app.AtRest()) << "the pulse plays again";
  app.EndRun(scene);
  // The flag is static; left on, it would hold still the looping animations of later tests.
  Animator::SetLoopsAtRest(false);
  Input::Reset();
}

TEST(SdlApplicationScreenshotTest, WritesThePngAtTheScreensSize) {
  // The size of the picture comes from Screen and not from a window; none is opened here. Screen
  // is shared state, so the usual size is put back at the end.
  Screen::SetSize(90, 160);
  Scene scene;
  scene.Build([&] {
    auto& camera = scene.CreateObject("Camera").AddComponent<Camera>();
    camera.SetBackgroundColor({0, 1, 0, 1});
  });
  std::string folder = Paths::TempFolder("shot-test-");
  std::string path = folder + "/shot.png";
  ASSERT_TRUE(SdlApplication::SaveScreenshot(scene, path));
  SDL_Surface* png = IMG_Load(path.c_str());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, 90);
  EXPECT_EQ(png->h, 160);
  SDL_FreeSurface(png);
  {
    // Captures only within this block, around the call that is meant to fail.
    LogCapture log;
    // The folders in this path do not exist, so the save must return false and log an error.
    EXPECT_FALSE(SdlApplication::SaveScreenshot(scene, folder + "/no/such/folder/shot.png"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot write the screenshot"));
  }
  std::filesystem::remove_all(folder);
  Screen::SetSize(1080, 1920);
}

TEST(SdlDeviceTest, LanguageFromTheFirstPreferredLocaleUnlessOverridden) {
  // SDL ends a list of locales with an entry whose language is null. A locale may also lack a
  // country, as in the second list, and then the tag is the language alone.
  SDL_Locale both[] = {{"zh", "TW"}, {"en", "US"}, {nullptr, nullptr}};
  SDL_Locale bare[] = {{"de", nullptr}, {nullptr, nullptr}};
  SDL_Locale none[] = {{nullptr, nullptr}};
  EXPECT_EQ(SdlDevice::TagFromLocales(both), "zh-TW");
  EXPECT_EQ(SdlDevice::TagFromLocales(bare), "de");
  EXPECT_EQ(SdlDevice::TagFromLocales(none), "");
  EXPECT_EQ(SdlDevice::TagFromLocales(nullptr), "");

  ScopedEnv lang("LANG", "ja_JP.UTF-8");
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv language("LANGUAGE", nullptr);
  SdlDevice device;
  // Only the language part is compared, so the test does not depend on how the region is written.
  EXPECT_EQ(device.SystemLanguage().substr(0, 2), "ja");
  device.SetLanguageOverride("ko-KR");
  EXPECT_EQ(device.SystemLanguage(), "ko-KR");
  // An empty override removes the earlier one, and the system's language shows again.
  device.SetLanguageOverride("");
  EXPECT_EQ(device.SystemLanguage().substr(0, 2), "ja");

  // Read once; a change of the system's language is picked up when told.
  ScopedEnv german("LANG", "de_DE.UTF-8");
  // The environment already says German, but the device answers with what it read before until
  // RefreshLocale is called.
  EXPECT_EQ(device.SystemLanguage().substr(0, 2), "ja");
  device.RefreshLocale();
  EXPECT_EQ(device.SystemLanguage().substr(0, 2), "de");
}

TEST(SdlDeviceTest, VibrationWithoutAHapticDeviceIsLoggedOnceAndCounted) {
  SdlDevice device;
  // The log line and its count can be checked only where no rumble exists, so other machines skip
  // the test.
  if (device.HasRumble()) GTEST_SKIP() << "this machine has a rumble";
  LogCapture log;
  device.Vibrate();
  device.Vibrate();
  // Requests are counted even though nothing can vibrate.
  EXPECT_EQ(device.VibrateCount(), 2);
  int notes = 0;
  // The comparison adds 1 for each line that holds the text and 0 for the others.
  for (const LogLine& line : log.Lines()) notes += line.Text.find("no haptic device") != std::string::npos;
  EXPECT_EQ(notes, 1);
}

}  // namespace
