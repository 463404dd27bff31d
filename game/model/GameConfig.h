#pragma once
// The game's data tables, loaded once at start-up by a name-driven loader:
// the asset "Config/<N>" is parsed as the record type "<N>Json" (found through
// AssemblyManager) and its rows go, keyed by "ID", into the dictionary
// "<N>Dict". Adding a table takes its row and root records, a Register line in
// AssemblyManager::Initialize, a dictionary here bound in the constructor, and
// its path in kTablePaths.
#include <any>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/core/LazySingleton.h"
#include "game/model/LanguageConfig.h"

class GameConfig : public engine::LazySingleton<GameConfig> {
 public:
  std::unordered_map<int, LanguageConfig> LanguageDict;

  // Loads every table. Throws engine::AssetError naming the asset when one is
  // missing, is not valid JSON of its shape, or repeats an ID (naming the id);
  // rows added before the failing one stay.
  void Initialize();
  void LoadTable(const std::string& rPath);

 private:
  friend class engine::LazySingleton<GameConfig>;

  GameConfig();

  template <class TRow>
  void BindDict(const std::string& rName, std::unordered_map<int, TRow>& rDict);

  // Adds one row to its dictionary; false when the id is already there.
  using RowSink = std::function<bool(int nID, std::any&& rRow)>;
  std::map<std::string, RowSink> mDicts;
};
