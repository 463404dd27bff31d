#pragma once
// The play field's spectacle, painted on top of the board's pieces: the
// marks that make the ball stand out (its halo, the glow of the ball in
// hand), the backdrops of the level groups and white confetti that the
// game tints.
#include <vector>

#include "Sprite.h"

class PlayFieldPainter {
 public:
  // Board atlas additions.
  std::vector<Sprite> BoardSprites() const;
  // Effects atlas additions.
  std::vector<Sprite> EffectSprites() const;
  // Background atlas additions: one backdrop per level group after the first.
  std::vector<Sprite> Backdrops() const;

  static constexpr int kBackdropWidth = 324;
  static constexpr int kBackdropHeight = 576;

 private:
  Canvas BallHalo() const;
  Canvas HandGlow() const;
  Canvas WallCapsule(bool bOutline) const;
  Canvas MultiplierFlash() const;
  Canvas Confetti() const;
  Canvas Backdrop(int nTheme) const;
};
