/*
 * Turns a text id into display text. A plain lookup finds the row in GameConfig's LanguageDict and
 * picks its column by running ColumnForTag on the device's current language. The overloads with
 * arguments wrap them as TextFormat arguments and go through FormatText, which starts from that
 * same plain lookup. The model holds no state of its own, so a changed device language shows at
 * the next lookup.
 */
#include "game/model/LanguageModel.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "game/model/GameConfig.h"
#include "game/util/TextFormat.h"

namespace {

std::string Lower(std::string rText) {
  for (char& c : rText) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return rText;
}

bool AllAlpha(const std::string& rText) {
  for (char c : rText) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

std::string LanguageConfig::*LanguageModel::ColumnForTag(const std::string& rTag) {
  // Split into lower-case subtags; locales write "_" where tags write "-",
  // and may carry a codeset or modifier ("zh_TW.UTF-8", "de_DE@euro").
  std::vector<std::string> parts(1);
  // The cut comes first, so that the "-" in "UTF-8" is not taken for a separator: "zh_TW.UTF-8"
  // gives "zh" and "tw". With neither "." nor "@" the whole tag is kept.
  for (char c : Lower(rTag.substr(0, rTag.find_first_of(".@")))) {
    if (c == '-' || c == '_')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  // An empty tag still has one empty part here and ends up as English.
  const std::string& language = parts[0];
  if (language == "fr") return &LanguageConfig::FR;
  if (language == "de") return &LanguageConfig::DE;
  if (language == "ja") return &LanguageConfig::JP;
  if (language == "ko") return &LanguageConfig::KR;
  if (language == "pt") return &LanguageConfig::PT;
  if (language == "es") return &LanguageConfig::ES;
  if (language != "zh") return &LanguageConfig::EN;

  // Chinese needs its script; the script subtag wins over the region, and a
  // Chinese without either stays English.
  std::string region;
  for (size_t i = 1; i < parts.size(); ++i) {
    if (parts[i] == "hans") return &LanguageConfig::ZH;
    if (parts[i] == "hant") return &LanguageConfig::ZHF;
    // Only the first two-letter subtag counts as the region. The loop goes on after it, since a
    // script returns at once: "zh-Hans-HK" is simplified although "hk" alone means traditional.
    if (region.empty() && parts[i].size() == 2 && AllAlpha(parts[i])) region = parts[i];
  }
  if (region == "cn" || region == "sg") return &LanguageConfig::ZH;
  if (region == "tw" || region == "hk" || region == "mo") return &LanguageConfig::ZHF;
  return &LanguageConfig::EN;
}

// Checks characters and length only; a form such as "--" passes, and ColumnForTag gives English
// for it.
bool LanguageModel::IsLanguageTag(const std::string& rText) {
  if (rText.empty() || rText.size() > 35) return false;
  for (char c : rText) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.' && c != '@') return false;
  }
  return true;
}

std::string LanguageModel::GetLanguage(int nLanguageID) const {
  const auto& dict = GameConfig::Instance().LanguageDict;
  auto it = dict.find(nLanguageID);
  if (it == dict.end()) return "";
  // ColumnForTag returns a pointer to a member, which .* applies to the row found.
  return it->second.*ColumnForTag(engine::Services::Device().SystemLanguage());
}

std::string LanguageModel::GetLanguage(int nLanguageID, const std::vector<std::string>& rString) const {
  return FormatText(nLanguageID, std::vector<TextFormat::Arg>(rString.begin(), rString.end()));
}

std::string LanguageModel::GetLanguage(int nLanguageID, int nValue) const { return FormatText(nLanguageID, {nValue}); }

std::string LanguageModel::GetLanguage(int nLanguageID, float rValue) const {
  return FormatText(nLanguageID, {rValue});
}

// Tries the device's language, then English, and never lets a FormatError out.
std::string LanguageModel::FormatText(int nLanguageID, const std::vector<TextFormat::Arg>& rArgs) const {
  const std::string text = GetLanguage(nLanguageID);
  try {
    return TextFormat::Format(text, rArgs);
  } catch (const FormatError& e) {
    // One bad translation must not stop whatever shows it (a level's load
    // showed its caption): the English text stands in, else the raw text.
    engine::Log::Error("Language entry " + std::to_string(nLanguageID) + " \"" + text + "\": " + e.what());
  }
  const auto& dict = GameConfig::Instance().LanguageDict;
  auto row = dict.find(nLanguageID);
  // An unknown id takes the looked-up text as its English, which makes the comparison below skip
  // the second try.
  const std::string english = row == dict.end() ? text : row->second.EN;
  // The same text would only fail and be logged again, as when the device is already in English.
  if (english != text) {
    try {
      return TextFormat::Format(english, rArgs);
    } catch (const FormatError& e) {
      engine::Log::Error("Language entry " + std::to_string(nLanguageID) + " \"" + english + "\": " + e.what());
    }
  }
  // Returned with its placeholders still in it.
  return text;
}
