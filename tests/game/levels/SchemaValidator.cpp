/*
 * Walks a JSON value and its schema side by side and collects mismatches as text rather than
 * stopping at the first. Validate starts Check at the schema root; Check follows references, tests
 * the keywords and calls itself for array items and object properties. Alternatives go through
 * CheckOneOf, which calls Check again for each branch. Problems in the document are appended to
 * one error list passed down the recursion, while an unusable schema throws, and only once the
 * walk reaches the bad part.
 */
#include "game/levels/SchemaValidator.h"

#include <cmath>
#include <set>
#include <stdexcept>

using nlohmann::json;

namespace {

// Properties that tell the branches of a oneOf apart; a failed oneOf reports
// the problems of the branch the value claims to be.
const char* const kDiscriminators[] = {"kind", "shape"};

bool HasType(const json& rValue, const std::string& rType) {
  if (rType == "object") return rValue.is_object();
  if (rType == "array") return rValue.is_array();
  if (rType == "string") return rValue.is_string();
  if (rType == "boolean") return rValue.is_boolean();
  if (rType == "null") return rValue.is_null();
  if (rType == "number") return rValue.is_number();
  // A float with no fraction also counts as an integer: 3.0 passes, 3.5 does not. The finite test
  // is needed because floor(infinity) equals infinity.
  if (rType == "integer") {
    if (rValue.is_number_integer()) return true;
    if (!rValue.is_number_float()) return false;
    double d = rValue.get<double>();
    return std::isfinite(d) && std::floor(d) == d;
  }
  throw std::invalid_argument("unknown type in schema: " + rType);
}

// Makes a key usable as one JSON pointer step, so "a/b~c" becomes "a~1b~0c". Going character by
// character keeps the '~' of a new "~1" from being escaped again.
std::string Escape(const std::string& rKey) {
  std::string out;
  for (char c : rKey) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

}  // namespace

std::vector<std::string> SchemaValidator::Validate(const json& rDocument) const {
  std::vector<std::string> errors;
  Check(mRoot, rDocument, "", errors);
  return errors;
}

// Returns rSchema itself when it has no $ref, otherwise a reference into mRoot. Keywords standing
// beside a $ref are not looked at, since only the target is returned.
const json& SchemaValidator::Resolve(const json& rSchema) const {
  const json* schema = &rSchema;
  for (int depth = 0; schema->is_object() && schema->contains("$ref"); ++depth) {
    // A chain of references that leads back to itself would never end; up to 33 hops are followed
    // and the next one throws.
    if (depth > 32) throw std::invalid_argument("$ref loop in schema");
    const std::string ref = (*schema)["$ref"].get<std::string>();
    if (ref.rfind('#', 0) != 0) throw std::invalid_argument("only local $ref is supported: " + ref);
    // "#/$defs/ball" is looked up as "/$defs/ball", and "#" alone gives the whole schema. A
    // pointer that leads nowhere makes at() throw.
    schema = &mRoot.at(json::json_pointer(ref.substr(1)));
  }
  return *schema;
}

bool SchemaValidator::FitsDiscriminator(const json& rBranch, const json& rValue) const {
  const json& branch = Resolve(rBranch);
  if (!rValue.is_object()) return false;
  // A branch that is itself a oneOf fits when one of its own alternatives does.
  if (branch.contains("oneOf")) {
    for (const json& sub : branch["oneOf"]) {
      if (FitsDiscriminator(sub, rValue)) return true;
    }
    return false;
  }
  if (!branch.contains("properties")) return false;
  bool any = false;
  for (const char* key : kDiscriminators) {
    // A key missing on either side decides nothing, but at least one must be present in both and
    // pass for the branch to fit.
    if (!rValue.contains(key) || !branch["properties"].contains(key)) continue;
    std::vector<std::string> errors;
    Check(branch["properties"][key], rValue[key], "", errors);
    if (!errors.empty()) return false;
    any = true;
  }
  return any;
}

void SchemaValidator::CheckOneOf(const json& rBranches, const json& rValue, const std::string& rPath,
                                 std::vector<std::string>& rErrors) const {
  int matches = 0;
  for (const json& branch : rBranches) {
    // Each branch gets its own list, so the failures of branches not taken stay out of the result.
    std::vector<std::string> errors;
    Check(branch, rValue, rPath, errors);
    if (errors.empty()) ++matches;
  }
  if (matches == 1) return;
  if (matches > 1) {
    rErrors.push_back(rPath + ": matches " + std::to_string(matches) + " alternatives, expected one");
    return;
  }
  // With no match, the first fitting branch is checked again, this time into the caller's list, so
  // the report names the actual fault inside it.
  for (const json& branch : rBranches) {
    if (FitsDiscriminator(branch, rValue)) {
      Check(branch, rValue, rPath, rErrors);
      return;
    }
  }
  rErrors.push_back(rPath + ": matches none of the alternatives" +
                    (rValue.is_object() && rValue.contains("kind") ? " (kind " + rValue["kind"].dump() + ")" : ""));
}

void SchemaValidator::Check(const json& rSchemaIn, const json& rValue, const std::string& rPath,
                            std::vector<std::string>& rErrors) const {
  const json& schema = Resolve(rSchemaIn);
  static const std::set<std::string> kKnown = {"$schema",     "$id",   "$defs",    "$ref",       "title",
                                               "description", "type",  "required", "properties", "additionalProperties",
                                               "enum",        "const", "minimum",  "maximum",    "minItems",
                                               "maxItems",    "items", "oneOf"};
  // Runs before the value is looked at, so an unsupported keyword throws even if the value would
  // pass.
  for (auto it = schema.begin(); it != schema.end(); ++it) {
    if (!kKnown.count(it.key())) throw std::invalid_argument("unsupported schema keyword: " + it.key());
  }
  // The root is shown as "/", but child paths are built from rPath; using this text for them would
  // give "//0".
  const std::string where = rPath.empty() ? "/" : rPath;

  if (schema.contains("type") && !HasType(rValue, schema["type"].get<std::string>())) {
    rErrors.push_back(where + ": expected " + schema["type"].get<std::string>() + ", got " + rValue.type_name());
    // Later checks would only repeat the same fault for a value of the wrong type.
    return;
  }
  if (schema.contains("const") && rValue != schema["const"]) {
    rErrors.push_back(where + ": expected " + schema["const"].dump());
  }
  if (schema.contains("enum")) {
    bool found = false;
    for (const json& option : schema["enum"]) found = found || option == rValue;
    if (!found) rErrors.push_back(where + ": " + rValue.dump() + " is not one of " + schema["enum"].dump());
  }
  // Number, array and object keywords are skipped for values of other kinds; only "type" rejects
  // those. Both bounds are inclusive.
  if (rValue.is_number()) {
    double d = rValue.get<double>();
    if (schema.contains("minimum") && d < schema["minimum"].get<double>()) {
      rErrors.push_back(where + ": " + rValue.dump() + " is below the minimum " + schema["minimum"].dump());
    }
    if (schema.contains("maximum") && d > schema["maximum"].get<double>()) {
      rErrors.push_back(where + ": " + rValue.dump() + " is above the maximum " + schema["maximum"].dump());
    }
  }
  if (rValue.is_array()) {
    if (schema.contains("minItems") && rValue.size() < schema["minItems"].get<size_t>()) {
      rErrors.push_back(where + ": fewer than " + schema["minItems"].dump() + " items");
    }
    if (schema.contains("maxItems") && rValue.size() > schema["maxItems"].get<size_t>()) {
      rErrors.push_back(where + ": more than " + schema["maxItems"].dump() + " items");
    }
    if (schema.contains("items")) {
      for (size_t i = 0; i < rValue.size(); ++i) {
        Check(schema["items"], rValue[i], rPath + "/" + std::to_string(i), rErrors);
      }
    }
  }
  if (rValue.is_object()) {
    if (schema.contains("required")) {
      for (const json& key : schema["required"]) {
        if (!rValue.contains(key.get<std::string>())) {
          rErrors.push_back(where + ": missing required property \"" + key.get<std::string>() + "\"");
        }
      }
    }
    const json* properties = schema.contains("properties") ? &schema["properties"] : nullptr;
    // A name listed in "properties" never reaches additionalProperties. An unlisted one is
    // accepted if that keyword is absent or true, reported if false, and otherwise checked against
    // the schema given there.
    for (auto it = rValue.begin(); it != rValue.end(); ++it) {
      const std::string path = rPath + "/" + Escape(it.key());
      if (properties && properties->contains(it.key())) {
        Check((*properties)[it.key()], it.value(), path, rErrors);
      } else if (schema.contains("additionalProperties")) {
        const json& extra = schema["additionalProperties"];
        if (extra.is_boolean()) {
          if (!extra.get<bool>()) rErrors.push_back(path + ": property not allowed");
        } else {
          Check(extra, it.value(), path, rErrors);
        }
      }
    }
  }
  // Applies on top of the keywords above, so a value can fail both here and there.
  if (schema.contains("oneOf")) CheckOneOf(schema["oneOf"], rValue, rPath, rErrors);
}
