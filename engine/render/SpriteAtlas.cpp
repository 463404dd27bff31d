/*
 * Turns a parsed JSON sidecar into sprites keyed by name and hands out pointers to them. FromJson
 * checks the layout, fills one Sprite per entry of "frames" and passes it to Add, which gives it a
 * heap allocation of its own. GetSprite and SpriteNames then read that same map.
 */
#include "engine/render/SpriteAtlas.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace engine {

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromJson(const std::string& rName, const nlohmann::json& rSidecar,
                                                   const std::string& rImagePath) {
  auto atlas = std::make_shared<SpriteAtlas>(rName, rImagePath);
  if (!rSidecar.is_object() || !rSidecar.contains("frames") || !rSidecar["frames"].is_object())
    throw std::runtime_error("atlas " + rName + ": no \"frames\" object");
  // A missing or wrongly typed field makes the JSON library throw; the catch turns that into the
  // same exception type as the layout check.
  try {
    for (auto it = rSidecar["frames"].begin(); it != rSidecar["frames"].end(); ++it) {
      const auto& f = it.value();
      const auto& r = f.at("frame");
      Sprite s;
      s.Name = it.key();
      s.AtlasName = rName;
      s.ImagePath = rImagePath;
      s.Frame = Rect{r.at("x").get<float>(), r.at("y").get<float>(), r.at("w").get<float>(), r.at("h").get<float>()};
      if (f.contains("pivot")) s.Pivot = {f["pivot"].value("x", 0.5f), f["pivot"].value("y", 0.5f)};
      if (f.contains("border")) {
        const auto& b = f["border"];
        s.BorderLeft = b.value("l", 0.0f);
        s.BorderRight = b.value("r", 0.0f);
        s.BorderTop = b.value("t", 0.0f);
        s.BorderBottom = b.value("b", 0.0f);
      }
      atlas->Add(std::move(s));
    }
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error("atlas " + rName + ": " + e.what());
  }
  return atlas;
}

const Sprite* SpriteAtlas::GetSprite(const std::string& rName) const {
  auto it = mSprites.find(rName);
  return it == mSprites.end() ? nullptr : it->second.get();
}

void SpriteAtlas::Add(Sprite rSprite) {
  // The key is copied first because the assignment below evaluates its right side, which moves the
  // sprite, before the subscript.
  std::string key = rSprite.Name;
  // Adding a name again frees the old sprite, so pointers got earlier for that name end here;
  // other sprites keep their addresses.
  mSprites[key] = std::make_unique<Sprite>(std::move(rSprite));
}

std::vector<std::string> SpriteAtlas::SpriteNames() const {
  std::vector<std::string> names;
  for (const auto& [name, sprite] : mSprites) names.push_back(name);
  return names;
}

}  // namespace engine
