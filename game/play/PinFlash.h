#pragma once
// The moment a ball touches a pin: the pin, in its own look, squashes and
// lights up for a few frames where it stood, then goes. Only drawn: the
// pin's body is already off (a touched pin is knocked out), so nothing
// here can move a ball. Pooled by UnitManager.
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"

class PinFlash : public engine::Component {
 public:
  static constexpr int kFrames = 5;        // about 80 ms
  engine::SpriteRenderer* Body = nullptr;  // the pin's own sprite
  engine::SpriteRenderer* Glow = nullptr;  // the light over it

  // Plays over a pin drawn by rPin; back in the pool when done.
  void Play(const engine::SpriteRenderer& rPin);
  bool Done() const { return mFrame >= kFrames; }

 protected:
  void Update() override;

 private:
  void Pose();
  int mFrame = kFrames;
};
