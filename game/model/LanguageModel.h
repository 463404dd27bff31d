#pragma once
// Text lookup: a text id gives its text in the device's language, read at
// every lookup. There is no fallback: an empty text in the chosen language
// stays empty, and an unknown id gives the empty string.
#include <string>
#include <vector>

#include "game/model/LanguageConfig.h"
#include "game/model/ModelBase.h"
#include "game/util/TextFormat.h"

class LanguageModel : public ModelBase {
 public:
  std::string GetLanguage(int nLanguageID) const;
  // The text with {0}, {1}, ... replaced (composite formatting). A text that
  // does not format (malformed, or asking for an argument not given) is
  // logged and the English text formatted instead; when that fails too, the
  // text is returned as it stands.
  std::string GetLanguage(int nLanguageID, const std::vector<std::string>& rString) const;
  std::string GetLanguage(int nLanguageID, int nValue) const;
  std::string GetLanguage(int nLanguageID, float rValue) const;

  // The table column for a BCP 47 tag ("zh-Hant-TW", "pt-BR") or a POSIX
  // locale ("zh_TW.UTF-8").
  static std::string LanguageConfig::*ColumnForTag(const std::string& rTag);
  // Whether rText has the form of a tag or locale as a device reports one:
  // letters, digits and "-_.@", 35 characters at most.
  static bool IsLanguageTag(const std::string& rText);

 private:
  std::string FormatText(int nLanguageID, const std::vector<TextFormat::Arg>& rArgs) const;
};
