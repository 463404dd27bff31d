#include "engine/sdl/SdlApplication.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Animator.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/SdlDevice.h"
#include "engine/sdl/SdlOffscreen.h"
#include "engine/services/Services.h"

namespace engine {

namespace {

constexpr int kDefaultLong = 960, kDefaultShort = 540;

// The indices become bit positions in mPressedButtons, where 0 also stands for touch. Other
// buttons give -1, which PointerDown and PointerUp drop.
int ButtonIndex(Uint8 nSdlButton) {
  switch (nSdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

int FrameClock::Advance(double rSeconds, int nMostFrames) {
  if (mFirstOwed) {
    // The time before it was start-up's, not the game's.
    mFirstOwed = false;
    return 1;
  }
  if (rSeconds > 0) mCarry += rSeconds;
  // A hair of slack, so 1/60 s of real time is one frame despite rounding.
  int due = static_cast<int>(std::floor(mCarry * Time::kFrameRate + 1e-6));
  if (due > nMostFrames) {
    mCarry = 0;
    return nMostFrames;
  }
  mCarry = std::max(0.0, mCarry - static_cast<double>(due) / Time::kFrameRate);
  return due;
}

SdlApplication::SdlApplication(Options rOptions) : mOptions(std::move(rOptions)) {}

SdlApplication::~SdlApplication() {
  // SdlRenderer was built on mSdlRenderer, so it goes before the SDL renderer, and that goes
  // before its window.
  mRenderer.reset();
  if (mSdlRenderer) SDL_DestroyRenderer(mSdlRenderer);
  if (mWindow) {
    SDL_DestroyWindow(mWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

void SdlApplication::ApplyScreen(const Options& rOptions) {
  Screen::SetSize(rOptions.ScreenWidth, rOptions.ScreenHeight);
  if (rOptions.SafeArea.width > 0 && rOptions.SafeArea.height > 0) Screen::SetSafeArea(rOptions.SafeArea);
}

void SdlApplication::DefaultWindowSize(int nScreenWidth, int nScreenHeight, int& rWidth, int& rHeight) {
  const bool portrait = nScreenHeight >= nScreenWidth;
  const float boxW = portrait ? kDefaultShort : kDefaultLong, boxH = portrait ? kDefaultLong : kDefaultShort;
  // The tighter side decides the scale. A 1080 x 1920 screen gives min(540 / 1080, 960 / 1920) =
  // 0.5, so 540 x 960; a square screen counts as portrait and becomes 540 x 540.
  const float k = std::min(boxW / std::max(nScreenWidth, 1), boxH / std::max(nScreenHeight, 1));
  rWidth = std::max(1, static_cast<int>(std::lround(nScreenWidth * k)));
  rHeight = std::max(1, static_cast<int>(std::lround(nScreenHeight * k)));
}

bool SdlApplication::Open() {
  ApplyScreen(mOptions);
  // Crisp on high-density displays: the drawable gets the real pixels.
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  // Touches drive the pointer themselves; no mouse copies of them.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // A press that focuses the window is also a press in the game.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("Window: no video device: ") + SDL_GetError());
    return false;
  }
  // A 2D game draws in order: a depth buffer would be memory and fill time
  // for nothing (a browser's WebGL canvas gets none either).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  int width = mOptions.WindowWidth, height = mOptions.WindowHeight;
  if (width <= 0 || height <= 0) DefaultWindowSize(mOptions.ScreenWidth, mOptions.ScreenHeight, width, height);
  // Never larger than the desktop leaves room for.
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    float k = std::min({1.0f, 0.95f * usable.w / width, 0.95f * usable.h / height});
    width = std::max(1, static_cast<int>(width * k));
    height = std::max(1, static_cast<int>(height * k));
  }
  // Sprites are drawn in order, never depth-tested: no depth buffer (SDL asks
  // for one by default), which saves a screen's worth of video memory.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  Uint32 flags =
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (mOptions.Visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  mWindow =
      SDL_CreateWindow(mOptions.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!mWindow) {
    Log::Error(std::string("Window: cannot open: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_SetWindowMinimumSize(mWindow, 120, 120);
  if (!CreateRenderer()) return false;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(mSdlRenderer, &info);
  // The software renderer claims vsync but does not wait for the display.
  mVSync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && std::string(info.name) != "software";
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(mSdlRenderer, &outW, &outH);
  Log::Info("Window: " + std::to_string(width) + " x " + std::to_string(height) + " (" + std::to_string(outW) + " x " +
            std::to_string(outH) + " pixels, " + info.name + (mVSync ? ", vsync" : "") + ") showing a " +
            std::to_string(mOptions.ScreenWidth) + " x " + std::to_string(mOptions.ScreenHeight) + " screen");
  if (mOptions.Fullscreen) SetFullscreen(true);
  MeasurePoints();
  // Never a blank or black window while the game starts.
  const Color& c = mOptions.OpeningColor;
  SDL_SetRenderDrawColor(mSdlRenderer, static_cast<Uint8>(c.r * 255), static_cast<Uint8>(c.g * 255),
                         static_cast<Uint8>(c.b * 255), 255);
  SDL_RenderClear(mSdlRenderer);
  SDL_RenderPresent(mSdlRenderer);
  return true;
}

bool SdlApplication::CreateRenderer() {
  Uint32 rendererFlags = SDL_RENDERER_ACCELERATED | (mOptions.VSync ? SDL_RENDERER_PRESENTVSYNC : 0);
  mSdlRenderer = SDL_CreateRenderer(mWindow, -1, rendererFlags);
  if (!mSdlRenderer) mSdlRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_SOFTWARE);
  if (!mSdlRenderer) {
    Log::Error(std::string("Window: no renderer: ") + SDL_GetError());
    return false;
  }
  mRenderer = std::make_unique<SdlRenderer>(mSdlRenderer);
  mRenderer->SetSkipUnchanged(mOptions.SkipUnchangedFrames);
  return true;
}

bool SdlApplication::RestoreRenderer() {
  if (!mWindow) return false;
  mRenderer.reset();
  if (mSdlRenderer) SDL_DestroyRenderer(mSdlRenderer);
  mSdlRenderer = nullptr;
  if (!CreateRenderer()) return false;
  Log::Info("Window: the drawing context is back; textures are made again");
  return true;
}

void SdlApplication::Resize(int nScreenWidth, int nScreenHeight, Rect rSafeArea, int nWindowWidth, int nWindowHeight) {
  mOptions.ScreenWidth = std::max(1, nScreenWidth);
  mOptions.ScreenHeight = std::max(1, nScreenHeight);
  mOptions.SafeArea = rSafeArea;
  ApplyScreen(mOptions);
  if (mWindow && nWindowWidth > 0 && nWindowHeight > 0) SDL_SetWindowSize(mWindow, nWindowWidth, nWindowHeight);
  // A resized canvas is cleared.
  if (mRenderer) mRenderer->ForgetShown();
  MeasurePoints();
}

void SdlApplication::MeasurePoints() {
  int winW = 0, winH = 0, outW = 0, outH = 0;
  if (!mWindow || !mSdlRenderer) return;
  SDL_GetWindowSize(mWindow, &winW, &winH);
  SDL_GetRendererOutputSize(mSdlRenderer, &outW, &outH);
  const SdlRenderer::View view = CurrentView();
  // Output pixels per point, over the output pixels a screen pixel takes.
  if (winW > 0 && outW > 0 && view.Scale > 0)
    Screen::SetPixelsPerPoint(static_cast<float>(outW) / static_cast<float>(winW) / view.Scale);
}

SdlRenderer::View SdlApplication::CurrentView() const {
  int outW = mOptions.ScreenWidth, outH = mOptions.ScreenHeight;
  if (mSdlRenderer) SDL_GetRendererOutputSize(mSdlRenderer, &outW, &outH);
  return SdlRenderer::View::Fit(mOptions.ScreenWidth, mOptions.ScreenHeight, outW, outH);
}

Vector2 SdlApplication::WindowToScreen(float rX, float rY) const {
  // Window coordinates are points; the drawable may have more pixels.
  float kx = 1, ky = 1;
  if (mWindow && mSdlRenderer) {
    int winW = 0, winH = 0, outW = 0, outH = 0;
    SDL_GetWindowSize(mWindow, &winW, &winH);
    SDL_GetRendererOutputSize(mSdlRenderer, &outW, &outH);
    if (winW > 0 && winH > 0) {
      // On a 2x display an 800 point wide window has 1600 pixels: kx is 2, and a click at 100
      // becomes 200 before the view maps it to the screen.
      kx = static_cast<float>(outW) / winW;
      ky = static_cast<float>(outH) / winH;
    }
  }
  return CurrentView().ToScreen({rX * kx, rY * ky});
}

bool SdlApplication::InsideScreen(Vector2 rScreen) const {
  return rScreen.x >= 0 && rScreen.y >= 0 && rScreen.x < mOptions.ScreenWidth && rScreen.y < mOptions.ScreenHeight;
}

// A phone cannot be pressed beside its screen: presses in the letterbox
// bars are ignored, and a drag that leaves the screen holds at its edge.
void SdlApplication::PointerDown(Vector2 rScreen, int nButton) {
  if (nButton < 0 || !InsideScreen(rScreen)) return;
  mPressedButtons |= 1 << nButton;
  Input::PushDown(rScreen, nButton);
}

void SdlApplication::PointerUp(Vector2 rScreen, int nButton) {
  // A release goes through only if its press did; one whose press was ignored in the bars, or
  // already let go by a pause, ends here.
  if (nButton < 0 || !(mPressedButtons & (1 << nButton))) return;
  mPressedButtons &= ~(1 << nButton);
  // Clamped, not dropped, because a drag released beside the screen must still end its press. On a
  // 1080 wide screen a release at 1500 is reported at 1079.
  rScreen.x = std::clamp(rScreen.x, 0.0f, static_cast<float>(mOptions.ScreenWidth - 1));
  rScreen.y = std::clamp(rScreen.y, 0.0f, static_cast<float>(mOptions.ScreenHeight - 1));
  Input::PushUp(rScreen, nButton);
}

void SdlApplication::PointerMove(Vector2 rScreen) {
  rScreen.x = std::clamp(rScreen.x, 0.0f, static_cast<float>(mOptions.ScreenWidth - 1));
  rScreen.y = std::clamp(rScreen.y, 0.0f, static_cast<float>(mOptions.ScreenHeight - 1));
  Input::PushMove(rScreen);
}

uint32_t SdlApplication::FingerCancelEvent() {
  static const uint32_t type = SDL_RegisterEvents(1);
  return type;
}

void SdlApplication::HandleEvent(const SDL_Event& rEvent) {
  switch (rEvent.type) {
    case SDL_KEYDOWN:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_MOUSEMOTION:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      mLastInputSeconds = Time::Seconds();
      break;
    default:
      break;
  }
  if (rEvent.type == FingerCancelEvent()) {
    const SDL_TouchFingerEvent& f = rEvent.tfinger;
    Input::PushFinger(f.fingerId, PointerEvent::Kind::Cancel, Input::PointerPosition());
    if (mHasFinger && f.fingerId == mPrimaryFinger) {
      mPressedButtons &= ~1;
      mHasFinger = false;
      Input::PushCancel(0);
    }
    return;
  }
  switch (rEvent.type) {
    case SDL_QUIT:
      mQuit = !mQuitGuard || mQuitGuard();
      break;
    case SDL_APP_TERMINATING:
      mQuit = true;
      break;
    case SDL_KEYDOWN: {
      const SDL_Keymod mods = static_cast<SDL_Keymod>(rEvent.key.keysym.mod);
      // Held arrows repeat, for nudging; every other key counts once.
      const SDL_Keycode sym = rEvent.key.keysym.sym;
      const bool arrow = sym == SDLK_LEFT || sym == SDLK_RIGHT || sym == SDLK_UP || sym == SDLK_DOWN;
      if (!rEvent.key.repeat || arrow) {
        Input::PushKey({SDL_GetKeyName(sym), (mods & (KMOD_CTRL | KMOD_GUI)) != 0, (mods & KMOD_SHIFT) != 0});
      }
      if (rEvent.key.repeat) break;
      Input::SetKeyHeld(SDL_GetKeyName(sym), true);
      if (rEvent.key.keysym.sym == SDLK_F11) SetFullscreen(!mFullscreen);
      if (rEvent.key.keysym.sym == SDLK_ESCAPE && mFullscreen) SetFullscreen(false);
      break;
    }
    case SDL_KEYUP:
      Input::SetKeyHeld(SDL_GetKeyName(rEvent.key.keysym.sym), false);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (rEvent.button.which == SDL_TOUCH_MOUSEID || mHasFinger) break;
      Vector2 at = WindowToScreen(static_cast<float>(rEvent.button.x), static_cast<float>(rEvent.button.y));
      Input::SetModifierHeld((SDL_GetModState() & (KMOD_CTRL | KMOD_GUI | KMOD_SHIFT)) != 0);
      if (rEvent.type == SDL_MOUSEBUTTONDOWN) {
        PointerDown(at, ButtonIndex(rEvent.button.button));
      } else {
        PointerUp(at, ButtonIndex(rEvent.button.button));
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (rEvent.wheel.which == SDL_TOUCH_MOUSEID) break;
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
#if SDL_VERSION_ATLEAST(2, 0, 18)
      // A touchpad turns in fractions of a notch.
      float notches = rEvent.wheel.preciseY;
#else
      float notches = static_cast<float>(rEvent.wheel.y);
#endif
      if (rEvent.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      Input::PushWheel(WindowToScreen(static_cast<float>(x), static_cast<float>(y)), notches);
      break;
    }
    case SDL_MOUSEMOTION:
      if (rEvent.motion.which == SDL_TOUCH_MOUSEID || mHasFinger) break;
      PointerMove(WindowToScreen(static_cast<float>(rEvent.motion.x), static_cast<float>(rEvent.motion.y)));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are fractions of the window; the first finger down
      // is the pointer until it lifts, others are ignored.
      const SDL_TouchFingerEvent& f = rEvent.tfinger;
      int winW = mOptions.ScreenWidth, winH = mOptions.ScreenHeight;
      if (mWindow) SDL_GetWindowSize(mWindow, &winW, &winH);
      Vector2 at = WindowToScreen(f.x * static_cast<float>(winW), f.y * static_cast<float>(winH));
      // Every finger is told too, for two-finger gestures (the editor's pinch).
      const auto kind = rEvent.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down
                        : rEvent.type == SDL_FINGERUP ? PointerEvent::Kind::Up
                                                      : PointerEvent::Kind::Move;
      if (kind != PointerEvent::Kind::Down || InsideScreen(at)) Input::PushFinger(f.fingerId, kind, at);
      if (rEvent.type == SDL_FINGERDOWN) {
        if (mHasFinger || (mPressedButtons & 1)) break;
        mHasFinger = true;
        mPrimaryFinger = f.fingerId;
        PointerDown(at, 0);
        if (!(mPressedButtons & 1)) mHasFinger = false;  // landed in the bars
      } else if (mHasFinger && f.fingerId == mPrimaryFinger) {
        if (rEvent.type == SDL_FINGERMOTION) {
          PointerMove(at);
        } else {
          PointerUp(at, 0);
          mHasFinger = false;
        }
      }
      break;
    }
    case SDL_WINDOWEVENT:
      switch (rEvent.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          mFocusLost = true;
          Input::ReleaseKeys();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          mFocusLost = false;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          mMinimized = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          mMinimized = false;
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      if (mRenderer) mRenderer->TargetsLost(rEvent.type == SDL_RENDER_DEVICE_RESET);
      break;
    case SDL_LOCALECHANGED:
      if (auto* device = dynamic_cast<SdlDevice*>(&Services::Device())) device->RefreshLocale();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      mBackground = true;
      break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      mBackground = false;
      break;
    default:
      break;
  }
  UpdatePaused();
}

// Three separate flags, because the states can overlap: the game resumes when all of them are
// clear. Fast-forward runs ignore them.
bool SdlApplication::Paused() const { return !mOptions.FastForward && (mFocusLost || mMinimized || mBackground); }

void SdlApplication::UpdatePaused() {
  bool paused = Paused();
  if (paused == mWasPaused) return;
  mWasPaused = paused;
  // The time spent away is not game time: the clock starts afresh.
  mClock.Reset();
  if (paused) {
    // A press held when focus went will never see its release: it is
    // cancelled, so that what it was doing (an aim) is dropped, not done.
    for (int b = 0; b < Input::kButtonCount; ++b) {
      if (mPressedButtons & (1 << b)) Input::PushCancel(b);
    }
    for (const Touch& touch : Input::Fingers()) Input::PushFinger(touch.Id, PointerEvent::Kind::Cancel, touch.Position);
    mPressedButtons = 0;
    mHasFinger = false;
  }
  Log::Info(paused ? "Window: in the background, time stopped" : "Window: back, time running");
  if (mPauseListener) mPauseListener(paused);
}

void SdlApplication::SetFullscreen(bool bValue) {
  if (!mWindow) {
    mFullscreen = bValue;
    return;
  }
  // mFullscreen follows SDL's answer, so after a failure F11 tries the same change again.
  if (SDL_SetWindowFullscreen(mWindow, bValue ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
    mFullscreen = bValue;
  } else {
    Log::Error(std::string("Window: cannot change fullscreen: ") + SDL_GetError());
  }
}

void SdlApplication::DrawNow(Scene& rScene) {
  if (mRenderer) mRenderer->Draw(rScene, CurrentView());
}

void SdlApplication::Run(Scene& rScene) {
  BeginRun(rScene);
  while (!mQuit) RunOnce(rScene);
  EndRun(rScene);
}

void SdlApplication::BeginRun(Scene& rScene) {
  mLoop = {};
  rScene.SetDrawCallback([this, &rScene] {
    if (mLoop.DrawThisFrame) DrawNow(rScene);
  });
  mLoop.Last = SDL_GetPerformanceCounter();
  mClock.Start();
}

void SdlApplication::EndRun(Scene& rScene) { rScene.SetDrawCallback({}); }

void SdlApplication::RunOnce(Scene& rScene) {
  // Some drivers claim vsync and do not wait for the display: redrawing in
  // a tight loop would burn a core. More presents in a second than any
  // display refreshes means the loop paces itself by the clock instead.
  constexpr int kMaxRefreshRate = 360;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  if (mQuit) return;
  const uint64_t now = SDL_GetPerformanceCounter();
  const double elapsed = static_cast<double>(now - mLoop.Last) / frequency;
  mLoop.Last = now;
  if (Paused()) {
#ifndef __EMSCRIPTEN__
    SDL_WaitEventTimeout(nullptr, 100);
#endif
    return;
  }
  if (mVSync && !mOptions.FastForward) {
    mLoop.Second += elapsed;
    if (mLoop.Second >= 1) {
      if (mLoop.Presents > kMaxRefreshRate) {
        mVSync = false;
        Log::Info("Window: vsync does not wait for the display here; pacing frames by the clock");
      }
      mLoop.Second = 0;
      mLoop.Presents = 0;
    }
  }
  if (mOptions.RestLoopsAfterSeconds > 0)
    Animator::SetLoopsAtRest(Time::Seconds() - mLastInputSeconds >= mOptions.RestLoopsAfterSeconds);
  const int due = mOptions.FastForward ? 1 : mClock.Advance(elapsed, AtRest() ? kRestCatchUp : FrameClock::kMaxCatchUp);
  for (int i = 0; i < due && !mQuit; ++i) {
    mLoop.DrawThisFrame = i == due - 1 && (!mOptions.FastForward || mLoop.Frames % 4 == 0);
    RunFrame(rScene, mLoop.DrawThisFrame);
    ++mLoop.Frames;
    if (mAfterFrame) mAfterFrame();
  }
  if (!mSdlRenderer) {
    // No window (a screenshot run without video): nothing to show.
  } else if (due > 0 && mLoop.DrawThisFrame) {
    const bool unchanged = mRenderer->LastStats().Unchanged;
    if (!unchanged) SDL_RenderPresent(mSdlRenderer);
    mLoop.Unchanged = unchanged ? mLoop.Unchanged + 1 : 0;
    ++mLoop.Presents;
  } else if (mVSync && !mOptions.FastForward) {
#ifndef __EMSCRIPTEN__
    // A display faster than the game: show the same frame again, which
    // also paces the loop on the refresh. (A browser keeps showing the
    // last frame by itself.)
    DrawNow(rScene);
    SDL_RenderPresent(mSdlRenderer);
    ++mLoop.Presents;
#endif
  }
  if (mBetweenFrames) mBetweenFrames();
#ifndef __EMSCRIPTEN__
  if (!mVSync && !mOptions.FastForward && mSdlRenderer) {
    // No vsync to wait on: sleep until the next frame is due.
    double wait = 1.0 / Time::kFrameRate - mClock.Carry();
    if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
  }
#endif
}

bool SdlApplication::AtRest() const {
  // A few frames, so that a change every other frame never looks like rest.
  constexpr int kStillFrames = 8;
  return mOptions.RestLoopsAfterSeconds > 0 && Animator::LoopsAtRest() && mLoop.Unchanged >= kStillFrames;
}

bool SdlApplication::SaveScreenshot(const Scene& rScene, const std::string& rPath) {
  // Sized from Screen, so the picture has the emulated size whatever the window's size is.
  SdlOffscreen offscreen(Screen::Width(), Screen::Height());
  offscreen.Draw(rScene);
  return offscreen.SavePng(rPath);
}

}  // namespace engine
