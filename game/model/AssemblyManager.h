#pragma once
// Finds the game's own table record types by name, for the table loader.
// C++ has no run-time type lookup, so the game's "code module" is this
// registry: Initialize lists the record types the loader may build.
#include <any>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/LazySingleton.h"

class AssemblyManager : public engine::LazySingleton<AssemblyManager> {
 public:
  // A table's root record type as the loader sees it.
  struct RecordType {
    std::string Name;
    // Parses a new root record from JSON and returns its "Value" rows in
    // order, each with its "ID". Throws nlohmann::json::exception on a bad shape.
    std::function<std::vector<std::pair<int, std::any>>(const nlohmann::json& rJson)> ReadRows;
  };

  void Initialize();
  // Null for a name the game has no type of (and for every name before Initialize).
  const RecordType* GetTypeByName(const std::string& rTypeName) const;

 private:
  friend class engine::LazySingleton<AssemblyManager>;

  AssemblyManager() = default;

  template <class TRoot>
  void Register(const std::string& rTypeName);

  std::map<std::string, RecordType> mTypes;
};
