#include "game/model/LanguageConfig.h"

#include <cstdint>

#include <nlohmann/json.hpp>

void from_json(const nlohmann::json& rJson, LanguageConfig& rRow) {
  // get<int> would quietly truncate 1.5 or 4294967297 into some other row's
  // id; a table with such an id is broken and says so.
  const nlohmann::json& id = rJson.at("ID");
  bool fits = false;
  if (id.is_number_unsigned()) {
    fits = id.get<uint64_t>() <= INT32_MAX;
  } else if (id.is_number_integer()) {
    const int64_t value = id.get<int64_t>();
    fits = value >= INT32_MIN && value <= INT32_MAX;
  }
  if (!fits) throw nlohmann::json::type_error::create(302, "ID " + id.dump() + " is not a 32-bit integer", &id);
  rRow.ID = id.get<int>();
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
