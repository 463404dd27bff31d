/*
 * Turns one parsed script command into a call on the level editor, the solver, the view or the
 * running game, and answers with an event. Check() tests the arguments against a table, and
 * Execute() relies on that, since it indexes them without testing their count again. Each branch
 * of Execute() leaves its success in ok and special output in extra; the common tail adds the
 * editor's state and emits. Plain edits work without a game, whereas play-tests, level sources and
 * the view need one started. The solver is made on first need and then shared by solving and the
 * view.
 */
#include "game/editor/EditorScript.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/NumberText.h"
#include "engine/core/Screen.h"
#include "game/editor/EditorView.h"
#include "game/editor/LevelChecks.h"
#include "game/editor/SolverJob.h"
#include "game/play/Ball.h"
#include "game/play/DropGame.h"
#include "game/play/LevelLoader.h"

using ordered_json = nlohmann::ordered_json;

namespace {

// Board units: far beyond any board, yet no overflow, NaN or infinity.
constexpr double kLargest = 1e6;

// Accepts numbers within a million either way, so that the later narrowing to float in At() stays
// finite.
bool IsNumber(const std::string& rText) {
  double value = 0;
  return engine::NumberText::ToNumber(rText, -kLargest, kLargest, value);
}

// nIndex counts the operation itself as 0. Text that is no number becomes 0 here without an error.
float At(const std::vector<std::string>& rArgs, size_t nIndex) {
  return static_cast<float>(std::strtod(rArgs[nIndex].c_str(), nullptr));
}

// Rejoins words that were split at spaces, such as the file name "my level.json", with one space
// between them. Gives an empty string when nFrom is past the end.
std::string Rest(const std::vector<std::string>& rArgs, size_t nFrom) {
  std::string text;
  for (size_t i = nFrom; i < rArgs.size(); ++i) text += (i > nFrom ? " " : "") + rArgs[i];
  return text;
}

// JSON, or a bare word taken as a string ("destroy").
ordered_json Value(const std::string& rText) {
  // The last argument turns exceptions off, so bad JSON comes back as a discarded value. Thus 2.5
  // is a number, true a boolean and destroy a string; a string of digits needs its JSON quotes.
  ordered_json value = ordered_json::parse(rText, nullptr, false);
  return value.is_discarded() ? ordered_json(rText) : value;
}

// Min and Max count the arguments after the operation's name: "box 0 0 2 2 add" has 5, within its
// 4 to 5.
struct Operation {
  const char* Name;
  size_t Min, Max;
  size_t Numbers;  // leading arguments that must be numbers
};
// The limit of 99 leaves room for names and JSON values with spaces, which arrive as several
// arguments. Where a word comes first, as in place and handle, Numbers is 0 and Check() tests the
// point by name. A new operation needs a row here and a branch in Execute(); without the branch it
// reports ok and does nothing more, which is how check and state work.
const Operation kOperations[] = {
    {"new", 0, 99, 0},      {"open", 1, 99, 0},   {"place", 3, 3, 0},  {"pick", 2, 3, 2},   {"box", 4, 5, 4},
    {"select", 1, 99, 0},   {"move", 2, 2, 2},    {"rotate", 1, 1, 1}, {"resize", 1, 1, 1}, {"delete", 0, 0, 0},
    {"duplicate", 0, 0, 0}, {"set", 2, 99, 0},    {"level", 2, 99, 0}, {"snap", 1, 1, 0},   {"undo", 0, 0, 0},
    {"redo", 0, 0, 0},      {"save", 0, 99, 0},   {"check", 0, 0, 0},  {"state", 0, 0, 0},  {"playtest", 0, 0, 0},
    {"back", 0, 0, 0},      {"source", 1, 1, 1},  {"solve", 0, 0, 0},  {"view", 0, 0, 0},   {"balls", 0, 0, 0},
    {"handle", 3, 3, 0},    {"handles", 0, 0, 0}, {"zoom", 1, 3, 1},   {"pan", 2, 2, 2},    {"fit", 0, 0, 0},
};

}  // namespace

// Looks at the form alone and touches no editor, so a command can be checked before anything runs.
// Returns the message for the first thing wrong; whether the board or the game accepts the
// operation shows only in Execute().
std::string EditorScript::Check(const std::vector<std::string>& rArgs) {
  if (rArgs.empty()) return "\"edit\" takes an operation";
  const std::string& op = rArgs[0];
  for (const Operation& o : kOperations) {
    if (op != o.Name) continue;
    const size_t count = rArgs.size() - 1;
    if (count < o.Min || count > o.Max) return "\"edit " + op + "\" takes the wrong number of arguments";
    for (size_t i = 1; i <= o.Numbers; ++i) {
      if (!IsNumber(rArgs[i])) return "bad number " + engine::NumberText::Quoted(rArgs[i]);
    }
    // The point follows a word, so it sits at 2 and 3; the count test above guarantees that both
    // exist.
    if ((op == "place" || op == "handle") && (!IsNumber(rArgs[2]) || !IsNumber(rArgs[3]))) return "bad point";
    // The table's range of 1 to 3 lets through an X without its Y, and View() would then read past
    // the end of rArgs.
    if (op == "zoom" && count == 2) return "\"edit zoom\" takes a factor and, if any, a whole point";
    if (op == "zoom" && !(std::strtod(rArgs[1].c_str(), nullptr) > 0)) return "a zoom factor must be above 0";
    if ((op == "pick" && count == 3 && rArgs[3] != "add") || (op == "box" && count == 5 && rArgs[5] != "add")) {
      return "expected \"add\"";
    }
    long long level = 0;
    if (op == "source" && !engine::NumberText::ToInt(rArgs[1], 1, 1000, level)) {
      return "bad level " + engine::NumberText::Quoted(rArgs[1]) + " (1 to 1000)";
    }
    if (op == "snap" && rArgs[1] != "on" && rArgs[1] != "off" && !IsNumber(rArgs[1]))
      return "expected on, off or a size";
    return "";
  }
  return "unknown edit operation \"" + op + "\"";
}

// Expects arguments that Check() accepted. A refused operation does not return early: it still
// reaches the event at the end, with ok false and the reason.
void EditorScript::Execute(const std::vector<std::string>& rArgs, const Host& rHost) {
  const std::string& op = rArgs[0];
  LevelEditor& e = mEditor;
  // Counts only as the last word, and never as the operation itself. Used as 0 or 1 in the
  // subtraction below, it makes "open 12 force" leave "12" in what.
  const bool force = rArgs.size() > 1 && rArgs.back() == "force";
  bool ok = true;
  ordered_json extra = ordered_json::object();  // what an operation adds to its event
  // What follows the operation, without its "force".
  const std::string what = Rest(std::vector<std::string>(rArgs.begin(), rArgs.end() - force), 1);
  if (op == "new") {
    ok = e.New(force);
    // A new board named for a file saves there, as "dropgame --edit FILE"
    // does for a file not written yet.
    if (ok && !what.empty()) e.SetFile(what);
  } else if (op == "open") {
    char* end = nullptr;
    // Text that is a positive number to its very end names a level, anything else a file: "12"
    // opens level 12, "12.json" a file.
    long level = std::strtol(what.c_str(), &end, 10);
    ok = (*end == '\0' && level > 0) ? e.OpenLevel(static_cast<int>(level), force) : e.OpenFile(what, force);
  } else if (op == "place") {
    ok = e.Place(rArgs[1], {At(rArgs, 2), At(rArgs, 3)});
  } else if (op == "pick") {
    e.SelectAt({At(rArgs, 1), At(rArgs, 2)}, rArgs.size() > 3);
  } else if (op == "box") {
    e.SelectBox({At(rArgs, 1), At(rArgs, 2)}, {At(rArgs, 3), At(rArgs, 4)}, rArgs.size() > 5);
  } else if (op == "select") {
    if (rArgs[1] == "all") {
      e.SelectAll();
    } else if (rArgs[1] == "none") {
      e.ClearSelection();
    } else {
      std::vector<int> items;
      for (size_t i = 1; i < rArgs.size(); ++i) {
        // The target is not in the piece list and has an id of its own; other arguments are
        // indexes into that list.
        items.push_back(rArgs[i] == "target" ? LevelEditor::kTarget : std::atoi(rArgs[i].c_str()));
      }
      e.SelectItems(items);
    }
  } else if (op == "move") {
    ok = e.Move({At(rArgs, 1), At(rArgs, 2)});
  } else if (op == "rotate") {
    ok = e.Rotate(At(rArgs, 1));
  } else if (op == "resize") {
    ok = e.Resize(At(rArgs, 1));
  } else if (op == "delete") {
    ok = e.Delete();
  } else if (op == "duplicate") {
    ok = e.Duplicate();
  } else if (op == "set") {
    ok = e.SetProperty(rArgs[1], Value(Rest(rArgs, 2)));
  } else if (op == "level") {
    ok = e.SetLevel(rArgs[1], Value(Rest(rArgs, 2)));
  } else if (op == "snap") {
    if (rArgs[1] == "on" || rArgs[1] == "off") {
      e.SetSnap(rArgs[1] == "on");
    } else {
      // Giving a size also turns snapping on.
      e.SetSnap(true);
      e.SetGridSize(At(rArgs, 1));
    }
  } else if (op == "undo") {
    ok = e.Undo();
  } else if (op == "redo") {
    ok = e.Redo();
  } else if (op == "save") {
    ok = e.Save(Rest(rArgs, 1));
  } else if (op == "playtest") {
    ok = PlayTest(rHost);
  } else if (op == "back") {
    ok = Back();
  } else if (op == "source") {
    ok = Source(std::atoi(rArgs[1].c_str()));
  } else if (op == "solve") {
    ok = Solve(extra);
  } else if (op == "balls") {
    // Where the balls in play are: a play-test's paths, for placing pieces on them.
    ordered_json balls = ordered_json::array();
    if (DropGame* game = DropGame::Instance) {
      engine::GameObject& root = game->GetGameObject();
      for (size_t i = 0; i < root.ChildCount(); ++i) {
        Ball* ball = root.Child(i).GetComponent<Ball>();
        // The game's object may have children that are no balls; inactive balls and those the game
        // does not count as in play are left out too.
        if (!ball || !root.Child(i).ActiveInHierarchy() || !game->IsBallInPlay(*ball)) continue;
        const engine::Vector3 at = root.Child(i).GetTransform().Position();
        balls.push_back({std::round(at.x * 100) / 100, std::round(at.y * 100) / 100});
      }
    }
    extra["balls"] = balls;
  } else if (op == "handle") {
    // One drag of a grip, one undo step.
    e.BeginDrag();
    // EndDrag() follows even when this is refused, so no drag stays open for the next command.
    ok = e.DragHandle(rArgs[1], {At(rArgs, 2), At(rArgs, 3)});
    e.EndDrag();
  } else if (op == "handles") {
    ordered_json handles = ordered_json::array();
    for (const LevelEditor::Handle& h : e.Handles()) {
      // Rounding after widening to double drops the float's noise: 0.1f widens to about
      // 0.1000000015 and is printed as 0.1.
      const double x = std::round(static_cast<double>(h.At.x) * 1000) / 1000;
      const double y = std::round(static_cast<double>(h.At.y) * 1000) / 1000;
      handles.push_back({{"name", h.Name}, {"at", {x, y}}});
    }
    extra["handles"] = handles;
  } else if (op == "zoom" || op == "pan" || op == "fit") {
    ok = View(rArgs, extra);
  } else if (op == "view") {
    if (!rHost.Scene) {
      ok = e.Refuse("\"edit view\" needs the game started");
    } else if (!EditorView::Instance) {
      // The view gets a bare pointer to the solver, which this object owns. That holds because
      // mSolver, once made, is not replaced.
      if (!mSolver) mSolver = std::make_unique<SolverJob>(SolverJob::FindTool());
      EditorView::Build(*rHost.Scene, mEditor, mSolver.get()).SetAutoSolve(false);
      rHost.Step();  // the view takes the board
    }
  }

  ordered_json fields;
  fields["op"] = op;
  fields["ok"] = ok;
  if (!ok) fields["error"] = e.LastError();
  fields["pieces"] = e.Document().PieceCount();
  fields["selection"] = e.Selection();
  fields["dirty"] = e.Dirty();
  // Independent of ok: an operation can succeed on a board that does not load, and the event then
  // carries both.
  if (!e.Fault().empty()) {
    fields["fault"] = e.Fault();
    fields["faultPiece"] = e.FaultPiece();
  }
  if (op == "check" || op == "state") {
    ordered_json warnings = ordered_json::array();
    for (const LevelWarning& w : LevelChecks::Warnings(e.Document())) {
      warnings.push_back({{"text", w.Text}, {"piece", w.Piece}});
    }
    fields["warnings"] = warnings;
  }
  // Added after the common fields, so an extra with the same key would replace the common one.
  for (auto it = extra.begin(); it != extra.end(); ++it) fields[it.key()] = it.value();
  if (op == "state") {
    const auto& root = e.Document().Root();
    // A setting the level lacks is reported as null.
    fields["BallCount"] = root.value("BallCount", ordered_json());
    fields["Target"] = root.value("Target", ordered_json());
    ordered_json items = ordered_json::array();
    for (int item : e.Selection()) {
      // The target has to be caught before the cast, as its id is no index into the pieces.
      items.push_back(item == LevelEditor::kTarget ? root.value("Target", ordered_json())
                                                   : e.Document().Pieces()[static_cast<size_t>(item)]);
    }
    fields["items"] = items;
    fields["undo"] = e.UndoCount();
    fields["redo"] = e.RedoCount();
  }
  rHost.Emit("edit", std::move(fields));
}

// Defined here, where SolverJob is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
EditorScript::EditorScript() = default;
EditorScript::~EditorScript() = default;

// A board that no tried aims can win is still a success, with won false; only a faulty board or a
// solver error is refused, and then rFields stays empty.
bool EditorScript::Solve(ordered_json& rFields) {
  if (!mEditor.Fault().empty()) return mEditor.Refuse("the board does not load: " + mEditor.Fault());
  if (!mSolver) mSolver = std::make_unique<SolverJob>(SolverJob::FindTool());
  mSolver->Start(mEditor.Document().Text(), mEditor.LevelNumber() > 0 ? mEditor.LevelNumber() : 1);
  // Blocks until the run is over, so the verdict read next belongs to the board just started.
  mSolver->Wait();
  const SolverJob::Verdict v = mSolver->Current();
  if (!v.Error.empty()) return mEditor.Refuse("solver: " + v.Error);
  rFields["won"] = v.Won;
  rFields["aims"] = v.Aims;
  rFields["stars"] = v.Stars;
  rFields["starPieces"] = v.StarPieces;
  rFields["winShare"] = v.WinShare;
  ordered_json findings = ordered_json::array();
  for (const SolverJob::Finding& f : v.Findings) findings.push_back({{"text", f.Text}, {"at", {f.At.x, f.At.y}}});
  rFields["findings"] = findings;
  return true;
}

bool EditorScript::View(const std::vector<std::string>& rArgs, ordered_json& rFields) {
  EditorView* view = EditorView::Instance;
  if (!view) return mEditor.Refuse("\"edit " + rArgs[0] + "\" needs \"edit view\"");
  const std::string& op = rArgs[0];
  if (op == "fit") {
    view->Fit();
  } else if (op == "pan") {
    // The board moves on the screen by so many board units.
    const engine::Vector2 origin = view->ScreenAt({0, 0});
    // The difference of two screen points turns board units into the pixels PanBy() takes: at 100
    // pixels per unit, "pan 2 0" becomes 200 pixels to the right.
    view->PanBy(view->ScreenAt({At(rArgs, 1), At(rArgs, 2)}) - origin);
  } else {
    const engine::Vector2 about =
        rArgs.size() > 2 ? view->ScreenAt({At(rArgs, 2), At(rArgs, 3)})
                         : engine::Vector2{engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f};
    view->ZoomAt(At(rArgs, 1), about);
  }
  // Read back after the change, so the event tells what the view's limits allowed: "zoom 10" from
  // the fitted view reports 8.
  const engine::Vector2 centre = view->WorldAt({engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f});
  auto thousandths = [](float rValue) { return std::round(static_cast<double>(rValue) * 1000) / 1000; };
  rFields["zoom"] = thousandths(view->Zoom());
  rFields["centre"] = {thousandths(centre.x), thousandths(centre.y)};
  return true;
}

bool EditorScript::PlayTest(const Host& rHost) {
  DropGame* game = DropGame::Instance;
  if (!game || !rHost.Step) {
    return mEditor.Refuse("a play-test needs the game started");
  }
  if (!mEditor.Fault().empty()) {
    return mEditor.Refuse("the board does not load: " + mEditor.Fault());
  }
  // The board as it is now: later edits do not reach a test under way.
  engine::Template board = mEditor.Document().Template("Level/Edited");
  // Ignores the path asked for, so any level load gets this board while the source is set. The
  // lambda holds its own copy.
  game->LevelSource = [board](const std::string&) -> std::optional<engine::Template> { return board; };
  game->ReloadLevel(mEditor.LevelNumber() > 0 ? mEditor.LevelNumber() : 1);
  // Through the load's waits to the board in play, as the panel's play button leaves it.
  for (int frame = 0; frame < 600 && !(game->CurLevel && game->RemainBallCount() > 0 && game->LiveBallCount() > 0);
       ++frame) {
    // The load advances only through these frames. The limit of 600 keeps one that never finishes
    // from hanging the script.
    rHost.Step();
  }
  game->StartGame();
  mTesting = true;
  return true;
}

// Loads nothing itself: the board appears when the game next loads that level. It does not count
// as a play-test, so Back() alone does not undo it.
bool EditorScript::Source(int nLevel) {
  DropGame* game = DropGame::Instance;
  if (!game) return mEditor.Refuse("\"edit source\" needs the game started");
  if (!mEditor.Fault().empty()) return mEditor.Refuse("the board does not load: " + mEditor.Fault());
  engine::Template board = mEditor.Document().Template(LevelLoader::LevelPath(nLevel));
  const std::string path = LevelLoader::LevelPath(nLevel);
  game->LevelSource = [board, path](const std::string& rPath) -> std::optional<engine::Template> {
    // Other levels must still go to the loader, or playing on from this one would find no board.
    return rPath == path ? std::optional<engine::Template>(board) : LevelLoader::Load(rPath);
  };
  return true;
}

// The editor's document is not touched by a test, so leaving one only has to clear the game's
// side. The flag is cleared even if the game is already gone.
bool EditorScript::Back() {
  if (!mTesting) {
    return mEditor.Refuse("no play-test to leave");
  }
  if (DropGame* game = DropGame::Instance) {
    game->UnloadLevel();
    game->LevelSource = nullptr;
  }
  mTesting = false;
  return true;
}
