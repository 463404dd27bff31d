#pragma once
// The game's entry point. When the scene starts it fits the cameras and the
// interface canvas to the screen, then starts the shared services in a fixed
// order. The board itself waits for the compliance service (the last step).
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

#include <string>

namespace engine {
class Camera;
class CanvasScaler;
class Scene;
class SpriteRenderer;
}  // namespace engine

class GameEntry : public engine::Component {
 public:
  engine::CanvasScaler* RootCanvas = nullptr;  // its reference resolution follows the screen
  engine::Camera* UIParticleCamera = nullptr;  // its size follows the main camera's
  engine::SpriteRenderer* Backdrop = nullptr;  // covers whatever the screen shows

  // Keeps the visible world width of a 9:16 portrait screen and adds height
  // above and below on taller screens; 9:16 and wider ones see the board at
  // its own size. Called again when the screen changes (a browser window
  // turned or resized); no-op on a screen with no pixels.
  void AutoScale();
  // Wider than 9:16 (tablets, landscape): the interface is matched by height.
  static bool WideScreen();
  // The backdrop's size in world units for the screen: it covers the world
  // the cameras show without stretching the picture.
  static engine::Vector2 BackdropSize();
  // The seven start-up steps in order, each announced by an Info line. A step
  // that fails is logged as an Error and ends the sequence there.
  void Initialize();
  // Why the last start-up stopped ("SpriteAtlas: no atlases in ..."), or
  // empty when it ran every step: the front-ends tell the player and exit.
  const std::string& StartFailure() const { return mStartFailure; }
  // The GameEntry of a scene built by MainScene; null when it has none.
  static const GameEntry* Of(const engine::Scene& rScene);

 protected:
  void Start() override;

 private:
  std::string mStartFailure;
};
