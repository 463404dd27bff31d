// Checks the shipped language table on its own, without any game class, so a
// broken row fails here with its id and language instead of as a blank label
// or a formatting crash somewhere in the interface.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include "TestPaths.h"

namespace {

const char* const kLanguages[] = {"EN", "DE", "JP", "FR", "ZH", "ZHF", "PT", "ES", "KR"};

// Every placeholder of a composite format string, whole ("{0}", "{1,-4:N2}"),
// so that a language that drops a width or format part is caught too.
// Doubled braces are literal braces, not placeholders.
std::set<std::string> Placeholders(const std::string& rText) {
  static const std::regex kEscapes("\\{\\{|\\}\\}");
  static const std::regex kPlaceholder("\\{\\s*\\d+\\s*(,\\s*-?\\d+\\s*)?(:[^{}]*)?\\}");
  const std::string rPlain = std::regex_replace(rText, kEscapes, "");
  std::set<std::string> rFound;
  for (auto it = std::sregex_iterator(rPlain.begin(), rPlain.end(), kPlaceholder); it != std::sregex_iterator(); ++it) {
    rFound.insert(it->str());
  }
  return rFound;
}

std::string Join(const std::set<std::string>& rSet) {
  std::string rOut;
  for (const std::string& rItem : rSet) {
    rOut += rOut.empty() ? rItem : " " + rItem;
  }
  return "[" + rOut + "]";
}

class LanguageTableTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string rPath = DROPGAME_SOURCE_DIR + "/assets/Config/Language.json";
    std::ifstream rFile(rPath);
    ASSERT_TRUE(rFile) << "cannot open " << rPath;
    try {
      sRoot = nlohmann::json::parse(rFile);  // also rejects ill-formed UTF-8
    } catch (const nlohmann::json::exception& rError) {
      FAIL() << rPath << ": " << rError.what();
    }
  }

  // Rows of the table; empty when the root is malformed (reported by RootHoldsNonEmptyValueArray).
  static const nlohmann::json& Rows() {
    static const nlohmann::json kNone = nlohmann::json::array();
    const auto it = sRoot.find("Value");
    return it != sRoot.end() && it->is_array() ? *it : kNone;
  }

  static std::string RowName(const nlohmann::json& rRow, size_t nIndex) {
    const auto it = rRow.find("ID");
    return it != rRow.end() ? "row with ID " + it->dump() : "row #" + std::to_string(nIndex);
  }

  static inline nlohmann::json sRoot;
};

TEST_F(LanguageTableTest, RootHoldsNonEmptyValueArray) {
  ASSERT_TRUE(sRoot.is_object()) << "root must be an object";
  ASSERT_TRUE(sRoot.contains("Value")) << "root has no \"Value\" member";
  ASSERT_TRUE(sRoot["Value"].is_array()) << "\"Value\" must be an array";
  EXPECT_FALSE(sRoot["Value"].empty()) << "\"Value\" holds no rows";
}

TEST_F(LanguageTableTest, IdsAreUniqueAscendingIntegersAndKeyTextsExist) {
  std::set<long long> rIds;
  long long nPrevious = 0;
  for (size_t nIndex = 0; nIndex < Rows().size(); ++nIndex) {
    const nlohmann::json& rRow = Rows()[nIndex];
    const std::string rName = RowName(rRow, nIndex);
    if (!rRow.is_object() || !rRow.contains("ID") || !rRow["ID"].is_number_integer()) {
      ADD_FAILURE() << rName << ": needs an integer \"ID\"";
      continue;
    }
    const long long nId = rRow["ID"].get<long long>();
    EXPECT_TRUE(rIds.insert(nId).second) << rName << ": duplicate ID";
    EXPECT_GT(nId, nPrevious) << rName << ": rows must be ordered by ID";
    nPrevious = nId;
  }
  // Texts the game code looks up by number: level caption, message box
  // title, no-video toast and not-enough-coins toast.
  for (const long long nRequired : {5, 20, 30, 31}) {
    EXPECT_TRUE(rIds.count(nRequired)) << "ID " << nRequired << " is missing";
  }
}

TEST_F(LanguageTableTest, EveryRowHasNonEmptyTextInEveryLanguage) {
  for (size_t nIndex = 0; nIndex < Rows().size(); ++nIndex) {
    const nlohmann::json& rRow = Rows()[nIndex];
    for (const char* pLanguage : kLanguages) {
      const auto it = rRow.find(pLanguage);
      if (it == rRow.end()) {
        ADD_FAILURE() << RowName(rRow, nIndex) << ": " << pLanguage << " is missing";
      } else if (!it->is_string() || it->get<std::string>().empty()) {
        ADD_FAILURE() << RowName(rRow, nIndex) << ": " << pLanguage << " must be a non-empty string, is " << it->dump();
      }
    }
  }
}

TEST_F(LanguageTableTest, EveryLanguageOfARowUsesTheSamePlaceholders) {
  for (size_t nIndex = 0; nIndex < Rows().size(); ++nIndex) {
    const nlohmann::json& rRow = Rows()[nIndex];
    const auto itEnglish = rRow.find("EN");
    if (itEnglish == rRow.end() || !itEnglish->is_string()) {
      continue;  // reported by EveryRowHasNonEmptyTextInEveryLanguage
    }
    const std::set<std::string> rExpected = Placeholders(itEnglish->get<std::string>());
    for (const char* pLanguage : kLanguages) {
      const auto it = rRow.find(pLanguage);
      if (it == rRow.end() || !it->is_string()) {
        continue;
      }
      const std::set<std::string> rActual = Placeholders(it->get<std::string>());
      EXPECT_EQ(rActual, rExpected) << RowName(rRow, nIndex) << ": " << pLanguage << " has placeholders "
                                    << Join(rActual) << " but EN has " << Join(rExpected);
    }
  }
}

TEST_F(LanguageTableTest, TraditionalChineseIsNotACopyOfSimplified) {
  bool bAnyDifferent = false;
  for (const nlohmann::json& rRow : Rows()) {
    bAnyDifferent =
        bAnyDifferent || (rRow.is_object() && rRow.value("ZH", std::string()) != rRow.value("ZHF", std::string()));
  }
  EXPECT_TRUE(bAnyDifferent) << "ZHF equals ZH in every row; it must be written in traditional characters";
}

// Every text is drawn in a Noto Sans CJK face, which sets curly quotes, the
// ellipsis and the full-width forms an em wide: in a Latin-script sentence
// they open a gap ("Versuch’s" read as "Versuch  s"). Those columns keep
// to ASCII quotes and three dots.
TEST_F(LanguageTableTest, LatinScriptTextsAvoidPunctuationTheCjkFaceSetsFullWidth) {
  const char* const kLatin[] = {"EN", "DE", "FR", "PT", "ES"};
  for (size_t i = 0; i < Rows().size(); ++i) {
    const nlohmann::json& rRow = Rows()[i];
    for (const char* pLanguage : kLatin) {
      const std::string rText = rRow.is_object() ? rRow.value(pLanguage, std::string()) : std::string();
      // Decode just enough UTF-8 to find the code points.
      for (size_t at = 0; at < rText.size();) {
        const unsigned char c = static_cast<unsigned char>(rText[at]);
        const int nLength = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t nCode = nLength == 1 ? c : c & (0x7F >> nLength);
        for (int k = 1; k < nLength && at + k < rText.size(); ++k) {
          nCode = (nCode << 6) | (static_cast<unsigned char>(rText[at + k]) & 0x3F);
        }
        const bool bWide = nCode == 0x2018 || nCode == 0x2019 || nCode == 0x201C || nCode == 0x201D ||
                           nCode == 0x2026 || (nCode >= 0x3000 && nCode <= 0x303F) ||
                           (nCode >= 0xFF01 && nCode <= 0xFF5E);
        EXPECT_FALSE(bWide) << RowName(rRow, i) << " " << pLanguage << ": \"" << rText << "\" has U+" << std::hex
                            << static_cast<unsigned>(nCode) << std::dec;
        at += nLength;
      }
    }
  }
}

// The checker above is only as good as its placeholder reader.
TEST(LanguageTablePlaceholders, ReadsWholePlaceholdersAndSkipsEscapedBraces) {
  const struct {
    const char* pText;
    std::set<std::string> rExpected;
  } kCases[] = {
      {"Level", {}},
      {"Level {0}", {"{0}"}},
      {"{1} of {0}, {0} again", {"{0}", "{1}"}},
      {"{0,-6:N2} coins", {"{0,-6:N2}"}},
      {"{0:D3}", {"{0:D3}"}},
      {"{{0}} literal", {}},
      {"{{{0}}}", {"{0}"}},
      {"{x} {} {", {}},
  };
  for (const auto& rCase : kCases) {
    EXPECT_EQ(Placeholders(rCase.pText), rCase.rExpected) << "text: " << rCase.pText;
  }
}

}  // namespace
