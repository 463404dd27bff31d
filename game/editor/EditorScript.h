#pragma once
// The scripted form of the editor: one "edit" command with an operation and
// its arguments, so that tests drive the editor headless and a bug in it
// replays from a script. Points are world units.
//
// The operations are the rows of Operations() in EditorScript.cpp: each
// with its arguments, what it does, its check and its action. Each prints an
// event "edit" {op, ok, error, pieces, selection, dirty, fault} with what
// the operation adds ("check" and "state" the warnings, "state" the level's
// settings and the selected items' JSON).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/editor/LevelEditor.h"

namespace engine {
class Scene;
}
class SolverJob;

class EditorScript {
 public:
  struct Host {
    std::function<void(const std::string& rEvent, nlohmann::ordered_json rFields)> Emit;
    std::function<void()> Step;  // one frame of the scene; unset before "start"
    engine::Scene* Scene = nullptr;
  };

  EditorScript();
  ~EditorScript();

  // What an operation's action is given: the words (the operation's first),
  // what it adds to its event, and whether it ends in "force" (What is the
  // rest of the line without it).
  struct OperationCall {
    const std::vector<std::string>& Args;
    const Host& Caller;
    nlohmann::ordered_json Extra;
    bool Force;
    std::string What;
  };
  // One operation, a row of the table in Operations().
  struct Operation {
    const char* Name;
    const char* Usage = "";  // its arguments, as the reference writes them
    const char* Help = "";
    size_t Min = 0, Max = 0;  // how many arguments it takes
    size_t Numbers = 0;       // leading arguments that must be numbers
    // The arguments' fault beyond their count and numbers, or ""; null: none.
    std::string (*Check)(const std::vector<std::string>& rArgs) = nullptr;
    bool Warnings = false;  // its event carries the board's warnings
    // False (LastError saying why) when refused.
    bool (*Run)(EditorScript& rScript, OperationCall& rCall) = nullptr;
  };
  static const std::vector<Operation>& Operations();
  static const Operation* Find(const std::string& rName);

  // "" when the arguments are well formed.
  static std::string Check(const std::vector<std::string>& rArgs);
  void Execute(const std::vector<std::string>& rArgs, const Host& rHost);

  LevelEditor& Editor() { return mEditor; }
  bool Testing() const { return mTesting; }

 private:
  bool PlayTest(const Host& rHost);
  bool Back();
  bool Source(int nLevel);

  bool Solve(nlohmann::ordered_json& rFields);
  bool View(const std::vector<std::string>& rArgs, nlohmann::ordered_json& rFields);

  LevelEditor mEditor;
  std::unique_ptr<SolverJob> mSolver;
  bool mTesting = false;
};
