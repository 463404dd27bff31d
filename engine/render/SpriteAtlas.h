#pragma once
// A named collection of sprites, read from an atlas image and its JSON
// sidecar in the common "JSON hash" layout (frames -> name -> frame rect).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/render/Sprite.h"

namespace engine {

class SpriteAtlas {
 public:
  SpriteAtlas(std::string rName, std::string rImagePath) : mName(std::move(rName)), mImagePath(std::move(rImagePath)) {}

  // Throws std::runtime_error naming the atlas when the sidecar is not of that layout.
  static std::shared_ptr<SpriteAtlas> FromJson(const std::string& rName, const nlohmann::json& rSidecar,
                                               const std::string& rImagePath);

  const std::string& Name() const { return mName; }
  const std::string& ImagePath() const { return mImagePath; }
  size_t SpriteCount() const { return mSprites.size(); }
  const Sprite* GetSprite(const std::string& rName) const;  // null when absent
  void Add(Sprite rSprite);
  std::vector<std::string> SpriteNames() const;

 private:
  std::string mName;
  std::string mImagePath;
  std::map<std::string, std::unique_ptr<Sprite>> mSprites;  // stable addresses for renderers
};

}  // namespace engine
