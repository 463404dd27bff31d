#include "game/model/AssemblyManager.h"

#include <nlohmann/json.hpp>

#include "game/model/LanguageJson.h"

// A root record type has a "Value" list of rows, each with an integer "ID".
template <class TRoot>
void AssemblyManager::Register(const std::string& rTypeName) {
  mTypes[rTypeName] = RecordType{rTypeName, [](const nlohmann::json& rJson) {
                                   std::vector<std::pair<int, std::any>> rows;
                                   for (auto& row : rJson.get<TRoot>().Value) rows.emplace_back(row.ID, std::move(row));
                                   return rows;
                                 }};
}

void AssemblyManager::Initialize() {
  // One line per table root record type.
  Register<LanguageJson>("LanguageJson");
}

const AssemblyManager::RecordType* AssemblyManager::GetTypeByName(const std::string& rTypeName) const {
  auto it = mTypes.find(rTypeName);
  return it == mTypes.end() ? nullptr : &it->second;
}
