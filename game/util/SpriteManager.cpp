/*
 * Fills the atlas map from one asset folder and answers sprite lookups from it; a lookup made
 * before loading finds nothing and gives null.
 */
#include "game/util/SpriteManager.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"

namespace {

constexpr const char* kAtlasFolder = "SpriteAtlas";

}  // namespace

void SpriteManager::LoadFromResource() {
  for (const std::string& path : engine::Assets::List(kAtlasFolder, ".json")) {
    auto sidecar = engine::Assets::LoadJson(path);
    if (!sidecar) continue;  // gone since the listing
    // Only the text after the last slash is the key. Without a slash, rfind gives npos, and npos +
    // 1 wraps to 0, which keeps the whole path.
    const std::string name = path.substr(path.rfind('/') + 1);
    auto atlas = engine::SpriteAtlas::FromJson(name, *sidecar, engine::Assets::FilePath(path, ".png"));
    if (!AtlasDict.emplace(name, std::move(atlas)).second)
      throw std::runtime_error("atlas " + name + " is loaded twice");
  }
}

const engine::Sprite* SpriteManager::GetSprite(const std::string& rAtlasName, const std::string& rSpriteName) const {
  auto it = AtlasDict.find(rAtlasName);
  return it == AtlasDict.end() ? nullptr : it->second->GetSprite(rSpriteName);
}

const engine::Sprite* SpriteManager::GetSprite(const std::string& rSpriteName) const {
  for (const auto& [name, atlas] : AtlasDict) {
    if (const engine::Sprite* sprite = atlas->GetSprite(rSpriteName)) return sprite;
  }
  return nullptr;
}
