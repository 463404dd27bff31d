#pragma once
// Glyphs from SDL_ttf, turned into coverage images the painters can tint.
#include <SDL_ttf.h>

#include <map>
#include <string>

#include "Canvas.h"

struct TextImage {
  Canvas Fill;     // white glyphs, alpha = coverage
  Canvas Outline;  // the glyphs grown by the outline width, same frame as Fill
};

class TextPainter {
 public:
  TextPainter();
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  bool Ready() const { return !mPath.empty(); }
  const std::string& FontPath() const { return mPath; }

  // The text cropped to its ink, so centring it centres what the eye sees.
  TextImage Render(const std::string& rUtf8, int nPixelSize, int nOutline);
  // Chunky label centred on (fCx, fCy): gradient fill, solid outline and a
  // soft drop shadow below.
  void DrawChunky(Canvas& rCanvas, const std::string& rUtf8, int nPixelSize, float fCx, float fCy, const Rgba& rTop,
                  const Rgba& rBottom, const Rgba& rOutline, int nOutline, float fShadow);

 private:
  TTF_Font* Font(int nPixelSize);

  std::string mPath;
  int mFaceIndex = 0;
  std::map<int, TTF_Font*> mFonts;
};
