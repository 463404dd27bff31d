#pragma once
// Typed load of a JSON text asset: T needs a from_json.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"

class JsonTool {
 public:
  // Nothing when there is no such asset. Throws engine::AssetError naming the
  // path when the text is not valid JSON, or nlohmann::json::exception when it
  // is not of T's shape.
  template <class T>
  static std::optional<T> LoadJson(const std::string& rPath) {
    auto asset = engine::Assets::LoadText(rPath);
    if (!asset) return std::nullopt;
    return engine::Assets::ParseJson(asset->Text, rPath).get<T>();
  }
};
