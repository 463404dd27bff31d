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

SDL_Texture* ToTexture(SDL_Renderer* pRenderer, SDL_Surface* pSurface) {
  SDL_Texture* texture = SDL_CreateTextureFromSurface(pRenderer, pSurface);
  if (texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  }
  return texture;
}

// A QOI file decoded straight into the surface's pixels.
SDL_Surface* LoadQoi(const std::string& rPath, std::string& rError) {
  std::ifstream in(rPath, std::ios::binary | std::ios::ate);
  if (!in) {
    rError = "cannot be read";
    return nullptr;
  }
  std::vector<uint8_t> data(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  int w = 0, h = 0;
  rError = in ? QoiImage::ReadSize(data.data(), data.size(), w, h) : "cannot be read";
  if (!rError.empty()) return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    rError = SDL_GetError();
    return nullptr;
  }
  if (!QoiImage::Decode(data.data(), data.size(), static_cast<uint8_t*>(surface->pixels), surface->pitch)) {
    SDL_FreeSurface(surface);
    rError = "is a damaged QOI image";
    return nullptr;
  }
  return surface;
}

}  // namespace

SDL_Surface* SdlTextureCache::LoadRgba(const std::string& rPath, std::string& rError) {
  std::string path = rPath;
  if (!std::filesystem::exists(path)) path = Assets::Root() + "/" + rPath;
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".qoi") == 0) return LoadQoi(path, rError);
  rError = PngHeader::Refusal(path);
  if (!rError.empty()) return nullptr;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    rError = IMG_GetError();
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) rError = SDL_GetError();
  return rgba;
}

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
  if (mFailed.count(rPath)) return nullptr;
  std::string error;
  SDL_Surface* surface = LoadRgba(rPath, error);
  if (!surface) {
    mFailed.insert(rPath);
    Log::Error("Cannot load image " + rPath + ": " + error);
    return nullptr;
  }
  if (bGray) MakeGray(surface);
  SDL_Texture* texture = ToTexture(mRenderer, surface);
  SDL_FreeSurface(surface);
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
