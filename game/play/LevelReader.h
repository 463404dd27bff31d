#pragma once
// Reads one JSON object of a level file (format in docs/level.schema.json);
// every complaint is a LevelFormatError that names the file and the JSON
// pointer of the value.
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

// A level file that parses but does not describe a board. The message names
// the file and the JSON pointer of the offending value.
class LevelFormatError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A whole-number key and the values it may take; the reader refuses others,
// and the editor's steppers keep within them.
struct IntRange {
  const char* Key = nullptr;
  int Min = 0, Max = 0;
};

class LevelReader {
 public:
  static constexpr float kFar = 100;

  // Refuses a value that is no object, or has a key not in rAllowed.
  LevelReader(const nlohmann::json& rObject, std::string rPointer, const std::string& rPath,
              std::initializer_list<const char*> rAllowed);

  [[noreturn]] void Fail(const std::string& rPointer, const std::string& rReason) const;
  std::string At(const std::string& rKey) const { return mPointer + "/" + rKey; }
  bool Has(const char* pKey) const;
  const nlohmann::json& Get(const char* pKey) const;

  int Int(const char* pKey, int nMin, int nMax) const;
  int Int(const IntRange& rRange) const { return Int(rRange.Key, rRange.Min, rRange.Max); }
  float Number(const char* pKey, float rMin, float rMax, float rDefault) const;
  float NumberAt(const nlohmann::json& rValue, const std::string& rPointer, float rMin, float rMax) const;
  engine::Vector2 PairAt(const nlohmann::json& rValue, const std::string& rPointer, float rMin, float rMax) const;
  engine::Vector2 Point(const char* pKey) const { return PairAt(Get(pKey), At(pKey), -kFar, kFar); }
  engine::Vector2 Size(const char* pKey) const { return PairAt(Get(pKey), At(pKey), 0.01f, kFar); }
  std::vector<engine::Vector2> Points(const char* pKey, size_t nMin, size_t nMax) const;
  // One of rOptions; the first when absent and bOptional.
  int Choice(const char* pKey, std::initializer_list<const char*> rOptions, bool bOptional) const;

 private:
  static std::string Format(float rValue);

  const nlohmann::json& mObject;
  std::string mPointer;
  const std::string& mPath;
};
