/*
 * Draws a scene into a surface in memory with SDL's software renderer, then saves that surface or
 * reads single pixels from it. Both read whatever the last Draw left there.
 */
#include "engine/sdl/SdlOffscreen.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

SdlOffscreen::SdlOffscreen(int nWidth, int nHeight) : mWidth(std::max(nWidth, 1)), mHeight(std::max(nHeight, 1)) {
  // The renderer's own texture format, so baked layers copy without conversion.
  mSurface = SDL_CreateRGBSurfaceWithFormat(0, mWidth, mHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (mSurface) mSdlRenderer = SDL_CreateSoftwareRenderer(mSurface);
  if (!mSdlRenderer) Log::Error(std::string("Offscreen drawing unavailable: ") + SDL_GetError());
  mRenderer = std::make_unique<SdlRenderer>(mSdlRenderer);
}

SdlOffscreen::~SdlOffscreen() {
  // Its textures belong to the SDL renderer, which in turn draws into the surface, so the three go
  // in reverse order of creation.
  mRenderer.reset();
  if (mSdlRenderer) SDL_DestroyRenderer(mSdlRenderer);
  if (mSurface) SDL_FreeSurface(mSurface);
}

void SdlOffscreen::Draw(const Scene& rScene) {
  if (!mSdlRenderer) return;
  mRenderer->Draw(rScene, SdlRenderer::View::Fit(mWidth, mHeight, mWidth, mHeight));
  // SDL may queue draw calls; the flush carries them out on the surface, which SavePng and PixelAt
  // read directly.
  SDL_RenderFlush(mSdlRenderer);
}

bool SdlOffscreen::SavePng(const std::string& rPath) const {
  if (!mSurface || IMG_SavePNG(mSurface, rPath.c_str()) != 0) {
    Log::Error("Cannot write the screenshot " + rPath + ": " + IMG_GetError());
    return false;
  }
  return true;
}

Color SdlOffscreen::PixelAt(int nX, int nY) const {
  if (!mSurface || nX < 0 || nY < 0 || nX >= mWidth || nY >= mHeight) return {0, 0, 0, 0};
  // Surface rows count from the top: at height 100, nY 0 is row 99.
  int row = mHeight - 1 - nY;
  auto* pixel =
      reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(mSurface->pixels) + row * mSurface->pitch) + nX;
  Uint8 r, g, b, a;
  SDL_GetRGBA(*pixel, mSurface->format, &r, &g, &b, &a);
  return Color::FromBytes(r, g, b, a);
}

}  // namespace engine
