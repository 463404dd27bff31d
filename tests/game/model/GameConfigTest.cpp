/*
 * Checks how a JSON table of rows becomes a dictionary keyed by ID, and which inputs stop the
 * load. A typical test writes a table asset, loads it through LoadError, then reads the
 * singleton's dictionary or compares the error text. Because the dictionary lives in a singleton,
 * loads that must not see each other's rows need a reset between them. Further tests cover the
 * lookup of record types by name and the typed JSON reader on its own.
 */
#include "game/model/GameConfig.h"

#include "game/StateTestSupport.h"
#include "game/model/JsonTool.h"
#include "game/model/LanguageJson.h"
#include "TestPaths.h"

namespace {

using engine::AssetError;

using JsonToolTest = StateTest;

class GameConfigTest : public StateTest {
 protected:
  // The error a load of the temp table throws, or "" when it loads.
  std::string LoadError() {
    // Only AssetError becomes text; an exception of another type escapes and fails the test.
    try {
      LoadLanguageTable();
    } catch (const AssetError& e) {
      return e.what();
    }
    return "";
  }
  const std::unordered_map<int, LanguageConfig>& Dict() { return GameConfig::Instance().LanguageDict; }
};

TEST_F(GameConfigTest, LoadsRowsByIdAndIgnoresUnknownMembers) {
  WriteLanguageTable(R"({"ID": 4, "EN": "Store", "KR": "상점", "Note": "x"}, {"ID": 1, "EN": "Play"},
                        {"ID": -2147483648}, {"ID": 2147483647})");
  EXPECT_EQ(LoadError(), "");
  ASSERT_EQ(Dict().size(), 4u);
  // Written as a subtraction because 2147483648 does not fit in a 32-bit int, so negating that
  // literal would give a wider type than the key's.
  EXPECT_EQ(Dict().count(-2147483647 - 1), 1u);
  EXPECT_EQ(Dict().count(2147483647), 1u);
  EXPECT_EQ(Dict().at(4).KR, "상점");
  // Row 4 has no DE member, and an absent text loads as an empty string instead of failing the
  // row.
  EXPECT_EQ(Dict().at(4).DE, "");
  EXPECT_EQ(Dict().at(1).EN, "Play");
}

TEST_F(GameConfigTest, BadTablesFailNamingTheAsset) {
  // Cut to 32 bits, 4294967297 (2^32 + 1) would become ID 1 and -2147483649 would become
  // 2147483647, so both must be refused.
  const struct {
    const char* Name;
    const char* Text;  // null: no asset at all
    const char* Message;
  } cases[] = {
      {"missing", nullptr, "Config/Language: no such asset"},
      {"not JSON", "{\"Value\": [", "Config/Language: line 1"},
      {"no Value", "{\"Rows\": []}", "Config/Language: "},
      {"row without ID", "{\"Value\": [{\"EN\": \"Play\"}]}", "Config/Language: "},
      {"text not a string", "{\"Value\": [{\"ID\": 1, \"EN\": 5}]}", "Config/Language: "},
      // Ids that would otherwise be truncated into another row's id.
      {"fractional ID", "{\"Value\": [{\"ID\": 1.5}]}", "Config/Language: [json.exception.type_error.302] ID 1.5 "},
      {"ID beyond int", "{\"Value\": [{\"ID\": 4294967297}]}",
       "Config/Language: [json.exception.type_error.302] ID 4294"},
      {"ID below int", "{\"Value\": [{\"ID\": -2147483649}]}",
       "Config/Language: [json.exception.type_error.302] ID -2147"},
      {"ID as text", "{\"Value\": [{\"ID\": \"5\"}]}", "Config/Language: [json.exception.type_error.302] ID \"5\" "},
  };
  for (const auto& c : cases) {
    // Each case starts with no rows and no file from the one before; otherwise an earlier file
    // could stand in for a null Text.
    GameConfig::ResetForTests();
    std::filesystem::remove(mFolder + "/assets/Config/Language.json");
    if (c.Text) WriteAsset("Config/Language.json", c.Text);
    const std::string error = LoadError();
    // rfind with position 0 matches only at the start, so this is a prefix test that leaves the
    // JSON library's own wording free.
    EXPECT_EQ(error.rfind(c.Message, 0), 0u) << c.Name << ": " << error;
  }
}

TEST_F(GameConfigTest, RepeatedIdFailsNamingItAndKeepsTheRowsBefore) {
  WriteLanguageTable(R"({"ID": 1, "EN": "a"}, {"ID": 7, "EN": "b"}, {"ID": 7, "EN": "c"}, {"ID": 9, "EN": "d"})");
  EXPECT_EQ(LoadError(), "Config/Language: repeated ID 7");
  // Rows go in one by one and are not rolled back: 1 and the first 7 stay, the second 7 throws,
  // and 9 is never reached.
  EXPECT_EQ(Dict().size(), 2u);
  EXPECT_EQ(Dict().at(7).EN, "b");
  EXPECT_EQ(Dict().count(9), 0u);
}

TEST_F(GameConfigTest, TableNamesNeedTheirRecordTypeAndDictionary) {
  // The asset exists, so the failure below comes from the missing record type and not from a
  // missing file.
  WriteAsset("Config/Unknown.json", "{\"Value\": []}");
  AssemblyManager::Instance().Initialize();
  EXPECT_NE(AssemblyManager::Instance().GetTypeByName("LanguageJson"), nullptr);
  EXPECT_EQ(AssemblyManager::Instance().GetTypeByName("UnknownJson"), nullptr);
  try {
    GameConfig::Instance().LoadTable("Config/Unknown");
    FAIL() << "loaded a table without a record type";
  } catch (const AssetError& e) {
    EXPECT_STREQ(e.what(), "Config/Unknown: no record type UnknownJson");
  }
  // Before AssemblyManager::Initialize no type is known.
  AssemblyManager::ResetForTests();
  EXPECT_EQ(AssemblyManager::Instance().GetTypeByName("LanguageJson"), nullptr);
}

TEST_F(JsonToolTest, LoadsATypedRecordOrNothingForAMissingAsset) {
  WriteLanguageTable(R"({"ID": 3, "EN": "Go"}, {"ID": 1, "EN": "Play"})");
  std::optional<LanguageJson> table = JsonTool::LoadJson<LanguageJson>("Config/Language");
  ASSERT_TRUE(table);
  ASSERT_EQ(table->Value.size(), 2u);
  EXPECT_EQ(table->Value[0].ID, 3);  // file order
  EXPECT_EQ(table->Value[1].EN, "Play");

  // A missing asset gives an empty optional, while one that exists but does not parse throws, so
  // callers must handle both.
  EXPECT_FALSE(JsonTool::LoadJson<LanguageJson>("Config/Missing"));
  WriteAsset("Config/Broken.json", "{\"Value\": [");
  EXPECT_THROW(JsonTool::LoadJson<LanguageJson>("Config/Broken"), AssetError);
}

// The shipped table loads through the game's own loader, with the ids the
// code asks for.
TEST_F(GameConfigTest, ShippedTableLoads) {
  engine::Assets::SetRoot(DROPGAME_SOURCE_DIR + "/assets");
  EXPECT_EQ(LoadError(), "");
  for (int id : {5, 20, 30, 31}) EXPECT_EQ(Dict().count(id), 1u) << id;
  SetDeviceLanguage("zh-Hant-TW");
  // A Traditional Chinese device tag must select the ZHF text; comparing with the loaded row keeps
  // the test valid when the wording changes.
  EXPECT_EQ(Model::Instance().Language().GetLanguage(31), Dict().at(31).ZHF);
}

}  // namespace
