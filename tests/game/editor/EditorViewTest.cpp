// The editor's window view driven by the pointer and keys, as a designer
// uses it: a palette tap and a board tap place a piece, a drag moves it as
// one undo step, Ctrl+Z and Delete work, and a play-test plays the board and
// comes back to it unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Paths.h"
#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"
#include "game/script/ScriptRunner.h"
#include "game/ui/CommonButton.h"

using nlohmann::json;

namespace {

// World to screen pixels on a 1080 x 1920 screen while editing: the camera
// steps back from its 9.6 half-height by the editor's 1.36.
std::string At(float rX, float rY) {
  const float pixels = 960 / (9.6f * 1.36f);
  return std::to_string(540 + rX * pixels) + " " + std::to_string(960 + rY * pixels);
}

// The same at a zoom, the world point rAnchor held where it shows at fit
// (a zoom about it), the board then moved by rPan world units at fit scale.
std::string Zoomed(float rX, float rY, float rZoom, float rAnchorX, float rAnchorY) {
  return At(rAnchorX + (rX - rAnchorX) * rZoom, rAnchorY + (rY - rAnchorY) * rZoom);
}

std::string ReadText(const std::string& rPath) {
  std::ifstream in(rPath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<json> RunEdits(const std::string& rScript, const char* pName) {
  std::ostringstream out, err;
  {
    ScriptRunner runner(out, err, {});
    std::istringstream in(rScript);
    EXPECT_EQ(runner.Run(in, pName), 0) << err.str();
  }
  std::vector<json> events;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    json e = json::parse(line);
    if (e["event"] == "log") {
      EXPECT_NE(e["level"], "error") << line;
    }
    if (e["event"] == "edit" && (e["op"] == "state" || e["op"] == "zoom")) events.push_back(e);
  }
  return events;
}

}  // namespace

TEST(EditorViewTest, PicksAndGripsLandOnThePieceUnderThePointerAtEveryZoom) {
  const std::string script =
      "start\ncomply 500\nuntil level 5\nedit new\n"
      "edit place pin 2 3\nedit place pin 2.6 3\nedit place wall -2 -2\nedit select none\nedit view\n"
      // Four times closer about the first pin: it stays put, its neighbour
      // moves out by four times their distance.
      "edit zoom 4 2 3\ntap " +
      At(2, 3) + "\nedit state\ntap " + Zoomed(2.6f, 3, 4, 2, 3) +
      "\nedit state\n"
      // The board moved left by the pins' distance: the second pin where the first was.
      "edit pan -0.6 0\ntap " +
      At(2, 3) +
      "\nedit state\n"
      // The wheel zooms about the pointer: two notches over the wall's middle.
      "edit fit\nwheel " +
      At(-2, -2) + " 2\ntap " + Zoomed(-1.2f, -2, 1.44f, -2, -2) +
      "\nedit state\nedit zoom 1\n"
      // The wall's end grip pulled one unit out, in three moves: one undo step.
      "press " +
      Zoomed(-1, -2, 1.44f, -2, -2) + "\nmove " + Zoomed(-0.6f, -2.1f, 1.44f, -2, -2) + "\nmove " +
      Zoomed(-0.2f, -2, 1.44f, -2, -2) + "\nmove " + Zoomed(0, -2, 1.44f, -2, -2) +
      "\nrelease\nedit state\n"
      // A pinch that begins while the first finger drags a pin: the drag is
      // dropped, the view doubles and the board follows the fingers' middle.
      "edit fit\nfinger 1 down " +
      At(2, 3) + "\nfinger 1 move " + At(2.5f, 3) + "\nfinger 2 down " + At(-2, 3) + "\nfinger 2 move " + At(-4.5f, 3) +
      "\nfinger 1 move " + At(4.5f, 3) + "\nfinger 2 up " + At(-4.5f, 3) + "\nfinger 1 move " + At(3, 3) +
      "\nfinger 1 up " + At(3, 3) + "\nedit zoom 1\nedit select none\ntap " + Zoomed(2, 3, 2, 0.25f, 3) +
      "\nedit state\n";
  std::vector<json> events = RunEdits(script, "zoom");
  ASSERT_EQ(events.size(), 9u);
  EXPECT_EQ(events[0]["zoom"], 4);
  events.erase(events.begin());
  EXPECT_EQ(events[0]["selection"], json::array({5})) << "under the zoom's anchor";
  EXPECT_EQ(events[1]["selection"], json::array({6})) << "four times as far out";
  EXPECT_EQ(events[2]["selection"], json::array({6})) << "panned";
  EXPECT_EQ(events[3]["selection"], json::array({7})) << "the wall, found 1.2 units out only when zoomed";
  EXPECT_EQ(events[4]["zoom"], 1.44);
  EXPECT_EQ(events[5]["items"],
            json::parse(R"([{"kind": "wall", "shape": "box", "position": [-1.5, -2], "size": [3, 0.3]}])"));
  EXPECT_EQ(events[5]["undo"], events[3]["undo"].get<int>() + 1) << "the grip's drag is one step";
  EXPECT_EQ(events[6]["zoom"], 2);
  EXPECT_EQ(events[7]["selection"], json::array({5}));
  EXPECT_EQ(events[7]["items"], json::parse(R"([{"kind": "pin", "position": [2, 3]}])")) << "the drag dropped";
  EXPECT_EQ(events[7]["undo"], events[5]["undo"]);
}

// A pinch is never an edit: with a palette piece armed, the first finger
// down places nothing, however long the second takes to land, and the kind
// stays armed for the finger that lifts alone; nor does it pick a piece.
// The top bar's tools in points (a CSS pixel in a browser): on a desktop one
// row as ever; on a phone (a Pixel 5 in a browser: 393 points across, two
// pixels a point) each at least a finger's 44 points, in rows that overlap
// neither each other nor the properties and status lines under them.
TEST(EditorViewTest, OnAPhoneEveryToolIsAFingerWideAndNothingInTheTopBarOverlaps) {
  struct Case {
    int Width, Height;
    float PixelsPerPoint;
    float ToolHeight;  // points; 0: at least 44
  };
  const Case cases[] = {{1080, 1920, 1, 88}, {786, 1702, 2, 0}, {720, 1280, 2.25f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
    engine::Screen::SetPixelsPerPoint(c.PixelsPerPoint);
    std::vector<engine::Rect> tools, lines;
    ScriptRunner::Calls()["Probe.TopBar"] = {false, [&](int) {
                                               engine::Scene& scene = *engine::Scene::Current();
                                               std::vector<engine::UILayout::Element> laidOut;
                                               engine::UILayout::Run(scene, laidOut);
                                               engine::GameObject* top = scene.Find("Top");
                                               for (size_t i = 0; i < top->ChildCount(); ++i) {
                                                 engine::GameObject& child = top->Child(i);
                                                 engine::Rect r =
                                                     child.GetComponent<engine::RectTransform>()->ScreenRect();
                                                 r = {r.x / c.PixelsPerPoint, r.y / c.PixelsPerPoint,
                                                      r.width / c.PixelsPerPoint, r.height / c.PixelsPerPoint};
                                                 (child.GetComponent<CommonButton>() ? tools : lines).push_back(r);
                                               }
                                             }};
    std::ostringstream out, err;
    {
      ScriptRunner runner(out, err, {});
      std::istringstream in("screen " + std::to_string(c.Width) + " " + std::to_string(c.Height) +
                            "\nstart\ncomply 500\nuntil level 5\nedit new\nedit view\ncall Probe.TopBar\n");
      EXPECT_EQ(runner.Run(in, "bar"), 0) << err.str();
    }
    engine::Screen::SetPixelsPerPoint(1);
    ASSERT_EQ(tools.size(), 12u);  // ten tools and the two steppers
    const auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
      return a.x < b.x + b.width - 0.01f && b.x < a.x + a.width - 0.01f && a.y < b.y + b.height - 0.01f &&
             b.y < a.y + a.height - 0.01f;
    };
    for (size_t i = 0; i < tools.size(); ++i) {
      const engine::Rect& t = tools[i];
      if (c.ToolHeight > 0 && i < 10) {
        EXPECT_NEAR(t.height, c.ToolHeight, 0.01f) << "tool " << i;
      } else if (c.ToolHeight == 0) {
        EXPECT_GE(std::min(t.width, t.height), 44) << "tool " << i;
      }
      for (size_t j = i + 1; j < tools.size(); ++j) EXPECT_FALSE(overlap(t, tools[j])) << i << " and " << j;
      for (size_t j = 0; j < lines.size(); ++j) EXPECT_FALSE(overlap(t, lines[j])) << i << " and line " << j;
    }
  }
}

TEST(EditorViewTest, APinchWithAPieceArmedPlacesNothing) {
  const std::string script = "start\ncomply 500\nuntil level 5\nedit new\nedit view\ntap 78 164\nfinger 1 down " +
                             At(2, 3) + "\nwait 0.3\nfinger 2 down " + At(-2, 3) + "\nfinger 2 move " + At(-3, 3) +
                             "\nfinger 1 move " + At(3, 3) + "\nfinger 1 up " + At(3, 3) + "\nfinger 2 up " +
                             At(-3, 3) + "\nedit state\nedit fit\nfinger 1 down " + At(1, 1) + "\nfinger 1 move " +
                             At(1.5f, 1) + "\nfinger 1 up " + At(1.5f, 1) +
                             "\nedit state\n"
                             // Nothing armed: a pinch that lands on a piece does not pick it.
                             "edit select none\nfinger 1 down " +
                             At(1.5f, 1) + "\nfinger 2 down " + At(-2, 1) + "\nfinger 1 up " + At(1.5f, 1) +
                             "\nfinger 2 up " + At(-2, 1) + "\nedit state\n";
  std::vector<json> events = RunEdits(script, "pinch");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2]["selection"], json::array());
  EXPECT_EQ(events[2]["undo"], 1);
  EXPECT_EQ(events[0]["pieces"], 5);
  EXPECT_EQ(events[0]["undo"], 0) << "the pinch placed nothing";
  EXPECT_EQ(events[1]["pieces"], 6);
  EXPECT_EQ(events[1]["undo"], 1);
  EXPECT_EQ(events[1]["items"], json::parse(R"([{"kind": "pin", "position": [1.5, 1]}])")) << "where it lifted";
}

// A recorded editing session replays to the same board: the pinch and the
// wheel that set the view where the next tap lands, and the shortcuts.
TEST(EditorViewTest, ARecordedSessionReplaysToTheSameLevelText) {
  const std::string folder = engine::Paths::TempFolder("dropgame-editor-record-");
  const std::string saved = folder + "/board.json";
  const std::string script = "start\ncomply 500\nuntil level 5\nedit new\nedit view\ntap 78 164\ntap " + At(1, 2) +
                             // Two fingers moving in one frame, as the window tells them.
                             "\nfinger 1 down " + At(1, 3) + "\nfinger 2 down " + At(-1, 3) + "\nfinger 1 move " +
                             At(2, 3) + " 2 move " + At(-2, 3) + "\nfinger 1 up " + At(2, 3) + " 2 up " + At(-2, 3) +
                             "\nwheel " + At(-2, -3) +
                             " 1.5\n"
                             // Pans with Space held and with the middle button.
                             "hold space on\npress " +
                             At(0, 0) + "\nmove " + At(0.5f, 0) + "\nrelease " + At(1, 0) + "\nhold space off\nmove " +
                             At(0, 0) + "\nhold middle on\nwait 0.02\nmove " + At(0, -1) +
                             "\nhold middle off\nwait 0.05\n"
                             // Shift held keeps the kind armed for a second pin.
                             "hold shift on\ntap 78 164\ntap " +
                             At(-2.5f, -2) + "\ntap " + At(-1.5f, -2) +
                             "\nhold shift off\nkey D ctrl\nkey Right shift\nkey Keypad -\nedit save " + saved + "\n";
  auto run = [&](const std::string& rScript, const std::string& rRecord) {
    std::ostringstream out, err;
    ScriptRunner::Settings settings;
    settings.RecordPath = rRecord;
    ScriptRunner runner(out, err, settings);
    std::istringstream in(rScript);
    EXPECT_EQ(runner.Run(in, "record"), 0) << err.str();
    return out.str();
  };
  const std::string first = run(script, folder + "/session.script");
  const std::string board = ReadText(saved);
  const json pieces = json::parse(board)["pieces"];
  ASSERT_EQ(pieces.size(), 9u) << board;
  // The last pin's copy, pushed ten grid steps to the right.
  EXPECT_NE(pieces[8], pieces[7]);
  const std::string recording = ReadText(folder + "/session.script");
  for (const char* line : {"\nfinger 1 move ", " 2 move ", "\nwheel ", "\nhold space on\n", "\nhold middle off\n",
                           "\nhold shift on\n", "\nkey D ctrl\n", "\nkey Keypad -\n"}) {
    EXPECT_NE(recording.find(line), std::string::npos) << line << "\n" << recording;
  }
  std::filesystem::remove(saved);
  EXPECT_EQ(run(recording, ""), first) << recording;
  EXPECT_EQ(ReadText(saved), board);
  std::filesystem::remove_all(folder);
}

TEST(EditorViewTest, PointerAndKeysEditAndAPlayTestLeavesTheBoardAsItWas) {
  const std::string script =
      "start\ncomply 500\nuntil level 5\nedit new\nedit view\n"
      // The palette's first cell (the pin), then the board.
      "tap 78 164\ntap " +
      At(0, 3) +
      "\nedit state\n"
      // A drag of the new pin by one unit to the right.
      "press " +
      At(0, 3) + "\nmove " + At(0.5f, 3) + "\nmove " + At(1, 3) +
      "\nrelease\nedit state\n"
      "key Z ctrl\nedit state\nkey Delete\nedit state\nkey Z ctrl\n"
      // A portal's exit dragged on its own, the entry staying.
      "edit place portal 3 -2\nedit select none\npress " +
      At(3, -5) + "\nmove " + At(-2, -6) +
      "\nrelease\nedit state\nedit undo\nedit undo\n"
      // Play, wait for the board to be in play, back to editing (Edit is
      // left of the level name).
      "tap 68 1868\nuntil level 5\nwait 0.2\nstate\ntap 250 1848\nwait 0.1\nstate\nedit state\n";
  std::ostringstream out, err;
  {
    ScriptRunner runner(out, err, {});
    std::istringstream in(script);
    ASSERT_EQ(runner.Run(in, "view"), 0) << err.str();
  }
  std::vector<json> edits, states;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    json e = json::parse(line);
    if (e["event"] == "edit" && e["op"] == "state") edits.push_back(e);
    if (e["event"] == "state") states.push_back(e);
    if (e["event"] == "log") {
      EXPECT_NE(e["level"], "error") << line;
    }
  }
  ASSERT_EQ(edits.size(), 6u) << out.str();
  EXPECT_EQ(edits[0]["pieces"], 6) << "placed";
  EXPECT_EQ(edits[0]["selection"], json::array({5}));
  EXPECT_EQ(edits[1]["undo"], 2) << "the drag is one step";
  EXPECT_EQ(edits[2]["undo"], 1);
  EXPECT_EQ(edits[3]["pieces"], 5) << "deleted";
  EXPECT_EQ(edits[4]["items"],
            json::parse(R"([{"kind": "portal", "position": [3, -2], "size": [1.4, 0.7], "exit": [-2, -6]}])"));
  edits.erase(edits.begin() + 4);
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0]["gameEnable"], true) << "the play-test plays";
  EXPECT_EQ(states[0]["remain"], 3);
  EXPECT_EQ(states[1]["gameEnable"], false) << "back to editing";
  // As the undos left it: the placed pin back, the portal and its exit's
  // drag (which dropped the delete from the redo list) to redo.
  EXPECT_EQ(edits[4]["pieces"], 6);
  EXPECT_EQ(edits[4]["undo"], 1);
  EXPECT_EQ(edits[4]["redo"], 2);
  EXPECT_EQ(edits[4]["dirty"], true);
}

TEST(EditorViewTest, TheSolversWinningAimsPlayInAPlayTest) {
  const std::string script =
      "start\ncomply 500\nuntil level 5\nedit new\nedit level BallCount 2\nedit select target\n"
      "edit set TargetNumber 2\nedit place pin 1.5 2\nedit place pin -1.5 2\nedit view\nedit solve\n"
      // The Win tool, second in the row.
      "tap 169 1868\nuntil outcome 20\n";
  std::ostringstream out, err;
  {
    ScriptRunner runner(out, err, {});
    std::istringstream in(script);
    ASSERT_EQ(runner.Run(in, "win"), 0) << err.str();
  }
  json solved, outcome;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    json e = json::parse(line);
    if (e["event"] == "edit" && e["op"] == "solve") solved = e;
    if (e["event"] == "outcome") outcome = e;
  }
  ASSERT_EQ(solved["won"], true) << out.str();
  EXPECT_EQ(solved["aims"].size(), 2u);
  ASSERT_FALSE(outcome.is_null()) << out.str();
  EXPECT_EQ(outcome["won"], true);
}
