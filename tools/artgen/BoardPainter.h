#pragma once
// The pieces of the board: pins, boxes, portals, the star, the target and
// the marks for spawning and aiming.
#include <vector>

#include "Sprite.h"
#include "TextPainter.h"

class BoardPainter {
 public:
  explicit BoardPainter(TextPainter& rText) : mText(rText) {}
  std::vector<Sprite> Paint();

 private:
  Canvas Pin() const;
  Canvas DestroyPin() const;
  Canvas ResetPin() const;
  Canvas UsedResetPin() const;
  Canvas SpeedPin() const;
  Canvas MultiplierBox() const;
  Canvas Badge(const std::string& rFactor, uint32_t nInk);
  Canvas PortalIn() const;
  Canvas PortalOut() const;
  Canvas Star() const;
  Canvas SubtractBox() const;
  Canvas Drain() const;
  struct Bucket {
    uint32_t Top, Bottom, Band, Ink, PlateEdge;
  };
  Canvas TargetBox(const Bucket& rColours) const;
  Canvas TargetCoins() const;
  Canvas Stopper() const;
  Canvas Wall() const;
  Canvas Spawn() const;
  Canvas AimDot() const;

  TextPainter& mText;
};
