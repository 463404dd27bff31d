#pragma once
// Atlas images as textures of one SDL renderer, loaded on first use, with
// a greyscale twin made on demand for interface images in grey mode.
#include <map>
#include <set>
#include <string>
#include <utility>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class SdlTextureCache {
 public:
  explicit SdlTextureCache(SDL_Renderer* pRenderer) : mRenderer(pRenderer) {}
  ~SdlTextureCache();
  SdlTextureCache(const SdlTextureCache&) = delete;
  SdlTextureCache& operator=(const SdlTextureCache&) = delete;

  // The image at rPath (a file, or a path under the asset root); null when
  // it cannot be read, which is logged once per path.
  SDL_Texture* Get(const std::string& rPath, bool bGray = false);
  // The image at rPath (a file, or a path under the asset root) as RGBA
  // pixels, to be freed by the caller; null with the reason in rError. QOI
  // (the atlases) and PNG are read; an image whose header claims more than
  // PngHeader::kMaxSide on a side is refused before it is decoded.
  static SDL_Surface* LoadRgba(const std::string& rPath, std::string& rError);
  // A soft-edged white disc: dots and particles without a sprite of their own.
  SDL_Texture* Disc();
  size_t LoadedCount() const { return mTextures[0].size() + mTextures[1].size(); }

 private:
  SDL_Renderer* mRenderer;
  // By path, in colour and in grey; looked up without copying the path.
  std::map<std::string, SDL_Texture*, std::less<>> mTextures[2];
  std::set<std::string> mFailed;
  SDL_Texture* mDisc = nullptr;
  std::string mLastPath;  // of the last colour texture found
  SDL_Texture* mLast = nullptr;
};

}  // namespace engine
