#pragma once
// Text runs rendered with SDL2_ttf in Noto Sans CJK, cached per label: a
// label re-renders only when its text, size, colour, outline or the face
// changes. The face follows the device language, so Han characters take
// their regional shapes (Japanese, Korean, Simplified or Traditional
// Chinese) and Latin text uses the same family.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "engine/core/Math.h"
#include "engine/render/Text.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class SdlTextCache {
 public:
  static constexpr const char* kRegularFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  static constexpr const char* kBoldFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

  struct Style {
    std::string Text;
    int PixelSize = 16;
    Color Fill;                 // alpha is applied when drawing, not baked
    Color Outline{0, 0, 0, 0};  // alpha 0: none
    bool Bold = false;
    TextAlign Align = TextAlign::Center;
    int WrapWidth = 0;  // pixels; 0 breaks only at new lines
    bool operator==(const Style&) const = default;
  };
  struct Run {
    SDL_Texture* Texture = nullptr;  // null for empty text or a missing font
    int Width = 0, Height = 0;
  };

  explicit SdlTextCache(SDL_Renderer* pRenderer);
  ~SdlTextCache();
  SdlTextCache(const SdlTextCache&) = delete;
  SdlTextCache& operator=(const SdlTextCache&) = delete;

  // Face index in the collection for a BCP 47 tag: Japanese 0, Korean 1,
  // Traditional Chinese 3 (zh-Hant, Taiwan, Hong Kong, Macau), else
  // Simplified Chinese 2, which also serves Latin scripts.
  static int FaceForLanguage(const std::string& rTag);
  void SetFace(int nFace) { mFace = nFace; }
  int Face() const { return mFace; }

  // The run of the label pOwner, rendered again only if rStyle or the face
  // changed since its last use.
  const Run& Get(const void* pOwner, const Style& rStyle);
  // Drops runs whose label was not drawn for a while (labels come and go).
  void EndFrame();
  // Told of each run's texture just before it goes, for copies made of it.
  void SetOnDestroy(std::function<void(SDL_Texture*)> rHook) { mOnDestroy = std::move(rHook); }
  // How many runs have been rendered so far.
  uint64_t RenderCount() const { return mRenderCount; }

 private:
  struct Entry {
    Style Key;
    int Face = -1;
    Run Value;
    uint64_t LastUsed = 0;
  };
  TTF_Font* Font(int nPixelSize, bool bBold);
  void Render(Entry& rEntry);

  SDL_Renderer* mRenderer;
  int mFace = 2;
  uint64_t mFrame = 0;
  uint64_t mRenderCount = 0;
  std::map<const void*, Entry> mRuns;
  struct SizedFont {
    TTF_Font* Font = nullptr;
    int PixelSize = 0;  // the size it is set to
  };
  std::map<std::pair<bool, int>, SizedFont> mFonts;  // bold, face
  bool mFontFailed = false;
  std::function<void(SDL_Texture*)> mOnDestroy;
};

}  // namespace engine
