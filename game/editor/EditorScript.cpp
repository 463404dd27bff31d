#include "game/editor/EditorScript.h"

#include "engine/services/Services.h"

#include <climits>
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

using Args = std::vector<std::string>;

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

bool IsLevelName(const std::string& rText) {
  return !rText.empty() && rText.find_first_not_of("0123456789") == std::string::npos;
}

std::string CheckPoint(const Args& rArgs, size_t nFrom) {
  return IsNumber(rArgs[nFrom]) && IsNumber(rArgs[nFrom + 1]) ? "" : "bad point";
}

// The grid's size as "edit snap" takes it: what LevelEditor::SetGridSize keeps.
bool IsGridSize(const std::string& rText) {
  double size = 0;
  return engine::NumberText::ToNumber(rText, LevelEditor::kMinGrid, LevelEditor::kMaxGrid, size);
}

}  // namespace

// Every operation in one place: its words, what it does, how many arguments
// it takes and what they must be, and what it runs. EditorScript.h points
// here; this table is the reference.
const std::vector<EditorScript::Operation>& EditorScript::Operations() {
  using Call = OperationCall;
  static const std::vector<Operation> operations = {
      {.Name = "new",
       .Usage = "[FILE] [force]",
       .Help = "a new board; FILE is where it saves; force drops unsaved changes",
       .Max = 99,
       .Run =
           [](EditorScript& r, Call& c) {
             // A new board named for a file saves there, as "dropgame --edit FILE"
             // does for a file not written yet.
             if (!r.mEditor.New(c.Force)) return false;
             if (!c.What.empty()) r.mEditor.SetFile(c.What);
             return true;
           }},
      {.Name = "open",
       .Usage = "N|FILE [force]",
       .Help = "the shipped level N, or a level file",
       .Min = 1,
       .Max = 99,
       .Run =
           [](EditorScript& r, Call& c) {
             if (!IsLevelName(c.What)) return r.mEditor.OpenFile(c.What, c.Force);
             long long level = 0;
             if (!engine::NumberText::ToInt(c.What, 1, INT32_MAX, level)) return r.mEditor.Refuse("no level " + c.What);
             return r.mEditor.OpenLevel(static_cast<int>(level), c.Force);
           }},
      {.Name = "place",
       .Usage = "KIND X Y",
       .Help = "a palette piece, snapped to the grid",
       .Min = 3,
       .Max = 3,
       .Check = [](const Args& a) { return CheckPoint(a, 2); },
       .Run =
           [](EditorScript& r, Call& c) {
             return r.mEditor.Place(c.Args[1], {At(c.Args, 2), At(c.Args, 3)});
           }},
      {.Name = "pick",
       .Usage = "X Y [add]",
       .Help = "selects the item there (add: toggles it in the selection)",
       .Min = 2,
       .Max = 3,
       .Numbers = 2,
       .Check = [](const Args& a) -> std::string { return a.size() == 4 && a[3] != "add" ? "expected \"add\"" : ""; },
       .Run =
           [](EditorScript& r, Call& c) {
             r.mEditor.SelectAt({At(c.Args, 1), At(c.Args, 2)}, c.Args.size() > 3);
             return true;
           }},
      {.Name = "box",
       .Usage = "X1 Y1 X2 Y2 [add]",
       .Help = "selects every item whose centre lies in the box",
       .Min = 4,
       .Max = 5,
       .Numbers = 4,
       .Check = [](const Args& a) -> std::string { return a.size() == 6 && a[5] != "add" ? "expected \"add\"" : ""; },
       .Run =
           [](EditorScript& r, Call& c) {
             r.mEditor.SelectBox({At(c.Args, 1), At(c.Args, 2)}, {At(c.Args, 3), At(c.Args, 4)}, c.Args.size() > 5);
             return true;
           }},
      {.Name = "select",
       .Usage = "all|none|target|I...",
       .Help = "selects by index (\"target\" for the target)",
       .Min = 1,
       .Max = 99,
       .Check = [](const Args& a) -> std::string {
         if (a.size() == 2 && (a[1] == "all" || a[1] == "none")) return "";
         for (size_t i = 1; i < a.size(); ++i) {
           long long index = 0;
           if (a[i] != "target" && !engine::NumberText::ToInt(a[i], 0, INT32_MAX, index))
             return "bad item " + engine::NumberText::Quoted(a[i]);
         }
         return "";
       },
       .Run =
           [](EditorScript& r, Call& c) {
             if (c.Args[1] == "all") {
               r.mEditor.SelectAll();
             } else if (c.Args[1] == "none") {
               r.mEditor.ClearSelection();
             } else {
               std::vector<int> items;
               for (size_t i = 1; i < c.Args.size(); ++i) {
                 items.push_back(c.Args[i] == "target" ? LevelEditor::kTarget : std::atoi(c.Args[i].c_str()));
               }
               r.mEditor.SelectItems(items);
             }
             return true;
           }},
      {.Name = "move",
       .Usage = "DX DY",
       .Help = "moves the selection, its first item onto the grid",
       .Min = 2,
       .Max = 2,
       .Numbers = 2,
       .Run =
           [](EditorScript& r, Call& c) {
             return r.mEditor.Move({At(c.Args, 1), At(c.Args, 2)});
           }},
      {.Name = "rotate",
       .Usage = "DEG",
       .Help = "turns each selected piece about its centre",
       .Min = 1,
       .Max = 1,
       .Numbers = 1,
       .Run = [](EditorScript& r, Call& c) { return r.mEditor.Rotate(At(c.Args, 1)); }},
      {.Name = "resize",
       .Usage = "FACTOR",
       .Help = "scales each selected piece",
       .Min = 1,
       .Max = 1,
       .Numbers = 1,
       .Run = [](EditorScript& r, Call& c) { return r.mEditor.Resize(At(c.Args, 1)); }},
      {.Name = "delete",
       .Help = "removes the selected pieces",
       .Run = [](EditorScript& r, Call&) { return r.mEditor.Delete(); }},
      {.Name = "duplicate",
       .Help = "copies the selected pieces, a step down and right",
       .Run = [](EditorScript& r, Call&) { return r.mEditor.Duplicate(); }},
      {.Name = "set",
       .Usage = "KEY VALUE",
       .Help = "a property of the selection (VALUE is JSON, or a bare word as a string)",
       .Min = 2,
       .Max = 99,
       .Run = [](EditorScript& r, Call& c) { return r.mEditor.SetProperty(c.Args[1], Value(Rest(c.Args, 2))); }},
      {.Name = "level",
       .Usage = "KEY VALUE",
       .Help = "a setting of the level (\"BallCount\", \"name\")",
       .Min = 2,
       .Max = 99,
       .Run = [](EditorScript& r, Call& c) { return r.mEditor.SetLevel(c.Args[1], Value(Rest(c.Args, 2))); }},
      {.Name = "snap",
       .Usage = "on|off|SIZE",
       .Help = "the grid the edits snap to, on, off or on at SIZE (0.01 to 5)",
       .Min = 1,
       .Max = 1,
       .Check = [](const Args& a) -> std::string {
         if (a[1] == "on" || a[1] == "off" || IsGridSize(a[1])) return "";
         return IsNumber(a[1]) ? "a grid size must lie between 0.01 and 5" : "expected on, off or a size";
       },
       .Run =
           [](EditorScript& r, Call& c) {
             r.mEditor.SetSnap(c.Args[1] != "off");
             return c.Args[1] == "on" || c.Args[1] == "off" || r.mEditor.SetGridSize(At(c.Args, 1));
           }},
      {.Name = "undo", .Help = "one step back", .Run = [](EditorScript& r, Call&) { return r.mEditor.Undo(); }},
      {.Name = "redo", .Help = "one step forward", .Run = [](EditorScript& r, Call&) { return r.mEditor.Redo(); }},
      {.Name = "save",
       .Usage = "[FILE]",
       .Help = "writes the board (to FILE, or to the file it came from)",
       .Max = 99,
       .Run = [](EditorScript& r, Call& c) { return r.mEditor.Save(Rest(c.Args, 1)); }},
      {.Name = "check",
       .Help = "adds the board's warnings to the event",
       .Warnings = true,
       .Run = [](EditorScript&, Call&) { return true; }},
      {.Name = "state",
       .Help = "adds the warnings, the level's settings, the selected items' JSON and the history",
       .Warnings = true,
       .Run =
           [](EditorScript& r, Call& c) {
             const auto& root = r.mEditor.Document().Root();
             c.Extra["BallCount"] = root.value("BallCount", ordered_json());
             c.Extra["Target"] = root.value("Target", ordered_json());
             ordered_json items = ordered_json::array();
             for (int item : r.mEditor.Selection()) {
               items.push_back(item == LevelEditor::kTarget ? root.value("Target", ordered_json())
                                                            : r.mEditor.Document().Pieces()[static_cast<size_t>(item)]);
             }
             c.Extra["items"] = items;
             c.Extra["undo"] = r.mEditor.UndoCount();
             c.Extra["redo"] = r.mEditor.RedoCount();
             return true;
           }},
      {.Name = "playtest",
       .Help = "plays the board as it is (needs \"start\")",
       .Run = [](EditorScript& r, Call& c) { return r.PlayTest(c.Caller); }},
      {.Name = "back",
       .Help = "back to editing, the board as it was",
       .Run = [](EditorScript& r, Call&) { return r.Back(); }},
      {.Name = "source",
       .Usage = "N",
       .Help = "level N loads as the board (as it is now), by the game's own level loads",
       .Min = 1,
       .Max = 1,
       .Numbers = 1,
       .Check = [](const Args& a) -> std::string {
         long long level = 0;
         if (engine::NumberText::ToInt(a[1], 1, 1000, level)) return "";
         return "bad level " + engine::NumberText::Quoted(a[1]) + " (1 to 1000)";
       },
       .Run = [](EditorScript& r, Call& c) { return r.Source(std::atoi(c.Args[1].c_str())); }},
      {.Name = "solve",
       .Help = "runs the solver on the board and waits for its verdict {won, aims, stars, starPieces, winShare, "
               "findings}",
       .Run = [](EditorScript& r, Call& c) { return r.Solve(c.Extra); }},
      {.Name = "view",
       .Help = "shows the editor's window view in the scene (for \"shot\"); it solves on \"solve\"",
       .Run =
           [](EditorScript& r, Call& c) {
             if (!c.Caller.Scene) return r.mEditor.Refuse("\"edit view\" needs the game started");
             if (!EditorView::Instance) {
               if (!r.mSolver) r.mSolver = std::make_unique<SolverJob>(SolverJob::FindTool());
               EditorView::Build(*c.Caller.Scene, r.mEditor, r.mSolver.get()).SetAutoSolve(false);
               c.Caller.Step();  // the view takes the board
             }
             return true;
           }},
      {.Name = "share",
       .Help = "presses Share in the editor's view (after \"view\"): the board's link copied {link}, its QR code shown",
       .Run =
           [](EditorScript& r, Call& c) {
             if (!EditorView::Instance) return r.mEditor.Refuse("\"edit share\" needs \"edit view\" first");
             EditorView::Instance->Share();
             if (!EditorView::Instance->SharedQr()) return r.mEditor.Refuse("no share code: the board is refused");
             c.Extra["link"] = engine::Services::Device().ClipboardText();
             return true;
           }},
      {.Name = "balls",
       .Help = "where the balls in play are {balls}: a play-test's paths, for placing pieces on them",
       .Run =
           [](EditorScript&, Call& c) {
             ordered_json balls = ordered_json::array();
             if (DropGame* game = DropGame::Instance) {
               engine::GameObject& root = game->GetGameObject();
               for (size_t i = 0; i < root.ChildCount(); ++i) {
                 Ball* ball = root.Child(i).GetComponent<Ball>();
                 if (!ball || !root.Child(i).ActiveInHierarchy() || !game->IsBallInPlay(*ball)) continue;
                 const engine::Vector3 at = root.Child(i).GetTransform().Position();
                 balls.push_back({std::round(at.x * 100) / 100, std::round(at.y * 100) / 100});
               }
             }
             c.Extra["balls"] = balls;
             return true;
           }},
      {.Name = "handle",
       .Usage = "NAME DX DY",
       .Help = "drags a grip (\"ne\", \"n\", \"rotate\", \"p2\", \"radius\", ...; LevelEditor::Handles) by DX DY, one "
               "undo step, as a press, move and release",
       .Min = 3,
       .Max = 3,
       .Check = [](const Args& a) { return CheckPoint(a, 2); },
       .Run =
           [](EditorScript& r, Call& c) {
             r.mEditor.BeginDrag();
             const bool ok = r.mEditor.DragHandle(c.Args[1], {At(c.Args, 2), At(c.Args, 3)});
             r.mEditor.EndDrag();
             return ok;
           }},
      {.Name = "handles",
       .Help = "the selection's grips {handles: name, at}",
       .Run =
           [](EditorScript& r, Call& c) {
             ordered_json handles = ordered_json::array();
             for (const LevelEditor::Handle& h : r.mEditor.Handles()) {
               const double x = std::round(static_cast<double>(h.At.x) * 1000) / 1000;
               const double y = std::round(static_cast<double>(h.At.y) * 1000) / 1000;
               handles.push_back({{"name", h.Name}, {"at", {x, y}}});
             }
             c.Extra["handles"] = handles;
             return true;
           }},
      {.Name = "zoom",
       .Usage = "FACTOR [X Y]",
       .Help = "the view zooms about X Y (the screen's middle); 1 shows the board whole (needs \"edit view\"; prints "
               "{zoom, centre})",
       .Min = 1,
       .Max = 3,
       .Numbers = 1,
       .Check = [](const Args& a) -> std::string {
         if (a.size() == 3) return "\"edit zoom\" takes a factor and, if any, a whole point";
         if (!(std::strtod(a[1].c_str(), nullptr) > 0)) return "a zoom factor must be above 0";
         return a.size() == 4 ? CheckPoint(a, 2) : "";
       },
       .Run = [](EditorScript& r, Call& c) { return r.View(c.Args, c.Extra); }},
      {.Name = "pan",
       .Usage = "DX DY",
       .Help = "the board moves on the screen by DX DY (needs \"edit view\")",
       .Min = 2,
       .Max = 2,
       .Numbers = 2,
       .Run = [](EditorScript& r, Call& c) { return r.View(c.Args, c.Extra); }},
      {.Name = "fit",
       .Help = "the whole board again (needs \"edit view\")",
       .Run = [](EditorScript& r, Call& c) { return r.View(c.Args, c.Extra); }},
  };
  return operations;
}

const EditorScript::Operation* EditorScript::Find(const std::string& rName) {
  for (const Operation& o : Operations()) {
    if (rName == o.Name) return &o;
  }
  return nullptr;
}

std::string EditorScript::Check(const std::vector<std::string>& rArgs) {
  if (rArgs.empty()) return "\"edit\" takes an operation";
  const Operation* o = Find(rArgs[0]);
  if (!o) return "unknown edit operation \"" + rArgs[0] + "\"";
  const size_t count = rArgs.size() - 1;
  if (count < o->Min || count > o->Max) return "\"edit " + rArgs[0] + "\" takes the wrong number of arguments";
  for (size_t i = 1; i <= o->Numbers; ++i) {
    if (!IsNumber(rArgs[i])) return "bad number " + engine::NumberText::Quoted(rArgs[i]);
  }
  return o->Check ? o->Check(rArgs) : "";
}

void EditorScript::Execute(const std::vector<std::string>& rArgs, const Host& rHost) {
  const Operation* operation = Find(rArgs[0]);
  LevelEditor& e = mEditor;
  const bool force = rArgs.size() > 1 && rArgs.back() == "force";
  // What follows the operation, without its "force".
  OperationCall call{rArgs, rHost, ordered_json::object(), force,
                     Rest(std::vector<std::string>(rArgs.begin(), rArgs.end() - force), 1)};
  const bool ok = operation && operation->Run(*this, call);

  ordered_json fields;
  fields["op"] = rArgs[0];
  fields["ok"] = ok;
  if (!ok) fields["error"] = e.LastError();
  fields["pieces"] = e.Document().PieceCount();
  fields["selection"] = e.Selection();
  fields["dirty"] = e.Dirty();
  if (!e.Fault().empty()) {
    fields["fault"] = e.Fault();
    fields["faultPiece"] = e.FaultPiece();
  }
  if (operation && operation->Warnings) {
    ordered_json warnings = ordered_json::array();
    for (const LevelWarning& w : LevelChecks::Warnings(e.Document())) {
      warnings.push_back({{"text", w.Text}, {"piece", w.Piece}});
    }
    fields["warnings"] = warnings;
  }
  for (auto it = call.Extra.begin(); it != call.Extra.end(); ++it) fields[it.key()] = it.value();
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
