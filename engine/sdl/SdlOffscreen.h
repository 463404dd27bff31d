#pragma once
// A scene drawn without a window: SDL's software renderer on a picture of
// the emulated screen's size. For screenshots, tests and benchmarks.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/sdl/SdlRenderer.h"

struct SDL_Surface;

namespace engine {

class SdlOffscreen {
 public:
  SdlOffscreen(int nWidth, int nHeight);
  ~SdlOffscreen();
  SdlOffscreen(const SdlOffscreen&) = delete;
  SdlOffscreen& operator=(const SdlOffscreen&) = delete;

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  // Draws the scene over the whole picture.
  void Draw(const Scene& rScene);
  // Writes the picture as a PNG; false (logged) when it cannot.
  bool SavePng(const std::string& rPath) const;
  // The colour at screen pixel (x, y), origin bottom left like the screen.
  Color PixelAt(int nX, int nY) const;

  SdlRenderer& Renderer() { return *mRenderer; }
  SDL_Surface* Surface() const { return mSurface; }

 private:
  int mWidth, mHeight;
  SDL_Surface* mSurface = nullptr;
  SDL_Renderer* mSdlRenderer = nullptr;
  std::unique_ptr<SdlRenderer> mRenderer;
};

}  // namespace engine
