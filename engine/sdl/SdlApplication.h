#pragma once
// The game in a window. Emulates a phone screen (the size and safe area the
// game sees) and shows it letterboxed in a resizable, high-DPI window with
// vsync; F11 toggles fullscreen, Escape leaves it. Mouse and touch drive the
// primary pointer. Game frames follow real time through a FrameClock and
// stop while the window has lost focus or the app is in the background.
//
// One Run() iteration: events, then as many whole game frames as real time
// asks for (at most FrameClock::kMaxCatchUp, the rest dropped), drawing
// after the last, then the present and the between-frames work.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/sdl/SdlRenderer.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

class Scene;

// Real time in, whole game frames out.
class FrameClock {
 public:
  static constexpr int kMaxCatchUp = 4;
  // Adds rSeconds of real time and returns how many frames are due; beyond
  // nMostFrames the backlog is dropped (a stall does not fast-forward).
  int Advance(double rSeconds, int nMostFrames = kMaxCatchUp);
  // Forgets the time carried over (after a pause).
  void Reset() { mCarry = 0; }
  // Owes one frame: a run's first is due at the first Advance, not a frame's
  // time after the loop begins (start-up runs in it, and the window waits
  // for it), whatever pauses come first (a window opening loses and gains
  // focus).
  void Start() {
    mCarry = 0;
    mFirstOwed = true;
  }
  double Carry() const { return mCarry; }

 private:
  double mCarry = 0;
  bool mFirstOwed = false;
};

class SdlApplication {
 public:
  struct Options {
    int ScreenWidth = 1080, ScreenHeight = 1920;  // the emulated screen, pixels
    Rect SafeArea{};                              // empty: the whole screen
    int WindowWidth = 0;                          // 0: the screen's shape fitted into 540 x 960
    int WindowHeight = 0;                         // (960 x 540 for a landscape screen)
    bool Fullscreen = false;
    bool VSync = true;
    bool Visible = true;  // false: a hidden window (tests)
    std::string Title = "Drop Game";
    // Frames back to back, as fast as the machine allows, drawing every
    // fourth: for runs that only want a screenshot at a game time.
    bool FastForward = false;
    // What the window shows from the moment it opens until the first frame
    // is drawn (the scene is built and started in between).
    Color OpeningColor{0, 0, 0, 1};
    // A frame the same as the one shown is not drawn or presented: for a
    // browser, whose canvas shows its last frame until drawn again (a
    // window needs its presents to pace the loop on vsync).
    bool SkipUnchangedFrames = false;
    // After this many seconds of game time without a touch, click or key,
    // idle loops come to rest (Animator::SetLoopsAtRest) until the next
    // one; 0: never.
    double RestLoopsAfterSeconds = 0;
  };

  explicit SdlApplication(Options rOptions);
  ~SdlApplication();
  SdlApplication(const SdlApplication&) = delete;
  SdlApplication& operator=(const SdlApplication&) = delete;

  // Sets Screen's size and safe area to the emulated ones.
  static void ApplyScreen(const Options& rOptions);
  // The default window for a screen: its shape fitted into 540 x 960.
  static void DefaultWindowSize(int nScreenWidth, int nScreenHeight, int& rWidth, int& rHeight);

  // Opens the window and its renderer; false (logged) when there is no video.
  bool Open();
  bool HasWindow() const { return mWindow != nullptr; }
  SDL_Window* Window() const { return mWindow; }
  SdlRenderer* Renderer() const { return mRenderer.get(); }

  // The drawing context was lost and is back (a browser's WebGL context):
  // a renderer afresh, whose textures are made again as they are drawn.
  // (SDL tells a lost device on some platforms only; the host calls this.)
  bool RestoreRenderer();
  // A new emulated screen and window size (a browser window turned or
  // resized): the game lays itself out again from Screen.
  void Resize(int nScreenWidth, int nScreenHeight, Rect rSafeArea, int nWindowWidth, int nWindowHeight);

  // Runs the scene until the window is closed or Quit is called. Without a
  // window (Open failed) it runs frames back to back, undrawn.
  void Run(Scene& rScene);
  // The same loop a step at a time, for a host that calls back once per
  // display refresh (the browser): BeginRun, then RunOnce per callback
  // until QuitRequested, then EndRun.
  void BeginRun(Scene& rScene);
  void RunOnce(Scene& rScene);
  // Nobody has touched it for RestLoopsAfterSeconds and the frames drawn
  // since have all been the one shown (SkipUnchangedFrames): a host may
  // call RunOnce less often until the next input, up to kRestCatchUp
  // frames apart.
  bool AtRest() const;
  static constexpr int kRestCatchUp = 8;
  void EndRun(Scene& rScene);
  void Quit() { mQuit = true; }
  bool QuitRequested() const { return mQuit; }
  // After each game frame (its drawing included), and after each loop
  // iteration (work that may take a little time, such as making sounds).
  void SetAfterFrame(std::function<void()> rCallback) { mAfterFrame = std::move(rCallback); }
  void SetBetweenFrames(std::function<void()> rCallback) { mBetweenFrames = std::move(rCallback); }
  // Told when the game stops (true) and resumes (false) with focus and background.
  void SetPauseListener(std::function<void(bool bPaused)> rListener) { mPauseListener = std::move(rListener); }
  // Asked when the window is closed; false keeps it open (an editor with
  // unsaved changes asks its user first).
  void SetQuitGuard(std::function<bool()> rGuard) { mQuitGuard = std::move(rGuard); }

  // Applies one SDL event: pointer, keys, focus, background, quit.
  void HandleEvent(const SDL_Event& rEvent);
  // SDL 2 has no event for a touch the system takes away (a gesture of the
  // phone's, a call); a host that hears of one pushes an event of this type
  // with the finger in its tfinger part, and the touch is cancelled: what it
  // was doing is dropped, not completed as a release would.
  static uint32_t FingerCancelEvent();
  bool Paused() const;
  bool Fullscreen() const { return mFullscreen; }
  void SetFullscreen(bool bValue);

  // Where the screen lands in the window's drawable output right now.
  SdlRenderer::View CurrentView() const;
  // A point in window coordinates (what mouse events give) in screen pixels,
  // origin bottom left.
  Vector2 WindowToScreen(float rX, float rY) const;

  // Draws the scene offscreen at the emulated screen's size and writes it
  // as a PNG; false (logged) when it cannot.
  static bool SaveScreenshot(const Scene& rScene, const std::string& rPath);

 private:
  bool CreateRenderer();
  // Tells Screen how many screen pixels make a point of the window.
  void MeasurePoints();
  void UpdatePaused();
  void DrawNow(Scene& rScene);
  bool InsideScreen(Vector2 rScreen) const;
  void PointerDown(Vector2 rScreen, int nButton);
  void PointerUp(Vector2 rScreen, int nButton);
  void PointerMove(Vector2 rScreen);

  Options mOptions;
  SDL_Window* mWindow = nullptr;
  SDL_Renderer* mSdlRenderer = nullptr;
  std::unique_ptr<SdlRenderer> mRenderer;
  bool mVSync = false;
  bool mQuit = false;
  bool mFullscreen = false;
  bool mFocusLost = false, mMinimized = false, mBackground = false;
  bool mWasPaused = false;
  FrameClock mClock;
  struct LoopState {
    uint64_t Frames = 0;
    bool DrawThisFrame = true;
    uint64_t Last = 0;
    double Second = 0;  // real time since the presents were last counted
    int Presents = 0;
    int Unchanged = 0;  // frames drawn in a row the same as the one shown
  } mLoop;
  int mPressedButtons = 0;       // bit per button pressed inside the screen
  double mLastInputSeconds = 0;  // game time
  bool mHasFinger = false;       // a touch drives the pointer
  int64_t mPrimaryFinger = 0;    // ... this one
  std::function<void()> mAfterFrame, mBetweenFrames;
  std::function<void(bool)> mPauseListener;
  std::function<bool()> mQuitGuard;
};

}  // namespace engine
