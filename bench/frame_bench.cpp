// The game's drawing on the renderer players get, SDL's "opengl" (and
// "opengles2" where there is one) in a 1080 x 1920 window, at the first
// level in normal play (10 balls in flight, the panel, effects) and with 500
// balls, against the strongest bare SDL loop on the same renderer drawing the
// same picture: the still part drawn once into a target, every other quad
// from one atlas made of the pieces the frames use, all in one
// SDL_RenderGeometry call (or one call per run of a texture, whichever is
// faster). Both are timed to the end of SDL's flush into the driver (what the
// CPU pays; the GPU, or Mesa's llvmpipe threads where there is no GPU, draws
// after), with the driver's draw calls, texture binds and bytes uploaded per
// frame counted at the OpenGL entry points, and the heap allocations of a
// steady drawn frame, the driver's included. Needs a display ($DISPLAY, Xvfb
// will do); without one that part is skipped.
//
// Then the same on SDL's software renderer (the fallback) at 1080 x 1920,
// the whole frame (logic and drawing), against the fastest bare SDL loop that
// draws the same picture, written with every trick the game uses: the part
// of the picture that holds still drawn once into a target of the screen's
// size and copied, sprites that are turned or scaled drawn once at their
// size and turn and then copied 1:1, or else runs of one texture batched
// into one SDL_RenderGeometry call (whichever of the two is faster). Game
// and bare frames are taken in turns; the median ratio is printed, with the
// SDL draw calls and texture switches per frame of both (what a GPU would
// pay for), and the heap allocations of a steady drawn frame. Then the time
// from process start to the first drawn frame of the dropgame executable.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/GameRig.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

extern char** environ;

// --- SDL's draw calls, counted ------------------------------------------
// Defined here, these come before SDL's own for every caller in the program
// (the game's renderer and the bare loop alike) and pass the call on.
namespace bench {
struct DrawCounts {
  long Calls = 0;
  long TextureSwitches = 0;
  SDL_Texture* Last = reinterpret_cast<SDL_Texture*>(1);
};
inline DrawCounts gDraws;
inline void CountDraw(SDL_Texture* pTexture) {
  ++gDraws.Calls;
  if (pTexture != gDraws.Last) ++gDraws.TextureSwitches;
  gDraws.Last = pTexture;
}
template <class F>
F Real(const char* pName) {
  static_assert(sizeof(F) == sizeof(void*));
  void* symbol = dlsym(RTLD_NEXT, pName);
  F f;
  std::memcpy(&f, &symbol, sizeof f);
  return f;
}
}  // namespace bench

extern "C" {
int SDL_RenderCopy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_Rect* d) {
  static auto real =
      bench::Real<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*)>("SDL_RenderCopy");
  bench::CountDraw(t);
  return real(r, t, s, d);
}
int SDL_RenderCopyF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_FRect* d) {
  static auto real =
      bench::Real<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*)>("SDL_RenderCopyF");
  bench::CountDraw(t);
  return real(r, t, s, d);
}
int SDL_RenderCopyEx(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_Rect* d, double a,
                     const SDL_Point* c, SDL_RendererFlip f) {
  static auto real = bench::Real<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*, double,
                                         const SDL_Point*, SDL_RendererFlip)>("SDL_RenderCopyEx");
  bench::CountDraw(t);
  return real(r, t, s, d, a, c, f);
}
int SDL_RenderCopyExF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_FRect* d, double a,
                      const SDL_FPoint* c, SDL_RendererFlip f) {
  static auto real = bench::Real<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*, double,
                                         const SDL_FPoint*, SDL_RendererFlip)>("SDL_RenderCopyExF");
  bench::CountDraw(t);
  return real(r, t, s, d, a, c, f);
}
int SDL_RenderFillRect(SDL_Renderer* r, const SDL_Rect* d) {
  static auto real = bench::Real<int (*)(SDL_Renderer*, const SDL_Rect*)>("SDL_RenderFillRect");
  bench::CountDraw(nullptr);
  return real(r, d);
}
int SDL_RenderFillRectF(SDL_Renderer* r, const SDL_FRect* d) {
  static auto real = bench::Real<int (*)(SDL_Renderer*, const SDL_FRect*)>("SDL_RenderFillRectF");
  bench::CountDraw(nullptr);
  return real(r, d);
}
int SDL_RenderGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int nv, const int* i, int ni) {
  static auto real =
      bench::Real<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int)>("SDL_RenderGeometry");
  bench::CountDraw(t);
  return real(r, t, v, nv, i, ni);
}
}

// --- OpenGL's draw calls, binds and uploads, counted ----------------------
// SDL finds the driver's entry points with dlsym and glXGetProcAddress (or
// eglGetProcAddress); dlsym defined here comes before libc's for SDL's calls,
// and hands out counting wrappers of the few entry points that matter.
namespace bench {
struct GlCounts {
  long Draws = 0, Binds = 0;
  long long Bytes = 0;  // textures and vertices sent to the driver
};
inline GlCounts gGl;
inline unsigned gBound = ~0u;
inline int gStride = 0;  // of the client-side vertex array (legacy OpenGL)

using DlsymFn = void* (*)(void*, const char*);
using GetProcFn = void* (*)(const unsigned char*);
inline DlsymFn RealDlsym() {
  static DlsymFn f = [] {
    void* p = dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
    if (!p) p = dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
    DlsymFn fn;
    std::memcpy(&fn, &p, sizeof fn);
    return fn;
  }();
  return f;
}
template <class F>
F As(void* p) {
  F f;
  std::memcpy(&f, &p, sizeof f);
  return f;
}
template <class F>
void* Ptr(F f) {
  void* p;
  std::memcpy(&p, &f, sizeof p);
  return p;
}

struct GlReal {
  void (*DrawArrays)(unsigned, int, int) = nullptr;
  void (*DrawElements)(unsigned, int, unsigned, const void*) = nullptr;
  void (*BindTexture)(unsigned, unsigned) = nullptr;
  void (*TexImage2D)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*) = nullptr;
  void (*TexSubImage2D)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*) = nullptr;
  void (*VertexPointer)(int, unsigned, int, const void*) = nullptr;
  void (*BufferData)(unsigned, std::ptrdiff_t, const void*, unsigned) = nullptr;
  void (*BufferSubData)(unsigned, std::ptrdiff_t, std::ptrdiff_t, const void*) = nullptr;
  GetProcFn GetProc = nullptr;
  GetProcFn EglGetProc = nullptr;
};
inline GlReal gReal;

void HookDrawArrays(unsigned m, int f, int n) {
  ++gGl.Draws;
  gGl.Bytes += static_cast<long long>(n) * gStride;
  gReal.DrawArrays(m, f, n);
}
void HookDrawElements(unsigned m, int n, unsigned t, const void* i) {
  ++gGl.Draws;
  gReal.DrawElements(m, n, t, i);
}
void HookBindTexture(unsigned t, unsigned id) {
  if (id != gBound) ++gGl.Binds;
  gBound = id;
  gReal.BindTexture(t, id);
}
void HookTexImage2D(unsigned t, int l, int f, int w, int h, int b, unsigned pf, unsigned ty, const void* p) {
  if (p) gGl.Bytes += 4LL * w * h;
  gReal.TexImage2D(t, l, f, w, h, b, pf, ty, p);
}
void HookTexSubImage2D(unsigned t, int l, int x, int y, int w, int h, unsigned pf, unsigned ty, const void* p) {
  gGl.Bytes += 4LL * w * h;
  gReal.TexSubImage2D(t, l, x, y, w, h, pf, ty, p);
}
void HookVertexPointer(int n, unsigned t, int stride, const void* p) {
  gStride = stride;
  gReal.VertexPointer(n, t, stride, p);
}
void HookBufferData(unsigned t, std::ptrdiff_t n, const void* p, unsigned u) {
  if (p) gGl.Bytes += n;
  gReal.BufferData(t, n, p, u);
}
void HookBufferSubData(unsigned t, std::ptrdiff_t o, std::ptrdiff_t n, const void* p) {
  gGl.Bytes += n;
  gReal.BufferSubData(t, o, n, p);
}

// The counting wrapper of an entry point, or the entry point itself.
inline void* Wrap(const char* pName, void* pReal) {
  if (!pReal) return pReal;
  const std::string name = pName;
#define BENCH_HOOK(N)                       \
  if (name == "gl" #N) {                    \
    gReal.N = As<decltype(gReal.N)>(pReal); \
    return Ptr(&Hook##N);                   \
  }
  BENCH_HOOK(DrawArrays)
  BENCH_HOOK(DrawElements)
  BENCH_HOOK(BindTexture)
  BENCH_HOOK(TexImage2D)
  BENCH_HOOK(TexSubImage2D)
  BENCH_HOOK(VertexPointer)
  BENCH_HOOK(BufferData)
  BENCH_HOOK(BufferSubData)
#undef BENCH_HOOK
  return pReal;
}
void* HookGetProc(const unsigned char* pName) {
  return Wrap(reinterpret_cast<const char*>(pName), gReal.GetProc(pName));
}
void* HookEglGetProc(const unsigned char* pName) {
  return Wrap(reinterpret_cast<const char*>(pName), gReal.EglGetProc(pName));
}
}  // namespace bench

extern "C" void* dlsym(void* pHandle, const char* pName) noexcept {
  void* real = bench::RealDlsym()(pHandle, pName);
  if (!real) return real;
  if (std::strcmp(pName, "glXGetProcAddressARB") == 0 || std::strcmp(pName, "glXGetProcAddress") == 0) {
    bench::gReal.GetProc = bench::As<bench::GetProcFn>(real);
    return bench::Ptr(&bench::HookGetProc);
  }
  if (std::strcmp(pName, "eglGetProcAddress") == 0) {
    bench::gReal.EglGetProc = bench::As<bench::GetProcFn>(real);
    return bench::Ptr(&bench::HookEglGetProc);
  }
  return pName[0] == 'g' && pName[1] == 'l' ? bench::Wrap(pName, real) : real;
}

namespace {

using Clock = std::chrono::steady_clock;
using DrawnQuad = engine::SdlRenderer::DrawnQuad;

bool SameQuad(const DrawnQuad& a, const DrawnQuad& b) {
  return a.Texture == b.Texture && a.SrcX == b.SrcX && a.SrcY == b.SrcY && a.SrcW == b.SrcW && a.SrcH == b.SrcH &&
         a.X == b.X && a.Y == b.Y && a.W == b.W && a.H == b.H && a.Angle == b.Angle && a.CenterX == b.CenterX &&
         a.CenterY == b.CenterY && a.Flip == b.Flip && a.R == b.R && a.G == b.G && a.B == b.B && a.A == b.A;
}

// What the game drew in its last frame, each sprite on its own (nothing baked).
std::vector<DrawnQuad> Capture(bench::GameRig& rRig) {
  engine::SdlRenderer& renderer = rRig.Renderer();
  std::vector<DrawnQuad> quads;
  renderer.SetBakingEnabled(false);
  renderer.SetCapture(&quads);
  rRig.Draw();
  renderer.SetCapture(nullptr);
  renderer.SetBakingEnabled(true);
  return quads;
}

// The reference: a hand-written SDL loop for the same picture, on either
// renderer. The leading quads that two frames in a row share hold still:
// they are drawn once into a target of the screen's size, which each frame
// starts from (the game's baked layer). The rest goes one of three ways,
// each the strongest on some renderer:
// - Prepared (software): a turned or scaled sprite drawn once at its size
//   and turn (5-degree steps, as the game does) and then copied 1:1, a large
//   translucent fill as a copy of an opaque picture of its colour;
// - Runs: each run of one texture as triangles in one SDL_RenderGeometry;
// - OneAtlas (GPU): every quad from one atlas that holds each piece the
//   frames draw (with the one-pixel border the game's atlases have, so
//   filtering reads what it reads there, and a white patch for filled
//   rectangles), in one SDL_RenderGeometry call. Prepare fills it.
class BareLoop {
 public:
  // AllRuns is no rival: every quad by texture runs, the still ones too,
  // which are the calls the game makes on a GPU (it keeps no baked layer
  // there), to show what holding the still part in a target is worth.
  enum class Way { Prepared, Runs, OneAtlas, AllRuns };

  BareLoop(SDL_Renderer* pRenderer, const std::vector<DrawnQuad>& rFirst, const std::vector<DrawnQuad>& rSecond)
      : mRenderer(pRenderer) {
    while (mStill < rFirst.size() && mStill < rSecond.size() && SameQuad(rFirst[mStill], rSecond[mStill])) ++mStill;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(pRenderer, &w, &h);
    mTarget = SDL_CreateTexture(pRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    SDL_SetRenderTarget(pRenderer, mTarget);
    SDL_SetRenderDrawColor(pRenderer, 0, 0, 0, 255);
    SDL_RenderClear(pRenderer);
    for (size_t i = 0; i < mStill; ++i) Plain(rFirst[i]);
    SDL_SetRenderTarget(pRenderer, nullptr);
    SDL_SetTextureBlendMode(mTarget, SDL_BLENDMODE_NONE);
  }
  ~BareLoop() {
    SDL_DestroyTexture(mTarget);
    if (mAtlas) SDL_DestroyTexture(mAtlas);
    if (mStatic) SDL_DestroyTexture(mStatic);
    for (auto& entry : mPrepared) SDL_DestroyTexture(entry.second);
  }
  BareLoop(const BareLoop&) = delete;
  BareLoop& operator=(const BareLoop&) = delete;

  size_t StillQuads() const { return mStill; }
  int Missing() const { return mMissing; }

  // The frame as SDL itself places quads (a copy each), for checking that
  // the game's picture is the one it should be.
  void DrawPlain(const std::vector<DrawnQuad>& rQuads) {
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    SDL_RenderClear(mRenderer);
    for (const DrawnQuad& q : rQuads) Plain(q);
    SDL_RenderFlush(mRenderer);
  }

  // Puts the pieces these frames draw into the atlas (untimed set-up), then
  // makes a plain texture of it: a game's atlas is no render target. Filled
  // rectangles in runs come from its white patch from then on.
  void Prepare(const std::vector<std::vector<DrawnQuad>>& rFrames) {
    if (!mAtlas) MakeAtlas();
    const size_t before = mPlaced.size();
    for (const auto& quads : rFrames) {
      for (size_t i = std::min(mStill, quads.size()); i < quads.size(); ++i) Place(quads[i]);
    }
    if (mPlaced.size() != before || !mStatic) {
      SDL_SetRenderTarget(mRenderer, mAtlas);
      SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
      SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels, pixels->pitch);
      if (mStatic) SDL_DestroyTexture(mStatic);
      mStatic = SDL_CreateTextureFromSurface(mRenderer, pixels);
      SDL_FreeSurface(pixels);
      SDL_SetTextureScaleMode(mStatic, SDL_ScaleModeLinear);
      SDL_SetTextureBlendMode(mStatic, SDL_BLENDMODE_BLEND);
    }
    SDL_SetRenderTarget(mRenderer, nullptr);
  }

  void Frame(const std::vector<DrawnQuad>& rQuads, Way eWay) {
    size_t i = 0;
    if (eWay != Way::AllRuns) {
      SDL_RenderCopy(mRenderer, mTarget, nullptr, nullptr);
      i = std::min(mStill, rQuads.size());
    }
    mVertices.clear();
    if (eWay == Way::Prepared) {
      for (; i < rQuads.size(); ++i) Prepared(rQuads[i]);
    } else if (eWay == Way::OneAtlas) {
      for (; i < rQuads.size(); ++i) {
        auto it = mPlaced.find(Key(rQuads[i]));
        if (it == mPlaced.end()) continue;  // counted in Missing
        Corners(rQuads[i], it->second.first, it->second.second, kSide, kSide);
      }
      SDL_RenderGeometry(mRenderer, mStatic, mVertices.data(), static_cast<int>(mVertices.size()), nullptr, 0);
    } else {
      while (i < rQuads.size()) {
        SDL_Texture* texture = rQuads[i].Texture;
        if (!texture && !mStatic) {
          Plain(rQuads[i++]);
          continue;
        }
        int tw = 4, th = 4;
        if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        size_t end = i;
        for (; end < rQuads.size() && rQuads[end].Texture == texture; ++end) {
          const DrawnQuad& q = rQuads[end];
          Corners(q, texture ? q.SrcX : 0, texture ? q.SrcY : 0, tw, th);
        }
        SDL_RenderGeometry(mRenderer, texture ? texture : mStatic, mVertices.data(), static_cast<int>(mVertices.size()),
                           nullptr, 0);
        mVertices.clear();
        i = end;
      }
    }
    SDL_RenderFlush(mRenderer);
  }

 private:
  static constexpr int kSide = 2048, kBorder = 1, kGap = 2;
  using PieceKey = std::tuple<SDL_Texture*, int, int, int, int>;
  static PieceKey Key(const DrawnQuad& q) {
    return q.Texture ? PieceKey{q.Texture, q.SrcX, q.SrcY, q.SrcW, q.SrcH} : PieceKey{nullptr, 0, 0, 0, 0};
  }

  static void Mod(SDL_Texture* pTexture, const DrawnQuad& rQuad) {
    SDL_SetTextureColorMod(pTexture, rQuad.R, rQuad.G, rQuad.B);
    SDL_SetTextureAlphaMod(pTexture, rQuad.A);
  }

  void Plain(const DrawnQuad& rQuad) {
    SDL_FRect dst{rQuad.X, rQuad.Y, rQuad.W, rQuad.H};
    if (!rQuad.Texture) {
      SDL_SetRenderDrawBlendMode(mRenderer, rQuad.A == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(mRenderer, rQuad.R, rQuad.G, rQuad.B, rQuad.A);
      SDL_RenderFillRectF(mRenderer, &dst);
      return;
    }
    SDL_Rect src{rQuad.SrcX, rQuad.SrcY, rQuad.SrcW, rQuad.SrcH};
    Mod(rQuad.Texture, rQuad);
    if (rQuad.Angle == 0 && rQuad.Flip == 0) {
      SDL_RenderCopyF(mRenderer, rQuad.Texture, &src, &dst);
    } else {
      SDL_FPoint centre{rQuad.CenterX, rQuad.CenterY};
      SDL_RenderCopyExF(mRenderer, rQuad.Texture, &src, &dst, rQuad.Angle, &centre,
                        static_cast<SDL_RendererFlip>(rQuad.Flip));
    }
  }

  // Upright ones at the size and place SDL's scaled copy would give.
  void Prepared(const DrawnQuad& rQuad) {
    const bool upright = rQuad.Angle == 0;
    const int w = upright ? static_cast<int>(rQuad.W) : static_cast<int>(std::lround(rQuad.W));
    const int h = upright ? static_cast<int>(rQuad.H) : static_cast<int>(std::lround(rQuad.H));
    const bool centred =
        std::fabs(rQuad.CenterX - rQuad.W * 0.5f) <= 0.5f && std::fabs(rQuad.CenterY - rQuad.H * 0.5f) <= 0.5f;
    int step = static_cast<int>(std::lround(rQuad.Angle / 5)) % 72;
    if (step < 0) step += 72;
    if (!rQuad.Texture) {
      Veil(rQuad);
      return;
    }
    const bool plain = upright && w == rQuad.SrcW && h == rQuad.SrcH;
    if (rQuad.Flip != 0 || (!upright && !centred) || plain || w <= 0 || h <= 0 || (!upright && (w > 256 || h > 256))) {
      Plain(rQuad);
      return;
    }
    const int side = upright || step == 0 ? 0 : static_cast<int>(std::ceil(std::hypot(w, h))) + 2;
    const int outW = side ? side : w, outH = side ? side : h;
    auto key =
        std::make_tuple(rQuad.Texture, rQuad.SrcX, rQuad.SrcY, rQuad.SrcW, rQuad.SrcH, outW, outH, upright ? -1 : step);
    SDL_Texture*& prepared = mPrepared[key];
    if (!prepared) {
      prepared = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW, outH);
      SDL_SetRenderTarget(mRenderer, prepared);
      SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 0);
      SDL_RenderClear(mRenderer);
      SDL_SetTextureBlendMode(rQuad.Texture, SDL_BLENDMODE_NONE);
      SDL_SetTextureColorMod(rQuad.Texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(rQuad.Texture, 255);
      SDL_Rect src{rQuad.SrcX, rQuad.SrcY, rQuad.SrcW, rQuad.SrcH};
      if (upright) {
        SDL_RenderCopy(mRenderer, rQuad.Texture, &src, nullptr);
      } else {
        SDL_FRect at{(outW - w) * 0.5f, (outH - h) * 0.5f, static_cast<float>(w), static_cast<float>(h)};
        SDL_RenderCopyExF(mRenderer, rQuad.Texture, &src, &at, step * 5.0, nullptr, SDL_FLIP_NONE);
      }
      SDL_SetTextureBlendMode(rQuad.Texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureBlendMode(prepared, SDL_BLENDMODE_BLEND);
      SDL_SetRenderTarget(mRenderer, nullptr);
    }
    Mod(prepared, rQuad);
    const float cx = rQuad.X + rQuad.CenterX, cy = rQuad.Y + rQuad.CenterY;
    SDL_Rect dst{static_cast<int>(std::lround(cx - outW * 0.5f)), static_cast<int>(std::lround(cy - outH * 0.5f)), outW,
                 outH};
    if (upright) dst = {static_cast<int>(rQuad.X), static_cast<int>(rQuad.Y), outW, outH};
    SDL_RenderCopy(mRenderer, prepared, nullptr, &dst);
  }

  // A large translucent fill as an opaque picture of its colour copied
  // with the fill's alpha (SDL blends a copy much faster than a fill).
  void Veil(const DrawnQuad& rQuad) {
    const SDL_Rect dst{static_cast<int>(rQuad.X), static_cast<int>(rQuad.Y), static_cast<int>(rQuad.W),
                       static_cast<int>(rQuad.H)};
    if (rQuad.A == 0 || rQuad.A == 255 || dst.w * dst.h < 256 * 256) {
      Plain(rQuad);
      return;
    }
    auto key = std::make_tuple(static_cast<SDL_Texture*>(nullptr), static_cast<int>(rQuad.R), static_cast<int>(rQuad.G),
                               static_cast<int>(rQuad.B), 0, dst.w, dst.h, -2);
    SDL_Texture*& veil = mPrepared[key];
    if (!veil) {
      veil = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, dst.w, dst.h);
      SDL_SetRenderTarget(mRenderer, veil);
      SDL_SetRenderDrawColor(mRenderer, rQuad.R, rQuad.G, rQuad.B, 255);
      SDL_RenderClear(mRenderer);
      SDL_SetRenderTarget(mRenderer, nullptr);
      SDL_SetTextureBlendMode(veil, SDL_BLENDMODE_BLEND);
    }
    SDL_SetTextureAlphaMod(veil, rQuad.A);
    SDL_RenderCopy(mRenderer, veil, nullptr, &dst);
  }

  void MakeAtlas() {
    mAtlas = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kSide, kSide);
    SDL_SetTextureScaleMode(mAtlas, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(mAtlas, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(mRenderer, mAtlas);
    SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 0);
    SDL_RenderClear(mRenderer);
    SDL_SetRenderDrawColor(mRenderer, 255, 255, 255, 255);
    const SDL_Rect white{0, 0, 4, 4};
    SDL_RenderFillRect(mRenderer, &white);
    mShelfX = 8;
    SDL_SetRenderTarget(mRenderer, nullptr);
  }

  void Place(const DrawnQuad& rQuad) {
    if (!rQuad.Texture) {
      mPlaced.emplace(Key(rQuad), std::pair{0, 0});
      return;
    }
    if (mPlaced.count(Key(rQuad))) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(rQuad.Texture, nullptr, nullptr, &tw, &th);
    const int x0 = std::max(0, rQuad.SrcX - kBorder), y0 = std::max(0, rQuad.SrcY - kBorder);
    const int x1 = std::min(tw, rQuad.SrcX + rQuad.SrcW + kBorder),
              y1 = std::min(th, rQuad.SrcY + rQuad.SrcH + kBorder);
    const int w = x1 - x0, h = y1 - y0;
    if (mShelfX + w + kGap > kSide) {
      mShelfX = 0;
      mShelfY += mShelfH + kGap;
      mShelfH = 0;
    }
    if (mShelfY + h > kSide) {
      ++mMissing;
      return;
    }
    SDL_SetRenderTarget(mRenderer, mAtlas);
    SDL_SetTextureBlendMode(rQuad.Texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(rQuad.Texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(rQuad.Texture, 255);
    const SDL_Rect src{x0, y0, w, h}, dst{mShelfX, mShelfY, w, h};
    SDL_RenderCopy(mRenderer, rQuad.Texture, &src, &dst);
    SDL_SetTextureBlendMode(rQuad.Texture, SDL_BLENDMODE_BLEND);
    mPlaced.emplace(Key(rQuad), std::pair{mShelfX + rQuad.SrcX - x0, mShelfY + rQuad.SrcY - y0});
    mShelfX += w + kGap;
    mShelfH = std::max(mShelfH, h);
  }

  // The quad's two triangles, its piece at (nU, nV) of a texture of that
  // size; a filled rectangle from the atlas's white patch.
  void Corners(const DrawnQuad& q, int nU, int nV, int nTexW, int nTexH) {
    const float rad = q.Angle * 3.14159265f / 180, c = std::cos(rad), s = std::sin(rad);
    const float ox = q.X + q.CenterX, oy = q.Y + q.CenterY;
    float u0, u1, v0, v1;
    if (q.Texture) {
      u0 = static_cast<float>(nU) / nTexW, u1 = static_cast<float>(nU + q.SrcW) / nTexW;
      v0 = static_cast<float>(nV) / nTexH, v1 = static_cast<float>(nV + q.SrcH) / nTexH;
    } else {
      u0 = u1 = 2.0f / kSide;
      v0 = v1 = 2.0f / kSide;
    }
    if (q.Flip & SDL_FLIP_HORIZONTAL) std::swap(u0, u1);
    if (q.Flip & SDL_FLIP_VERTICAL) std::swap(v0, v1);
    const SDL_Color colour{q.R, q.G, q.B, q.A};
    const float corners[4][4] = {
        {q.X, q.Y, u0, v0}, {q.X + q.W, q.Y, u1, v0}, {q.X + q.W, q.Y + q.H, u1, v1}, {q.X, q.Y + q.H, u0, v1}};
    SDL_Vertex v[4];
    for (int k = 0; k < 4; ++k) {
      const float dx = corners[k][0] - ox, dy = corners[k][1] - oy;
      v[k] = {{ox + c * dx - s * dy, oy + s * dx + c * dy}, colour, {corners[k][2], corners[k][3]}};
    }
    for (int k : {0, 1, 2, 0, 2, 3}) mVertices.push_back(v[k]);
  }

  SDL_Renderer* mRenderer;
  size_t mStill = 0;
  SDL_Texture* mTarget = nullptr;
  SDL_Texture* mAtlas = nullptr;   // drawn into
  SDL_Texture* mStatic = nullptr;  // ... and drawn from
  int mShelfX = 0, mShelfY = 0, mShelfH = 8;
  int mMissing = 0;
  std::map<PieceKey, std::pair<int, int>> mPlaced;
  std::map<std::tuple<SDL_Texture*, int, int, int, int, int, int, int>, SDL_Texture*> mPrepared;
  std::vector<SDL_Vertex> mVertices;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Side {
  std::vector<double> Millis;
  double Calls = 0, Switches = 0;
};

// Game frames and bare frames of what the game just drew, in turns.
int mBaked = 0, mRebaked = 0;  // of the turns' last game frames

void PrintInTurns(int nBalls, const char* pName, bool bPlay = true) {
  mBaked = mRebaked = 0;
  constexpr int kTurns = 21, kFrames = 10;
  bench::GameRig rig(nBalls, true, bPlay);
  SDL_Renderer* sdl = rig.Renderer().Renderer();
  const std::vector<DrawnQuad> first = Capture(rig);
  rig.Frame();
  BareLoop bare(sdl, first, Capture(rig));
  Side game, prepared, geometry;
  std::vector<double> ratios;
  std::vector<std::vector<DrawnQuad>> drawn(kFrames);
  std::vector<double> drawMillis;  // the game's drawing alone, per frame
  for (int turn = 0; turn < kTurns; ++turn) {
    // Each game frame timed on its own and then captured (untimed), so that
    // the bare loop draws the very frames the game drew, in order.
    double gameMillis = 0;
    long calls = 0, switches = 0;
    rig.TakeDrawMillis();
    for (int i = 0; i < kFrames; ++i) {
      bench::gDraws = {};
      auto t0 = Clock::now();
      rig.Frame();
      auto t1 = Clock::now();
      gameMillis += std::chrono::duration<double, std::milli>(t1 - t0).count();
      drawMillis.push_back(rig.TakeDrawMillis());
      calls += bench::gDraws.Calls;
      switches += bench::gDraws.TextureSwitches;
      const engine::SdlRenderer::Stats& stats = rig.Renderer().LastStats();
      if (i == kFrames - 1) {
        mBaked += stats.UsedBake ? 1 : 0;
        mRebaked += stats.Rebaked ? 1 : 0;
      }
      drawn[static_cast<size_t>(i)] = Capture(rig);
    }
    game.Millis.push_back(gameMillis / kFrames);
    game.Calls += static_cast<double>(calls) / kFrames / kTurns;
    game.Switches += static_cast<double>(switches) / kFrames / kTurns;
    double best = 1e9;
    for (auto [way, side] :
         {std::pair{BareLoop::Way::Prepared, &prepared}, std::pair{BareLoop::Way::Runs, &geometry}}) {
      bench::gDraws = {};
      auto b0 = Clock::now();
      for (const std::vector<DrawnQuad>& quads : drawn) bare.Frame(quads, way);
      auto b1 = Clock::now();
      const double ms = std::chrono::duration<double, std::milli>(b1 - b0).count() / kFrames;
      side->Millis.push_back(ms);
      side->Calls += static_cast<double>(bench::gDraws.Calls) / kFrames / kTurns;
      side->Switches += static_cast<double>(bench::gDraws.TextureSwitches) / kFrames / kTurns;
      best = std::min(best, ms);
    }
    ratios.push_back(game.Millis.back() / best);
  }
  const double allocs = bench::AllocationsPerCall(60, [&] { rig.Frame(); });
  const bool preparedWins = Median(prepared.Millis) <= Median(geometry.Millis);
  const Side& fastest = preparedWins ? prepared : geometry;
  std::printf(
      "%s (%d balls in flight): game %.2f ms (drawing %.2f), bare SDL %.2f ms (%s; %s %.2f ms), median ratio "
      "%.2f (target <= 1.10)\n"
      "  draw calls per frame %.0f against %.0f, texture switches %.0f against %.0f; %zu quads held still in the "
      "bare loop's target; %.2f heap allocations per drawn frame; baked layer used in %d of %d sampled frames, "
      "redrawn in %d\n",
      pName, rig.LiveBalls(), Median(game.Millis), Median(drawMillis), Median(fastest.Millis),
      preparedWins ? "turned sprites prepared" : "batched geometry", preparedWins ? "batched geometry" : "prepared",
      Median(preparedWins ? geometry.Millis : prepared.Millis), Median(ratios), game.Calls, fastest.Calls,
      game.Switches, fastest.Switches, bare.StillQuads(), allocs, mBaked, kTurns, mRebaked);
  std::fflush(stdout);
}

struct GpuCounts {
  double SdlCalls = 0, Draws = 0, Binds = 0, Kilobytes = 0;
  void Add(const bench::GlCounts& rCounts, double rShare) {
    SdlCalls += static_cast<double>(bench::gDraws.Calls) * rShare;
    Draws += static_cast<double>(rCounts.Draws) * rShare;
    Binds += static_cast<double>(rCounts.Binds) * rShare;
    Kilobytes += static_cast<double>(rCounts.Bytes) / 1024 * rShare;
  }
};

std::vector<Uint32> ReadPixels(SDL_Renderer* pRenderer) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(pRenderer, &w, &h);
  std::vector<Uint32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  SDL_RenderReadPixels(pRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
  return pixels;
}

// The share of pixels in which two pictures differ by more than a few levels
// in a channel (where a triangle's edge falls a hair differently).
double DifferingShare(const std::vector<Uint32>& rA, const std::vector<Uint32>& rB) {
  size_t differ = 0;
  for (size_t i = 0; i < rA.size(); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int a = static_cast<int>((rA[i] >> shift) & 255), b = static_cast<int>((rB[i] >> shift) & 255);
      if (std::abs(a - b) > 4) {
        ++differ;
        break;
      }
    }
  }
  return rA.empty() ? 0 : static_cast<double>(differ) / static_cast<double>(rA.size());
}

std::string DriverName(SDL_Renderer* pRenderer) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(pRenderer, &info);
  using GetString = const unsigned char* (*)(unsigned);
  auto get = bench::As<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* gl = get ? get(0x1F01) : nullptr;  // GL_RENDERER
  return std::string(info.name) + " on " + (gl ? reinterpret_cast<const char*>(gl) : "an unknown driver");
}

// Shows the frame and waits until the driver has drawn it: with llvmpipe
// the pixels are drawn by threads of this process, which must not run
// into the next timed frame (on the game's side or the bare loop's).
void Show(SDL_Renderer* pRenderer) {
  using Finish = void (*)();
  static const auto finish = bench::As<Finish>(SDL_GL_GetProcAddress("glFinish"));
  SDL_RenderPresent(pRenderer);
  if (finish) finish();
}

struct Allocations {
  double All = 0, Driver = 0;
};

// Heap allocations per call of rDraw, each call's frame shown after it
// (uncounted), so that each starts on an empty driver queue.
template <class F>
Allocations PerShownFrame(SDL_Renderer* pRenderer, F&& rDraw) {
  constexpr int kFrames = 60;
  Allocations total;
  for (int i = 0; i < kFrames; ++i) {
    double driver = 0;
    total.All += bench::AllocationsPerCall(1, rDraw, &driver) / kFrames;
    total.Driver += driver / kFrames;
    Show(pRenderer);
  }
  return total;
}

// Game frames and bare frames of what the game just drew, in turns, each
// frame shown after it is timed.
bool PrintGpuInTurns(const char* pDriver, int nBalls, const char* pName, bool bPlay = true) {
  constexpr int kTurns = 21, kFrames = 10;
  bench::GameRig rig(nBalls, true, bPlay, pDriver);
  if (!rig.Window()) return false;
  SDL_Renderer* sdl = rig.Renderer().Renderer();
  const std::vector<DrawnQuad> first = Capture(rig);
  rig.Frame();
  BareLoop bare(sdl, first, Capture(rig));
  std::vector<double> gameFrame, gameDraw, oneAtlas, runs, allRuns, ratios;
  GpuCounts gameCounts, atlasCounts, runCounts, allRunCounts;
  std::vector<std::vector<DrawnQuad>> drawn(kFrames);
  const double share = 1.0 / kFrames / kTurns;
  for (int turn = 0; turn < kTurns; ++turn) {
    double frameMillis = 0, drawMillis = 0;
    rig.TakeDrawMillis();
    for (int i = 0; i < kFrames; ++i) {
      bench::gGl = {};
      bench::gDraws = {};
      auto t0 = Clock::now();
      rig.Frame();
      frameMillis += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      drawMillis += rig.TakeDrawMillis();
      gameCounts.Add(bench::gGl, share);
      Show(sdl);
      drawn[static_cast<size_t>(i)] = Capture(rig);
      // The capture's picture shown too, so that the next timed frame starts
      // on an idle driver, as each of the bare loop's does.
      Show(sdl);
    }
    gameFrame.push_back(frameMillis / kFrames);
    gameDraw.push_back(drawMillis / kFrames);
    bare.Prepare(drawn);
    double best = 1e9;
    for (auto [way, out, counts] : {std::tuple{BareLoop::Way::OneAtlas, &oneAtlas, &atlasCounts},
                                    std::tuple{BareLoop::Way::Runs, &runs, &runCounts},
                                    std::tuple{BareLoop::Way::AllRuns, &allRuns, &allRunCounts}}) {
      double ms = 0;
      for (const std::vector<DrawnQuad>& quads : drawn) {
        bench::gGl = {};
        bench::gDraws = {};
        auto b0 = Clock::now();
        bare.Frame(quads, way);
        ms += std::chrono::duration<double, std::milli>(Clock::now() - b0).count();
        counts->Add(bench::gGl, share);
        Show(sdl);
      }
      out->push_back(ms / kFrames);
      if (way != BareLoop::Way::AllRuns) best = std::min(best, ms / kFrames);
    }
    ratios.push_back(gameDraw.back() / best);
  }
  const std::vector<DrawnQuad> last = Capture(rig);
  const std::vector<Uint32> gamePicture = ReadPixels(sdl);
  bare.DrawPlain(last);
  const double differing = DifferingShare(gamePicture, ReadPixels(sdl));
  const bool atlasWins = Median(oneAtlas) <= Median(runs);
  // Allocations of frames each shown after it (the showing counted apart),
  // the game's and those of the bare loop drawing the same picture with the
  // same calls (one per run of a texture): what the driver allocates for
  // such a frame, any program drawing it pays.
  const Allocations gameAllocs = PerShownFrame(sdl, [&] { rig.Frame(); });
  const Allocations bareAllocs = PerShownFrame(sdl, [&] { bare.Frame(last, BareLoop::Way::Runs); });
  double presentDriver = 0;
  const double presentAllocs = bench::AllocationsPerCall(
      60, [&] { rig.Present(); }, &presentDriver);
  const GpuCounts& bareCounts = atlasWins ? atlasCounts : runCounts;
  std::printf(
      "%s, %s (%d balls in flight): game drawing %.3f ms (whole frame %.3f), bare loop %.3f ms (%s; %s %.3f ms; "
      "without its target, every quad by texture runs as the game draws them, %.3f ms), "
      "median ratio %.2f (min %.2f, max %.2f; target <= 1.05)\n"
      "  per frame: SDL draw calls %.0f against %.0f, OpenGL draw calls %.1f against %.1f, texture binds %.1f against "
      "%.1f, KiB uploaded %.0f against %.0f; "
      "%zu quads held still in the bare loop's target%s; heap allocations per drawn frame %.2f, %.2f of them the "
      "driver's (the bare loop's by texture runs %.2f, %.2f the driver's; presenting: %.2f, %.2f the driver's); "
      "the game's picture differs from SDL's own copies of its quads in %.3f %% of pixels\n",
      DriverName(sdl).c_str(), pName, rig.LiveBalls(), Median(gameDraw), Median(gameFrame),
      std::min(Median(oneAtlas), Median(runs)), atlasWins ? "one atlas, one call" : "a call per texture run",
      atlasWins ? "per texture run" : "one atlas", Median(atlasWins ? runs : oneAtlas), Median(allRuns), Median(ratios),
      *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
      gameCounts.SdlCalls, bareCounts.SdlCalls, gameCounts.Draws, bareCounts.Draws, gameCounts.Binds, bareCounts.Binds,
      gameCounts.Kilobytes, bareCounts.Kilobytes, bare.StillQuads(),
      bare.Missing() ? (", " + std::to_string(bare.Missing()) + " pieces left out of its full atlas").c_str() : "",
      gameAllocs.All, gameAllocs.Driver, bareAllocs.All, bareAllocs.Driver, presentAllocs, presentDriver,
      differing * 100);
  std::fflush(stdout);
  return true;
}

void BM_DrawnFrame(benchmark::State& rState) {
  bench::GameRig rig(static_cast<int>(rState.range(0)), true);
  for (auto _ : rState) rig.Frame();
  rState.counters["balls"] = rig.LiveBalls();
  rState.counters["quads"] = static_cast<double>(rig.Renderer().LastStats().Quads);
}
BENCHMARK(BM_DrawnFrame)->Arg(10)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Starts dropgame's window and times the line it logs when its first frame
// is drawn, from just before the process is spawned; then closes it. On
// SDL's dummy video driver, so the window is the software renderer measured
// above (the offscreen driver would add a software OpenGL's start-up).
void PrintStartUp(const char* pSelf) {
  std::filesystem::path exe =
      std::filesystem::weakly_canonical(std::filesystem::path(pSelf)).parent_path().parent_path() / "app" / "dropgame";
  if (!std::filesystem::exists(exe)) {
    std::printf("start-up: %s not built\n", exe.c_str());
    return;
  }
  std::string store = engine::Paths::TempFolder("frame-bench-start-") + "/store.db";
  std::vector<double> times, inside;
  for (int run = 0; run < 7; ++run) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      if (entry.rfind("SDL_VIDEODRIVER=", 0) != 0 && entry.rfind("SDL_AUDIODRIVER=", 0) != 0) env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = exe.string();
    std::vector<std::string> args = {path, "--store", store};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    auto start = Clock::now();
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) return;
    close(pipeFd[1]);
    FILE* err = fdopen(pipeFd[0], "r");
    char line[512];
    while (std::fgets(line, sizeof line, err)) {
      if (const char* at = std::strstr(line, "First frame drawn ")) {
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        inside.push_back(std::atof(at + std::strlen("First frame drawn ")));
        break;
      }
    }
    kill(pid, SIGTERM);  // SDL turns it into a quit
    while (std::fgets(line, sizeof line, err)) {
    }
    std::fclose(err);
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  std::filesystem::remove_all(std::filesystem::path(store).parent_path());
  if (times.empty()) {
    std::printf("start-up: dropgame logged no first frame\n");
    return;
  }
  std::sort(times.begin(), times.end());
  std::sort(inside.begin(), inside.end());
  std::printf(
      "start-up: process start to first drawn frame %.0f ms (median of %zu; %.0f ms from main's load), target <= 150 "
      "ms\n",
      times[times.size() / 2], times.size(), inside[inside.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::Log::SetStderrEnabled(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  // $FRAME_BENCH_PARTS picks parts: "gpu", "software", "start-up" (all by default).
  const std::string parts = std::getenv("FRAME_BENCH_PARTS") ? std::getenv("FRAME_BENCH_PARTS") : "";
  auto wanted = [&](const char* pPart) { return parts.empty() || parts.find(pPart) != std::string::npos; };
  if (wanted("gpu")) {
    if (std::getenv("DISPLAY")) {
      for (const char* driver : {"opengl", "opengles2"}) {
        if (!PrintGpuInTurns(driver, 10, "normal play")) continue;
        PrintGpuInTurns(driver, 500, "heaviest play");
      }
    } else {
      std::printf("GPU renderers: no display ($DISPLAY), skipped\n");
    }
  }
  if (wanted("software")) {
    std::printf("software renderer (the fallback):\n");
    PrintInTurns(10, "normal play");
    PrintInTurns(500, "heaviest play");
    PrintInTurns(0, "the level behind the panel's translucent cover", false);
  }
  if (wanted("start-up")) PrintStartUp(argv[0]);
  benchmark::Shutdown();
  return 0;
}
