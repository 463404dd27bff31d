#pragma once
// The root of the language table asset "Config/Language".
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/model/LanguageConfig.h"

struct LanguageJson {
  std::vector<LanguageConfig> Value;  // in file order
};

void from_json(const nlohmann::json& rJson, LanguageJson& rTable);
