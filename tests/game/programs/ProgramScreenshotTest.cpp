// The dropgame program's screenshots and recordings, through the built
// executable: a frame at a game time without a window, a script's "shot", a
// window run's recording replayed, and refused options.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Paths.h"

namespace fs = std::filesystem;

namespace {

class ProgramScreenshotTest : public testing::Test {
 protected:
  void SetUp() override {
    mProgram = fs::path(engine::Paths::ExecutableFolder()).parent_path() / "app/dropgame";
    if (!fs::exists(mProgram)) GTEST_SKIP() << "no dropgame beside the tests: " << mProgram;
    mFolder = engine::Paths::TempFolder("program-shot-");
  }
  void TearDown() override {
    if (!mFolder.empty()) fs::remove_all(mFolder);
  }
  // Runs the program with the arguments; its exit status, standard output in rOut.
  int Run(const std::string& rArgs, std::string* pOut = nullptr) {
    // The player's data folder is the test's own.
    const std::string command = "cd '" + mFolder + "' && env -u DROPGAME_STORE XDG_DATA_HOME='" + mFolder + "/data' " +
                                "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + mProgram.string() + "' " + rArgs +
                                " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    int status = pclose(pipe);
    if (pOut) *pOut = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The PNG's size, or 0 x 0 when it cannot be read.
  static std::pair<int, int> PngSize(const std::string& rPath) {
    SDL_Surface* png = IMG_Load(rPath.c_str());
    if (!png) return {0, 0};
    std::pair<int, int> size{png->w, png->h};
    SDL_FreeSurface(png);
    return size;
  }

  fs::path mProgram;
  std::string mFolder;
};

TEST_F(ProgramScreenshotTest, SavesTheFrameAtAGameTimeAtTheEmulatedScreensSize) {
  ASSERT_EQ(Run("--screen 1080 2340 --safe-area 0 96 1080 2124 --screenshot tall.png --after 2.5"), 0);
  EXPECT_EQ(PngSize(mFolder + "/tall.png"), (std::pair<int, int>{1080, 2340}));
  // The player's own progress is not touched: a screenshot plays on a store of its own.
  EXPECT_FALSE(fs::exists(mFolder + "/data/dropgame/store.db"));
}

TEST_F(ProgramScreenshotTest, AScriptsShotSavesTheRunningFrame) {
  std::ofstream(mFolder + "/in.script") << "start\ncomply 500\nuntil level 5\nshot board.png\n";
  std::string out;
  ASSERT_EQ(Run("--headless --screen 540 960 --script in.script", &out), 0);
  EXPECT_NE(out.find(R"("event":"shot","path":"board.png")"), std::string::npos) << out;
  EXPECT_EQ(PngSize(mFolder + "/board.png"), (std::pair<int, int>{540, 960}));
}

// A run in the window (here a screenshot run without one) records a script
// that starts from a fresh player and replays frame for frame headless.
TEST_F(ProgramScreenshotTest, AWindowRunRecordsAScriptThatReplaysToTheSameFrame) {
  ASSERT_EQ(Run("--lang de --seed 5 --record run.script --screenshot a.png --after 3"), 0);
  EXPECT_FALSE(fs::exists(mFolder + "/data/dropgame/store.db"));
  std::ifstream recorded(mFolder + "/run.script");
  std::string line, lines;
  while (std::getline(recorded, line)) {
    if (line.rfind("#", 0) != 0) lines += line + "\n";
  }
  // The start frame belongs to "start": 3 s is that frame and 179 more.
  EXPECT_EQ(lines, "screen 1080 1920\nlang de\nseed 5\nstart\ncomply 500\nwait 2.9833\n");

  std::ofstream(mFolder + "/run.script", std::ios::app) << "shot b.png\n";
  std::string out;
  ASSERT_EQ(Run("--headless --script run.script", &out), 0);
  EXPECT_NE(out.find(R"({"t":3.0,"event":"shot","path":"b.png")"), std::string::npos) << out;
  EXPECT_NE(out.find(R"("event":"level","id":1,"loaded":true)"), std::string::npos) << out;
}

// An editing session's recording opens the board it edited, in the view.
TEST_F(ProgramScreenshotTest, AnEditingSessionRecordsTheBoardItOpened) {
  ASSERT_EQ(Run("--edit 3 --seed 5 --record edit.script --screenshot a.png --after 0.5"), 0);
  std::ifstream recorded(mFolder + "/edit.script");
  std::string recording((std::istreambuf_iterator<char>(recorded)), std::istreambuf_iterator<char>());
  EXPECT_NE(recording.find("\ncomply 500\nedit open 3\nedit view\n"), std::string::npos) << recording;
  std::string out;
  ASSERT_EQ(Run("--headless --script edit.script", &out), 0);
  EXPECT_NE(out.find(R"("event":"edit","op":"open","ok":true)"), std::string::npos) << out;
  EXPECT_NE(out.find(R"("event":"edit","op":"view","ok":true)"), std::string::npos) << out;
}

// A session on a file not written yet records the new board with its file,
// so that Ctrl+S in the replay writes where the session would have.
TEST_F(ProgramScreenshotTest, AnEditingSessionOnANewFileReplaysItsSaves) {
  ASSERT_EQ(Run("--edit new.json --seed 5 --record edit.script --screenshot a.png --after 0.5"), 0);
  const std::string file = fs::absolute(fs::path(mFolder) / "new.json").string();
  ASSERT_FALSE(fs::exists(file));
  std::ifstream recorded(mFolder + "/edit.script");
  std::string recording((std::istreambuf_iterator<char>(recorded)), std::istreambuf_iterator<char>());
  EXPECT_NE(recording.find("\nedit new " + file + "\nedit view\n"), std::string::npos) << recording;

  std::ofstream(mFolder + "/edit.script", std::ios::app) << "wait 2\nkey S ctrl\nwait 0.1\n";
  std::string out;
  ASSERT_EQ(Run("--headless --script edit.script", &out), 0);
  EXPECT_TRUE(fs::exists(file)) << out;
}

TEST_F(ProgramScreenshotTest, RefusesOptionsThatCannotBeMet) {
  struct Case {
    const char* Args;
    int Status;
  };
  const Case cases[] = {
      {"--after 2", 2},  // a time for no screenshot
      {"--screenshot x.png --after soon", 2},
      {"--safe-area 0 0 2000 100 --screenshot x.png", 2},    // wider than the screen
      {"--safe-area 0 0 0 100 --screenshot x.png", 2},       // empty
      {"--screenshot no/such/folder/x.png --after 0.1", 1},  // cannot be written
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.Args), c.Status) << c.Args;
  EXPECT_FALSE(fs::exists(mFolder + "/x.png"));
}

}  // namespace
