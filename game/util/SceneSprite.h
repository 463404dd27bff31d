#pragma once
// A sprite reference set in the scene builder. The scene is built before
// start-up loads the atlases, so the reference is resolved in the start hook
// and handed to the sprite renderer, image, line or particle system on the
// same object.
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
  void Start() override;
};
