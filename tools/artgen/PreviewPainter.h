#pragma once
// Preview pictures for the docs: the ball skins on the game background and a
// mock board to judge the pieces together. Only for looking at.
#include <map>
#include <string>

#include "Sprite.h"
#include "TextPainter.h"

class PreviewPainter {
 public:
  // Every sprite painted, by name.
  PreviewPainter(std::map<std::string, const Sprite*> rSprites, TextPainter& rText)
      : mSprites(std::move(rSprites)), mText(rText) {}

  // The skins in a 9 x 3 grid at their painted size.
  Canvas BallSkins() const;
  // A 540 x 960 board: background, pins, boxes, portals, a star, the target.
  Canvas MockBoard() const;

 private:
  const Canvas& Image(const std::string& rName) const;
  // Draws a sprite centred on (fX, fY), fW wide (0: at the mock's scale) and
  // fH high (0: keep its aspect).
  void Put(Canvas& rCanvas, const std::string& rName, float fX, float fY, float fW, float fH = 0) const;
  // Draws a 9-slice sprite stretched over the rectangle, its insets scaled by fScale.
  void PutSliced(Canvas& rCanvas, const std::string& rName, float fX, float fY, float fW, float fH, float fScale,
                 const Rgba& rTint = kWhite) const;

  std::map<std::string, const Sprite*> mSprites;
  TextPainter& mText;
};
