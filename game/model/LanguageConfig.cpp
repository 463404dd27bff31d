#include "game/model/LanguageConfig.h"

#include <nlohmann/json.hpp>

void from_json(const nlohmann::json& rJson, LanguageConfig& rRow) {
  rRow.ID = rJson.at("ID").get<int>();
  rRow.EN = rJson.value("EN", "");
  rRow.DE = rJson.value("DE", "");
  rRow.JP = rJson.value("JP", "");
  rRow.FR = rJson.value("FR", "");
  rRow.ZH = rJson.value("ZH", "");
  rRow.ZHF = rJson.value("ZHF", "");
  rRow.PT = rJson.value("PT", "");
  rRow.ES = rJson.value("ES", "");
  rRow.KR = rJson.value("KR", "");
}
