#pragma once
// The scripted form of the editor: one "edit" command with an operation and
// its arguments, so that tests drive the editor headless and a bug in it
// replays from a script. Points are world units.
//
//   edit new [FILE] | open N | open FILE   [force: drop unsaved changes;
//                                      FILE: where the new board saves]
//   edit place KIND X Y                a palette piece, snapped to the grid
//   edit pick X Y [add] | box X1 Y1 X2 Y2 [add] | select all|none|target|I...
//   edit move DX DY | rotate DEG | resize FACTOR | delete | duplicate
//   edit set KEY VALUE                 a property of the selection (VALUE is
//                                      JSON, or a bare word as a string)
//   edit level KEY VALUE               a setting of the level
//   edit snap on|off|SIZE
//   edit undo | redo | save [FILE] | check | state
//   edit playtest                      plays the board (needs "start")
//   edit back                          back to editing, the board as it was
//   edit source N                      level N loads as the board (as it is
//                                      now), by the game's own level loads
//   edit solve                         runs the solver on the board and waits
//                                      for its verdict {won, aims, stars,
//                                      starPieces, winShare, findings}
//   edit balls                         where the balls in play are {balls}
//   edit view                          shows the editor's window view in the
//                                      scene (for "shot"); it solves on "solve"
//   edit handles                       the selection's grips {handles: name, at}
//   edit handle NAME DX DY             drags a grip ("ne", "n", "rotate", "p2",
//                                      "radius", ...; LevelEditor::Handles) by
//                                      DX DY, one undo step, as a press, move
//                                      and release
//   edit zoom FACTOR [X Y]             the view zooms about X Y (the screen's
//                                      middle); 1 shows the board whole
//   edit pan DX DY                     the board moves on the screen by DX DY
//   edit fit                           the whole board again
//                                      (zoom, pan and fit need "edit view" and
//                                      print {zoom, centre})
//
// Each prints an event "edit" {op, ok, error, pieces, selection, dirty,
// fault}; "check" and "state" add the warnings, "state" the level's settings
// and the selected items' JSON.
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
