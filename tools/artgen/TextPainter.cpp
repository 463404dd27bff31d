/*
 * Renders text through SDL_ttf into coverage canvases and paints them as outlined labels. The
 * constructor starts the library and settles on a font file, Font opens that file once per pixel
 * size, Render produces fill and outline in one shared frame, and DrawChunky stacks shadow,
 * outline and gradient from them.
 */
#include "TextPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Bold first; the Regular cut is what a minimal font install may carry.
const char* const kFontPaths[] = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
                                  "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};
// A .ttc file holds several faces, so opening one takes an index as well as a path.
constexpr int kFaceIndex = 2;

// Copies a rendered surface's alpha into a canvas at the offset.
void CopyAlpha(SDL_Surface* pSurface, Canvas& rCanvas, int nX, int nY) {
  // RGBA32 fixes the byte order as R, G, B, A on any platform, so alpha is the fourth byte. Rows
  // are stepped by pitch because they can be padded.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(pSurface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return;
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      float a = row[4 * x + 3] / 255.0f;
      int tx = nX + x, ty = nY + y;
      if (tx >= 0 && ty >= 0 && tx < rCanvas.Width() && ty < rCanvas.Height()) rCanvas.At(tx, ty) = {a, a, a, a};
    }
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
}

}  // namespace

TextPainter::TextPainter() {
  if (TTF_Init() != 0) return;
  for (const char* path : kFontPaths) {
    if (std::FILE* f = std::fopen(path, "rb")) {
      std::fclose(f);
      // The path is set only once a file has opened, so an empty path is how Ready reports
      // failure.
      mPath = path;
      mFaceIndex = kFaceIndex;
      return;
    }
  }
}

TextPainter::~TextPainter() {
  // Fonts must be closed while the library is still running, hence before TTF_Quit.
  for (auto& entry : mFonts) TTF_CloseFont(entry.second);
  TTF_Quit();
}

TTF_Font* TextPainter::Font(int nPixelSize) {
  auto it = mFonts.find(nPixelSize);
  if (it != mFonts.end()) return it->second;
  TTF_Font* font = TTF_OpenFontIndex(mPath.c_str(), nPixelSize, mFaceIndex);
  // A failed open is stored as null too, so that size is not tried again.
  mFonts[nPixelSize] = font;
  return font;
}

TextImage TextPainter::Render(const std::string& rUtf8, int nPixelSize, int nOutline) {
  TTF_Font* font = Font(nPixelSize);
  if (!font) return {};
  const SDL_Color white{255, 255, 255, 255};
  TTF_SetFontOutline(font, 0);
  SDL_Surface* plain = TTF_RenderUTF8_Blended(font, rUtf8.c_str(), white);
  // The outline width is a setting of the cached font itself, so it is put back to 0 after use.
  TTF_SetFontOutline(font, nOutline);
  SDL_Surface* grown = nOutline > 0 ? TTF_RenderUTF8_Blended(font, rUtf8.c_str(), white) : nullptr;
  TTF_SetFontOutline(font, 0);
  if (!plain) return {};
  // The outlined text is nOutline larger on each side. A 40 x 20 text with outline 3 gets a 46 x
  // 26 frame, and the plain glyphs go in at (3, 3) to line up.
  int w = plain->w + 2 * nOutline, h = plain->h + 2 * nOutline;
  Canvas fill(w, h), outline(w, h);
  CopyAlpha(plain, fill, nOutline, nOutline);
  CopyAlpha(grown ? grown : plain, outline, grown ? 0 : nOutline, grown ? 0 : nOutline);
  SDL_FreeSurface(plain);
  if (grown) SDL_FreeSurface(grown);

  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (outline.At(x, y).A <= 0) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  // No pixel had any coverage, as with a text of spaces, so the result has zero width and
  // DrawChunky returns early.
  if (x1 < 0) return {};
  int cw = x1 - x0 + 1, ch = y1 - y0 + 1;
  return {fill.Crop(x0, y0, cw, ch), outline.Crop(x0, y0, cw, ch)};
}

void TextPainter::DrawChunky(Canvas& rCanvas, const std::string& rUtf8, int nPixelSize, float fCx, float fCy,
                             const Rgba& rTop, const Rgba& rBottom, const Rgba& rOutline, int nOutline, float fShadow) {
  TextImage text = Render(rUtf8, nPixelSize, nOutline);
  int w = text.Fill.Width(), h = text.Fill.Height();
  if (w == 0) return;
  int x = static_cast<int>(std::lround(fCx - w / 2.0f)), y = static_cast<int>(std::lround(fCy - h / 2.0f));
  if (fShadow > 0) {
    // The padding gives the blur room to spread. The shadow drops by at least 2 pixels, and by 4
    // at size 56.
    int pad = 4;
    Canvas shadow(w + 2 * pad, h + 2 * pad);
    shadow.Draw(text.Outline, pad, pad);
    shadow.Recolour(kInk);
    shadow.Blur(1);
    rCanvas.Draw(shadow, x - pad, y - pad + std::max(2, nPixelSize / 14), fShadow);
  }
  Canvas outline = text.Outline;
  outline.Recolour(rOutline);
  rCanvas.Draw(outline, x, y);
  Paint fill = paint::Vertical(0, static_cast<float>(h), rTop, rBottom);
  for (int ty = 0; ty < h; ++ty) {
    for (int tx = 0; tx < w; ++tx) {
      float a = text.Fill.At(tx, ty).A;
      if (a > 0) rCanvas.Blend(x + tx, y + ty, fill(tx + 0.5f, ty + 0.5f), a);
    }
  }
}
