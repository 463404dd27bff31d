/*
 * Fills the atlas map from disk at start-up and answers sprite lookups from it. Until the load has
 * run the map is empty, so both lookups return null. A load that throws midway keeps the atlases
 * added before the failure.
 */
#include "game/util/SpriteManager.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"

namespace {

constexpr const char* kAtlasFolder = "SpriteAtlas";

}  // namespace

void SpriteManager::LoadFromResource() {
  const std::vector<std::string> paths = engine::Assets::List(kAtlasFolder, ".json");
  // Without atlases every sprite is blank: the game cannot be played.
  if (paths.empty()) {
    const std::string root = engine::Assets::Root();
    // Taking the error code keeps the folder check from throwing, so a root that cannot be
    // examined is also reported as missing.
    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) {
      throw engine::AssetError("no assets folder at " + root + " (set DROPGAME_ASSETS to the game's assets)");
    }
    throw engine::AssetError(std::string(kAtlasFolder) + ": no atlases in " + root + "/" + kAtlasFolder);
  }
  for (const std::string& path : paths) {
    auto sidecar = engine::Assets::LoadJson(path);
    if (!sidecar) continue;  // gone since the listing
    // "SpriteAtlas/UI" gives "UI"; without a slash, npos + 1 wraps to 0 and the whole path is the
    // name.
    const std::string name = path.substr(path.rfind('/') + 1);
    auto atlas = engine::SpriteAtlas::FromJson(name, *sidecar, engine::Assets::FilePath(path, ".qoi"));
    // The map is not cleared first, so a second load throws on the first name it meets again.
    if (!AtlasDict.emplace(name, std::move(atlas)).second)
      throw std::runtime_error("atlas " + name + " is loaded twice");
  }
}

const engine::Sprite* SpriteManager::GetSprite(const std::string& rAtlasName, const std::string& rSpriteName) const {
  auto it = AtlasDict.find(rAtlasName);
  return it == AtlasDict.end() ? nullptr : it->second->GetSprite(rSpriteName);
}

const engine::Sprite* SpriteManager::GetSprite(const std::string& rSpriteName) const {
  // The map iterates in name order: a sprite in both "BallSprite" and "UI" comes from
  // "BallSprite".
  for (const auto& [name, atlas] : AtlasDict) {
    if (const engine::Sprite* sprite = atlas->GetSprite(rSpriteName)) return sprite;
  }
  return nullptr;
}
