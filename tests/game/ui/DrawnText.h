#pragma once
// Widths of labels as the window draws them: the Noto Sans CJK collection
// through SDL_ttf, in the face the front-end picks for the language. Tests
// of captions that must stay on one line compare these with the label's
// rectangle, since a drawn label wraps at its width.
#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "engine/render/Text.h"
#include "engine/sdl/SdlTextCache.h"

class DrawnText {
 public:
  DrawnText() { mReady = TTF_Init() == 0; }
  ~DrawnText() {
    for (auto& entry : mFonts) {
      if (entry.second) TTF_CloseFont(entry.second);
    }
    if (mReady) TTF_Quit();
  }
  DrawnText(const DrawnText&) = delete;
  DrawnText& operator=(const DrawnText&) = delete;

  // Pixels rText takes on one line at rPixelSize; -1 when the font cannot be
  // opened (a machine without it).
  int Width(const std::string& rText, float rPixelSize, bool bBold, int nFace = 2) {
    TTF_Font* font = Font(rPixelSize, bBold, nFace);
    int width = 0;
    if (!font || TTF_SizeUTF8(font, rText.c_str(), &width, nullptr) != 0) return -1;
    return width;
  }
  // Pixels from one wrapped line to the next; -1 without the font.
  int LineSkip(float rPixelSize, bool bBold, int nFace = 2) {
    TTF_Font* font = Font(rPixelSize, bBold, nFace);
    return font ? TTF_FontLineSkip(font) : -1;
  }
  int Width(const engine::Text& rLabel, float rScale = 1, int nFace = 2) {
    return Width(rLabel.GetText(), rLabel.FontSize() * rScale, rLabel.Bold(), nFace);
  }

 private:
  TTF_Font* Font(float rPixelSize, bool bBold, int nFace) {
    if (!mReady) return nullptr;
    const int size = static_cast<int>(std::lround(rPixelSize));
    TTF_Font*& font = mFonts[std::make_tuple(size, bBold, nFace)];
    if (!font) {
      font =
          TTF_OpenFontIndex(bBold ? engine::SdlTextCache::kBoldFont : engine::SdlTextCache::kRegularFont, size, nFace);
    }
    return font;
  }

  bool mReady = false;
  std::map<std::tuple<int, bool, int>, TTF_Font*> mFonts;
};
