// The editor on a level text and edit operations: the bytes up to a line
// "%%" are the board, each line after it an "edit" line. Every line is
// either refused by the check or run, and whatever it does, the editor
// neither crashes nor throws, its checks and text stay readable, and its
// limits hold on boards that load and boards that do not.
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "game/editor/EditorScript.h"
#include "game/editor/LevelChecks.h"
#include "game/play/LevelLoader.h"

namespace {

// Lines that need a running game, spawn the solver or write files are not
// fuzzed here: the editor's model is.
bool Skipped(const std::vector<std::string>& rWords) {
  static const char* const kSkipped[] = {"view",  "playtest", "back", "source", "solve",
                                         "balls", "save",     "zoom", "pan",    "fit"};
  for (const char* name : kSkipped) {
    if (rWords[0] == name) return true;
  }
  // A file to open or name is a path; a level number is fine.
  return (rWords[0] == "open" || rWords[0] == "new") && rWords.size() > 1 &&
         rWords[1].find_first_not_of("0123456789") != std::string::npos && rWords[1] != "force";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  const std::string input(reinterpret_cast<const char*>(pData), nSize);
  const size_t split = input.find("\n%%\n");
  const std::string board = input.substr(0, split);
  EditorScript script;
  LevelEditor& editor = script.Editor();
  editor.SetUndoLimit(1u << 20);
  editor.OpenText(board, "fuzz.json", true);
  EditorScript::Host host;
  host.Emit = [](const std::string&, nlohmann::ordered_json) {};
  std::istringstream lines(split == std::string::npos ? "" : input.substr(split + 4));
  int count = 0;
  for (std::string line; std::getline(lines, line) && count < 64; ++count) {
    std::vector<std::string> words;
    std::istringstream split(line);
    for (std::string word; split >> word;) words.push_back(word);
    if (!EditorScript::Check(words).empty() || Skipped(words)) continue;
    const size_t before = editor.Document().PieceCount();
    script.Execute(words, host);
    const size_t after = editor.Document().PieceCount();
    if (after > LevelLoader::kMaxPieces && after > before) __builtin_trap();  // the limit gave way
    if (editor.UndoCount() > 1 && editor.UndoBytes() > (1u << 20)) __builtin_trap();
    editor.Handles();
  }
  // Once, at the end ("check" and "state" lines run them on the way): the
  // checks are quadratic in the pieces.
  LevelChecks::Warnings(editor.Document());
  editor.Document().Text();
  return 0;
}
