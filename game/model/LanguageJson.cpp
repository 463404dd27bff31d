/*
 * Reads the table's root object; a missing "Value" or one bad row throws and fails the whole load.
 */
#include "game/model/LanguageJson.h"

#include <nlohmann/json.hpp>

void from_json(const nlohmann::json& rJson, LanguageJson& rTable) {
  rTable.Value = rJson.at("Value").get<std::vector<LanguageConfig>>();
}
