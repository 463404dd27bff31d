/*
 * Turns image paths into SDL textures and remembers each outcome, so that a path is decoded once
 * per colour mode and a failed path is not tried again. Get looks in its maps first, then either
 * decodes a QOI atlas straight into a streaming texture (software renderer, colour only) or goes
 * through an RGBA surface, which can be greyed before upload. Both routes end in alpha blending
 * and linear scaling. The cache owns the textures it hands out, so callers must not destroy them,
 * and it has to be destroyed before its renderer.
 */
#include "engine/sdl/SdlTextureCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/PngHeader.h"
#include "engine/assets/QoiImage.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Needs four bytes per pixel, which LoadRgba provides. The weights add up to 1, so white stays
// 255, while pure red gives 0.299 * 255 = 76. Alpha is left alone, so edges stay soft.
void MakeGray(SDL_Surface* pSurface) {
  SDL_LockSurface(pSurface);
  for (int y = 0; y < pSurface->h; ++y) {
    auto* row = static_cast<Uint8*>(pSurface->pixels) + y * pSurface->pitch;
    for (int x = 0; x < pSurface->w; ++x) {
      Uint8* p = row + x * 4;  // R, G, B, A in memory
      auto luma = static_cast<Uint8>(std::lround(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]));
      p[0] = p[1] = p[2] = luma;
    }
  }
  SDL_UnlockSurface(pSurface);
}

// The surface stays the caller's to free; null when SDL cannot make the texture.
SDL_Texture* ToTexture(SDL_Renderer* pRenderer, SDL_Surface* pSurface) {
  SDL_Texture* texture = SDL_CreateTextureFromSurface(pRenderer, pSurface);
  if (texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  }
  return texture;
}

// A QOI file's bytes and size; empty with the reason in rError.
std::vector<uint8_t> ReadQoi(const std::string& rPath, int& rWidth, int& rHeight, std::string& rError) {
  // Opened at the end, so that tellg gives the file's size.
  std::ifstream in(rPath, std::ios::binary | std::ios::ate);
  if (!in) {
    rError = "cannot be read";
    return {};
  }
  std::vector<uint8_t> data(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  rError = in ? QoiImage::ReadSize(data.data(), data.size(), rWidth, rHeight) : "cannot be read";
  // Cleared on a refused header too, so callers need only test for empty data.
  if (!rError.empty()) data.clear();
  return data;
}

constexpr const char* kDamaged = "is a damaged QOI image";

// A QOI file decoded straight into the surface's pixels.
SDL_Surface* LoadQoi(const std::string& rPath, std::string& rError) {
  int w = 0, h = 0;
  const std::vector<uint8_t> data = ReadQoi(rPath, w, h, rError);
  if (data.empty()) return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    rError = SDL_GetError();
    return nullptr;
  }
  if (!QoiImage::Decode(data.data(), data.size(), static_cast<uint8_t*>(surface->pixels), surface->pitch)) {
    SDL_FreeSurface(surface);
    rError = kDamaged;
    return nullptr;
  }
  return surface;
}

// The length test keeps size() - 4 from wrapping round on short paths. The match is
// case-sensitive.
bool IsQoi(const std::string& rPath) { return rPath.size() > 4 && rPath.compare(rPath.size() - 4, 4, ".qoi") == 0; }

// A path that exists as given, relative to the working folder included, wins over one under the
// asset root.
std::string Resolve(const std::string& rPath) {
  return std::filesystem::exists(rPath) ? rPath : Assets::Root() + "/" + rPath;
}

// On the software renderer a texture is pixels in memory: the atlas is
// decoded into them, not into a surface first and copied (start-up decodes
// megabytes before its first frame, and every page touched twice costs).
SDL_Texture* LoadQoiTexture(SDL_Renderer* pRenderer, const std::string& rPath, std::string& rError) {
  int w = 0, h = 0;
  const std::vector<uint8_t> data = ReadQoi(rPath, w, h, rError);
  if (data.empty()) return nullptr;
  SDL_Texture* texture = SDL_CreateTexture(pRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
  void* pixels = nullptr;
  int pitch = 0;
  if (!texture || SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
    rError = SDL_GetError();
    if (texture) SDL_DestroyTexture(texture);
    return nullptr;
  }
  const bool decoded = QoiImage::Decode(data.data(), data.size(), static_cast<uint8_t*>(pixels), pitch);
  // Unlocked on failure as well, before the texture is destroyed or drawn.
  SDL_UnlockTexture(texture);
  if (!decoded) {
    SDL_DestroyTexture(texture);
    rError = kDamaged;
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

// A failed query counts as not software, which sends Get down the surface route.
bool IsSoftware(SDL_Renderer* pRenderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(pRenderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

SDL_Surface* SdlTextureCache::LoadRgba(const std::string& rPath, std::string& rError) {
  const std::string path = Resolve(rPath);
  if (IsQoi(path)) return LoadQoi(path, rError);
  // The header is judged before IMG_Load, which would allocate and decode the whole image.
  rError = PngHeader::Refusal(path);
  if (!rError.empty()) return nullptr;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    rError = IMG_GetError();
    return nullptr;
  }
  // PNGs may load with a palette or without alpha; converting gives the one layout MakeGray can
  // index.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) rError = SDL_GetError();
  return rgba;
}

// mLast is only a second pointer to a texture in the colour map, so it is not destroyed here.
SdlTextureCache::~SdlTextureCache() {
  for (auto& textures : mTextures) {
    for (auto& entry : textures) SDL_DestroyTexture(entry.second);
  }
  if (mDisc) SDL_DestroyTexture(mDisc);
}

SDL_Texture* SdlTextureCache::Get(const std::string& rPath, bool bGray) {
  // Quads come in runs of one atlas: the last answer is usually the answer.
  if (mLast && !bGray && rPath == mLastPath) return mLast;
  auto& textures = mTextures[bGray ? 1 : 0];
  if (auto it = textures.find(rPath); it != textures.end()) {
    if (!bGray) {
      mLastPath = rPath;
      mLast = it->second;
    }
    return it->second;
  }
  // One set serves both modes: a path that failed in grey is not tried in colour either.
  if (mFailed.count(rPath)) return nullptr;
  std::string error;
  SDL_Texture* texture = nullptr;
  // Grey images are excluded because MakeGray works on a surface's pixels.
  if (!bGray && IsQoi(rPath) && IsSoftware(mRenderer)) {
    texture = LoadQoiTexture(mRenderer, Resolve(rPath), error);
  } else if (SDL_Surface* surface = LoadRgba(rPath, error)) {
    if (bGray) MakeGray(surface);
    texture = ToTexture(mRenderer, surface);
    SDL_FreeSurface(surface);
  }
  if (!texture) {
    mFailed.insert(rPath);
    Log::Error("Cannot load image " + rPath + ": " + error);
    return nullptr;
  }
  // Keyed by the path as asked for, not as resolved. mLast is set by the next colour lookup that
  // finds the entry.
  textures[rPath] = texture;
  return texture;
}

SDL_Texture* SdlTextureCache::Disc() {
  if (mDisc) return mDisc;
  constexpr int kSize = 64;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_LockSurface(surface);
  const float r = kSize * 0.5f;
  for (int y = 0; y < kSize; ++y) {
    auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < kSize; ++x) {
      // Measured from the pixel's centre. At x = 63, y = 32 the distance is about 31.5, so a is
      // about 0.5 and alpha 126; at the corner r - d is negative and clamps to 0.
      float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      float a = std::clamp(r - d, 0.0f, 1.0f);  // one pixel of antialiasing at the rim
      Uint8* p = row + x * 4;
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<Uint8>(std::lround(a * 255));
    }
  }
  SDL_UnlockSurface(surface);
  mDisc = ToTexture(mRenderer, surface);
  SDL_FreeSurface(surface);
  return mDisc;
}

}  // namespace engine
