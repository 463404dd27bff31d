#pragma once
// The front door: a splash over everything from the first frame drawn
// (the game's logo, and "Loading..." under a bouncing ball, on the board's
// backdrop) until the
// first level is on the board, then it fades away. It catches presses while
// it is up.
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Camera;
class GameObject;
class Image;
}  // namespace engine

class LoadingSplash : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 0.35f;

  // Builds the splash as the last (top-most) child of the canvas. pBoard:
  // the camera of the world under it, which the first frame leaves out.
  static engine::GameObject& Build(engine::GameObject& rCanvas, engine::Camera* pBoard = nullptr);

  engine::Animator* Fade = nullptr;   // trigger "hide" fades it out
  engine::Image* Backdrop = nullptr;  // catches presses until the fade begins

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  // The first frame is the splash alone: the board it hides is not drawn, so
  // start-up decodes only the atlases the splash shows. The board is drawn
  // again from the next frame on, long before the splash fades.
  void ShowBoard();

  engine::Camera* mBoard = nullptr;
  unsigned mBoardMask = 0;
  bool mFirstFrame = true;
  bool mHiding = false;
  float mHiddenFor = 0;
};
