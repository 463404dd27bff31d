/*
 * Reads typed, range-checked values out of one JSON object and throws LevelFormatError at the
 * first that does not fit. The constructor rejects unexpected keys; the getters are const and can
 * then be called in any order. Failed checks go through Fail, which puts the file path and the
 * JSON position before the reason.
 */
#include "game/play/LevelReader.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

using nlohmann::json;

LevelReader::LevelReader(const json& rObject, std::string rPointer, const std::string& rPath,
                         std::initializer_list<const char*> rAllowed)
    : mObject(rObject), mPointer(std::move(rPointer)), mPath(rPath) {
  if (!mObject.is_object()) Fail(mPointer, "expected an object");
  // An unlisted key is an error, so a misspelt optional key is reported instead of quietly giving
  // its default.
  for (auto it = mObject.begin(); it != mObject.end(); ++it) {
    bool known = it.key() == "$schema";
    for (const char* key : rAllowed) known = known || it.key() == key;
    if (!known) Fail(At(it.key()), "unknown property");
  }
}

void LevelReader::Fail(const std::string& rPointer, const std::string& rReason) const {
  throw LevelFormatError(mPath + ": " + (rPointer.empty() ? "/" : rPointer) + ": " + rReason);
}

bool LevelReader::Has(const char* pKey) const { return mObject.contains(pKey); }

const json& LevelReader::Get(const char* pKey) const {
  // Must precede the lookup: operator[] on a const json has undefined behaviour for an absent key.
  if (!Has(pKey)) Fail(mPointer, std::string("missing \"") + pKey + "\"");
  return mObject[pKey];
}

int LevelReader::Int(const char* pKey, int nMin, int nMax) const {
  const json& v = Get(pKey);
  // Read as a double so that 3.0 passes as 3 while 3.5 fails; a non-number becomes NAN and fails
  // the same test.
  double d = v.is_number() ? v.get<double>() : NAN;
  if (!std::isfinite(d) || std::floor(d) != d) Fail(At(pKey), "expected a whole number");
  // Comes before the cast, which is undefined for a value outside int.
  if (d < nMin || d > nMax) {
    Fail(At(pKey), "must lie between " + std::to_string(nMin) + " and " + std::to_string(nMax));
  }
  return static_cast<int>(d);
}

// The default is returned as given, without the range check.
float LevelReader::Number(const char* pKey, float rMin, float rMax, float rDefault) const {
  return Has(pKey) ? NumberAt(Get(pKey), At(pKey), rMin, rMax) : rDefault;
}

float LevelReader::NumberAt(const json& rValue, const std::string& rPointer, float rMin, float rMax) const {
  if (!rValue.is_number()) Fail(rPointer, "expected a number");
  float f = rValue.get<float>();
  if (!std::isfinite(f) || f < rMin || f > rMax) {
    Fail(rPointer, "must lie between " + Format(rMin) + " and " + Format(rMax));
  }
  return f;
}

engine::Vector2 LevelReader::PairAt(const json& rValue, const std::string& rPointer, float rMin, float rMax) const {
  if (!rValue.is_array() || rValue.size() != 2) Fail(rPointer, "expected [x, y]");
  return {NumberAt(rValue[0], rPointer + "/0", rMin, rMax), NumberAt(rValue[1], rPointer + "/1", rMin, rMax)};
}

std::vector<engine::Vector2> LevelReader::Points(const char* pKey, size_t nMin, size_t nMax) const {
  const json& v = Get(pKey);
  if (!v.is_array() || v.size() < nMin || v.size() > nMax) {
    Fail(At(pKey),
         "expected " + std::to_string(nMin) + (nMax > 100 ? " or more" : " to " + std::to_string(nMax)) + " points");
  }
  std::vector<engine::Vector2> points;
  for (size_t i = 0; i < v.size(); ++i) points.push_back(PairAt(v[i], At(pKey) + "/" + std::to_string(i), -kFar, kFar));
  return points;
}

// Returns the position of the matching option, so the order of rOptions matters: with {"a", "b"},
// "b" gives 1. An absent optional key gives 0, the first option.
int LevelReader::Choice(const char* pKey, std::initializer_list<const char*> rOptions, bool bOptional) const {
  if (bOptional && !Has(pKey)) return 0;
  const json& v = Get(pKey);
  int index = 0;
  std::string list;
  for (const char* option : rOptions) {
    if (v.is_string() && v.get<std::string>() == option) return index;
    list += (index++ ? ", \"" : "\"") + std::string(option) + "\"";
  }
  Fail(At(pKey), "expected one of " + list);
}

std::string LevelReader::Format(float rValue) {
  char text[32];
  // %g drops trailing zeros: 0.5 prints as 0.5, where std::to_string gives 0.500000.
  std::snprintf(text, sizeof text, "%g", static_cast<double>(rValue));
  return text;
}
