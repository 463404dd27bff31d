/*
 * Turns styled strings into SDL textures and keeps one run per owner, so SDL_ttf draws a text
 * again only when its style or the face changes. Get compares the stored key and hands a mismatch
 * to Render, which takes a sized face from Font, breaks the lines and uploads the result. EndFrame
 * advances the counter that Get stamps on runs and drops the stale ones, so it has to be called
 * once per frame. Runs own their textures.
 */
#include "engine/sdl/SdlTextCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/LineBreak.h"

namespace engine {

namespace {

// Runs not drawn for this many frames are dropped.
constexpr uint64_t kKeepFrames = 120;

// Clamped first so the cast cannot wrap; 0.5 gives 127.5, which rounds to 128.
Uint8 Byte(float rValue) { return static_cast<Uint8>(std::lround(std::clamp(rValue, 0.0f, 1.0f) * 255)); }

SDL_Color Opaque(Color rColor) { return {Byte(rColor.r), Byte(rColor.g), Byte(rColor.b), 255}; }

int WrapAlign(TextAlign eAlign) {
  switch (eAlign) {
    case TextAlign::Left:
      return TTF_WRAPPED_ALIGN_LEFT;
    case TextAlign::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
    case TextAlign::Center:
      break;
  }
  return TTF_WRAPPED_ALIGN_CENTER;
}

}  // namespace

SdlTextCache::SdlTextCache(SDL_Renderer* pRenderer) : mRenderer(pRenderer) {
  if (TTF_Init() != 0) Log::Error(std::string("Text: cannot start SDL_ttf: ") + TTF_GetError());
}

// Fonts have to be closed before TTF_Quit, and the textures need their renderer still alive.
SdlTextCache::~SdlTextCache() {
  for (auto& entry : mRuns) {
    if (entry.second.Value.Texture) SDL_DestroyTexture(entry.second.Value.Texture);
  }
  for (auto& entry : mFonts) {
    if (entry.second.Font) TTF_CloseFont(entry.second.Font);
  }
  TTF_Quit();
}

// Works on the lower-cased tag with dashes: "zh_Hant_TW" becomes "zh-hant-tw" and gives 3. The
// script is tested before the regions, so "zh-Hans-HK" stays 2, as do plain "zh" and languages not
// listed.
int SdlTextCache::FaceForLanguage(const std::string& rTag) {
  std::string tag;
  for (char c : rTag) tag += static_cast<char>(c == '_' ? '-' : std::tolower(static_cast<unsigned char>(c)));
  auto hasPart = [&](const std::string& rPart) {
    size_t at = tag.find("-" + rPart);
    return at != std::string::npos && (at + rPart.size() + 1 == tag.size() || tag[at + rPart.size() + 1] == '-');
  };
  auto language = tag.substr(0, tag.find('-'));
  if (language == "ja") return 0;
  if (language == "ko") return 1;
  if (language == "zh") {
    if (hasPart("hans")) return 2;
    if (hasPart("hant") || hasPart("tw") || hasPart("hk") || hasPart("mo")) return 3;
  }
  return 2;
}

// The face is shared between sizes, so the result holds the asked size only until the next call
// for the same weight.
TTF_Font* SdlTextCache::Font(int nPixelSize, bool bBold) {
  // One open face per weight, set to each size as it is needed: a CJK
  // face's tables take megabytes, which every size opened again would
  // repeat. Setting a size gives the glyphs opening at it would.
  auto [it, added] = mFonts.try_emplace(std::make_pair(bBold, mFace));
  SizedFont& sized = it->second;
  // A failed open stays in the map as null and is not tried again for that weight and face.
  if (added) {
    sized.Font = TTF_OpenFontIndex(bBold ? kBoldFont : kRegularFont, nPixelSize, mFace);
    sized.PixelSize = nPixelSize;
    if (!sized.Font && !mFontFailed) {
      mFontFailed = true;
      Log::Error(std::string("Text: cannot open the font: ") + TTF_GetError());
    }
    if (sized.Font) TTF_SetFontHinting(sized.Font, TTF_HINTING_LIGHT);
  }
  if (sized.Font && sized.PixelSize != nPixelSize) {
    if (TTF_SetFontSize(sized.Font, nPixelSize) != 0) return nullptr;
    sized.PixelSize = nPixelSize;
  }
  return sized.Font;
}

// An owner has a single run: another style under the same pointer replaces it. The key is stored
// before rendering, so a failed text is not retried each frame.
const SdlTextCache::Run& SdlTextCache::Get(const void* pOwner, const Style& rStyle) {
  Entry& entry = mRuns[pOwner];
  entry.LastUsed = mFrame;
  if (entry.Face != mFace || !(entry.Key == rStyle)) {
    entry.Key = rStyle;
    entry.Face = mFace;
    Render(entry);
  }
  return entry.Value;
}

void SdlTextCache::Render(Entry& rEntry) {
  if (rEntry.Value.Texture) {
    // Called while the texture still exists, so that copies keyed by its pointer can be dropped
    // first.
    if (mOnDestroy) mOnDestroy(rEntry.Value.Texture);
    SDL_DestroyTexture(rEntry.Value.Texture);
  }
  // Reset before the early returns, which would otherwise leave a destroyed texture in the run.
  rEntry.Value = Run{};
  const Style& s = rEntry.Key;
  if (s.Text.empty()) return;
  int px = std::clamp(s.PixelSize, 4, 512);
  TTF_Font* font = Font(px, s.Bold);
  if (!font) return;
  ++mRenderCount;
  TTF_SetFontWrappedAlign(font, WrapAlign(s.Align));
  auto wrap = static_cast<Uint32>(std::max(s.WrapWidth, 0));
  // Chinese and Japanese break at phrases, not wherever the width runs out.
  // Other texts break at spaces, without leaving one word alone on the last line.
  std::string text = s.Text;
  if (wrap > 0) {
    const auto measure = [font](const std::string& rRun) {
      int w = 0;
      return TTF_SizeUTF8(font, rRun.c_str(), &w, nullptr) == 0 ? w : 0;
    };
    text = LineBreak::NeedsPhraseBreaks(text) ? LineBreak::BreakJoined(text, static_cast<int>(wrap), measure)
                                              : LineBreak::WrapWords(text, static_cast<int>(wrap), measure);
    // Every line fits now: a second wrap could only split one again.
    wrap = 0;
  }
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), Opaque(s.Fill), wrap);
  if (surface && s.Outline.a > 0) {
    // 8% of the size, at least one pixel: 50 gives 4, while 4 gives 0.32 and so 1.
    int width = std::max(1, static_cast<int>(std::lround(px * 0.08)));
    TTF_SetFontOutline(font, width);
    SDL_Surface* outer = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), Opaque(s.Outline),
                                                        wrap ? wrap + static_cast<Uint32>(2 * width) : 0);
    // The outline is state of the shared face; left on, it would widen later measuring and fills.
    TTF_SetFontOutline(font, 0);
    if (outer) {
      // The outline is drawn opaque and faded here as a whole.
      SDL_SetSurfaceAlphaMod(outer, Byte(s.Outline.a));
      SDL_Surface* both = SDL_CreateRGBSurfaceWithFormat(0, outer->w, outer->h, 32, SDL_PIXELFORMAT_ARGB8888);
      SDL_FillRect(both, nullptr, 0);
      SDL_SetSurfaceBlendMode(outer, SDL_BLENDMODE_BLEND);
      SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(outer, nullptr, both, nullptr);
      // The outline adds its width on every side, so the fill moves in by that much to stay
      // centred.
      SDL_Rect at{width, width, surface->w, surface->h};
      SDL_BlitSurface(surface, nullptr, both, &at);
      SDL_FreeSurface(outer);
      SDL_FreeSurface(surface);
      surface = both;
    }
  }
  if (!surface) {
    Log::Error(std::string("Text: cannot render \"") + s.Text + "\": " + TTF_GetError());
    return;
  }
  rEntry.Value.Texture = SDL_CreateTextureFromSurface(mRenderer, surface);
  rEntry.Value.Width = surface->w;
  rEntry.Value.Height = surface->h;
  SDL_FreeSurface(surface);
  if (rEntry.Value.Texture) {
    SDL_SetTextureBlendMode(rEntry.Value.Texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(rEntry.Value.Texture, SDL_ScaleModeLinear);
  }
}

void SdlTextCache::EndFrame() {
  ++mFrame;
  for (auto it = mRuns.begin(); it != mRuns.end();) {
    // A run last drawn in frame 10 goes when the counter reaches 131.
    if (mFrame - it->second.LastUsed > kKeepFrames) {
      if (it->second.Value.Texture) {
        if (mOnDestroy) mOnDestroy(it->second.Value.Texture);
        SDL_DestroyTexture(it->second.Value.Texture);
      }
      it = mRuns.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
