#pragma once
// One row of the language table: a text id and its text in nine languages.
#include <string>

#include <nlohmann/json_fwd.hpp>

struct LanguageConfig {
  int ID = 0;
  std::string EN;
  std::string DE;
  std::string JP;
  std::string FR;
  std::string ZH;   // simplified script
  std::string ZHF;  // traditional script
  std::string PT;
  std::string ES;
  std::string KR;
};

// Members match the fields by exact name; "ID" is required and must be a
// 32-bit integer, a missing text is empty and unknown members are ignored.
// Throws nlohmann::json::exception.
void from_json(const nlohmann::json& rJson, LanguageConfig& rRow);
