#pragma once
// A small JSON Schema (draft 2020-12) validator for the subset the level
// schema uses: type, required, properties, additionalProperties (false or a
// schema), enum, const, minimum, maximum, minItems, maxItems, items, oneOf
// and $ref into $defs. Annotations ($schema, $id, title, description) are
// ignored; any other keyword is reported, so the schema cannot silently
// grow past what is checked. Debian ships no schema library.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class SchemaValidator {
 public:
  explicit SchemaValidator(nlohmann::json rSchema) : mRoot(std::move(rSchema)) {}

  // Problems as "<JSON pointer>: <reason>"; empty when the document is valid.
  std::vector<std::string> Validate(const nlohmann::json& rDocument) const;

 private:
  void Check(const nlohmann::json& rSchema, const nlohmann::json& rValue, const std::string& rPath,
             std::vector<std::string>& rErrors) const;
  void CheckOneOf(const nlohmann::json& rBranches, const nlohmann::json& rValue, const std::string& rPath,
                  std::vector<std::string>& rErrors) const;
  const nlohmann::json& Resolve(const nlohmann::json& rSchema) const;
  bool FitsDiscriminator(const nlohmann::json& rBranch, const nlohmann::json& rValue) const;

  nlohmann::json mRoot;
};
