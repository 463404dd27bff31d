#pragma once
// A sprite reference set in the scene builder. The scene is built before
// start-up loads the atlases, so the reference is resolved once they are
// there and handed to the sprite renderer, image, line or particle system on
// the same object: as the object is switched on (a screen shown in the
// middle of a frame is drawn that frame, before its start hooks run, and
// would show blank boxes) or else in the start hook.
#include <string>

#include "engine/scene/Component.h"

class SceneSprite : public engine::Component {
 public:
  SceneSprite() = default;
  SceneSprite(std::string rAtlasName, std::string rSpriteName)
      : AtlasName(std::move(rAtlasName)), SpriteName(std::move(rSpriteName)) {}

  std::string AtlasName;
  std::string SpriteName;

 protected:
  void OnEnable() override;
  void Start() override;

 private:
  void Resolve();
  bool mResolved = false;
};
