#pragma once
// The sprite catalogue: every atlas under the asset folder "SpriteAtlas" (a
// JSON-hash sidecar with the .qoi of the same name), by atlas name. Ball
// skin i is "ball_<i>" in the atlas "BallSprite".
#include <map>
#include <memory>
#include <string>

#include "engine/core/LazySingleton.h"
#include "engine/render/SpriteAtlas.h"

class SpriteManager : public engine::LazySingleton<SpriteManager> {
 public:
  // By atlas name. Atlases load in name order, so visiting the map is also
  // visiting them in the order they were added.
  std::map<std::string, std::shared_ptr<engine::SpriteAtlas>> AtlasDict;

  // Start-up step 2, once. Throws (naming the atlas) for a sidecar that is not
  // valid JSON of the atlas layout, or an atlas name loaded twice.
  void LoadFromResource();
  void Initialize() { LoadFromResource(); }
  void LoadFromAddressable(const std::string& /*rAtlasName*/) {}

  // Null when the atlas or the sprite is not in the catalogue.
  const engine::Sprite* GetSprite(const std::string& rAtlasName, const std::string& rSpriteName) const;
  // The first atlas holding the sprite.
  const engine::Sprite* GetSprite(const std::string& rSpriteName) const;

 private:
  friend class engine::LazySingleton<SpriteManager>;

  SpriteManager() = default;
};
