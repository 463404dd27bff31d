/*
 * Loads the listed tables into typed dictionaries through name lookups. AssemblyManager must be
 * initialized first, since LoadTable asks it for the record type and then feeds the parsed rows to
 * the sink that BindDict made.
 */
#include "game/model/GameConfig.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "game/model/AssemblyManager.h"

using engine::AssetError;

namespace {

const char* const kTablePaths[] = {"Config/Language"};

}  // namespace

GameConfig::GameConfig() { BindDict("LanguageDict", LanguageDict); }

template <class TRow>
void GameConfig::BindDict(const std::string& rName, std::unordered_map<int, TRow>& rDict) {
  // The cast throws if the row is not a TRow, so the record type and the dictionary of one name
  // must agree. On a repeated id emplace keeps the first row and gives false.
  mDicts[rName] = [&rDict](int nID, std::any&& rRow) {
    return rDict.emplace(nID, std::any_cast<TRow&&>(std::move(rRow))).second;
  };
}

void GameConfig::Initialize() {
  for (const char* path : kTablePaths) LoadTable(path);
}

void GameConfig::LoadTable(const std::string& rPath) {
  auto asset = engine::Assets::LoadText(rPath);
  if (!asset) throw AssetError(rPath + ": no such asset");
  const std::string& name = asset->Name;

  const auto* type = AssemblyManager::Instance().GetTypeByName(name + "Json");
  if (!type) throw AssetError(rPath + ": no record type " + name + "Json");
  auto dict = mDicts.find(name + "Dict");
  if (dict == mDicts.end()) throw AssetError(rPath + ": no table " + name + "Dict");

  // The whole table is parsed before its first row is added, so malformed JSON leaves the
  // dictionary untouched.
  std::vector<std::pair<int, std::any>> rows;
  try {
    rows = type->ReadRows(engine::Assets::ParseJson(asset->Text, rPath));
  } catch (const nlohmann::json::exception& e) {
    throw AssetError(rPath + ": " + e.what());
  }
  for (auto& [id, row] : rows) {
    if (!dict->second(id, std::move(row))) throw AssetError(rPath + ": repeated ID " + std::to_string(id));
  }
}
