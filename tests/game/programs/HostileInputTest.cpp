// Hostile input to every executable: each command-line option, and each
// script command, given a missing, garbage, huge, negative, NaN or infinite
// value is refused with one line on the error stream and status 2 — never a
// crash, a hang, a run that ignores it, or a folder named after an option.
// Every program answers --help.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Paths.h"
#include "TestPaths.h"

namespace fs = std::filesystem;

namespace {

// Run fills one of these per program run. Out and Err are read back from files once the program
// has ended, so they hold its complete output.
struct Result {
  int Status = -1;  // -1: killed by a signal (a crash or the time limit)
  std::string Out, Err;
};

// Gives a test its own temporary folder, which is at once the program's current directory, the
// parent of its data home and the place of the files in, out and err. A stray file made under a
// relative name therefore shows up in mFolder, where ExpectRefused looks for it.
class HostileInputTest : public testing::Test {
 protected:
  void SetUp() override {
    // Program names passed to Run, such as "app/dropgame" and "tools/soundgen", are resolved
    // against this folder.
    mBuild = fs::path(engine::Paths::ExecutableFolder()).parent_path();
    // The skip returns from SetUp here, before mFolder is set. googletest still calls TearDown
    // afterwards, which is why that method checks for an empty name.
    if (!fs::exists(mBuild / "app/dropgame")) GTEST_SKIP() << "no programs beside the tests: " << mBuild;
    mFolder = engine::Paths::TempFolder("hostile-input-");
  }
  void TearDown() override {
    if (!mFolder.empty()) fs::remove_all(mFolder);
  }

  // Runs build/rProgram with the arguments (each quoted) in the test's
  // folder, rInput on its standard input; a hang is cut at 60 s.
  Result Run(const std::string& rProgram, const std::vector<std::string>& rArgs, const std::string& rInput = "",
             const std::string& rEnv = "") {
    // The temporary stream is closed at the end of this statement, so the input is on disk before
    // the shell opens it. The file is written for an empty rInput too, because the command
    // redirects from it in either case.
    std::ofstream(mFolder + "/in", std::ios::binary) << rInput;
    // The words before "timeout" are arguments of env: DROPGAME_STORE is removed so that a setting
    // of the caller cannot steer the run, and rEnv must be NAME=value words, which env sets for
    // this program alone. As XDG_DATA_HOME follows rEnv, rEnv cannot move it. The dummy SDL
    // drivers let window runs work without a display or a sound device.
    std::string command = "cd '" + mFolder + "' && env -u DROPGAME_STORE " + rEnv + " XDG_DATA_HOME='" + mFolder +
                          "/data' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s KILL 60 '" +
                          (mBuild / rProgram).string() + "'";
    // Single quotes keep the shell from reading spaces, "!" or "?" in a word, and they turn an
    // empty string into '' so that it still arrives as an argument, as the {"--store", ""} case
    // needs. An argument must not hold a single quote itself.
    for (const std::string& arg : rArgs) command += " '" + arg + "'";
    command += " <in >out 2>err";
    // The result is a wait status, not an exit code, hence the WIFEXITED and WEXITSTATUS below.
    const int status = std::system(command.c_str());
    Result result;
    // 137 is 128 + 9, the status for an end by KILL, the signal the time limit sends. It is turned
    // into -1, which matches none of the statuses the tests expect, so a hang fails them.
    result.Status = WIFEXITED(status) && WEXITSTATUS(status) != 137 ? WEXITSTATUS(status) : -1;
    result.Out = Read(mFolder + "/out");
    result.Err = Read(mFolder + "/err");
    return result;
  }
  // A file that cannot be opened reads as an empty string, with no error raised. A comparison with
  // expected text then fails, but a check for empty output would pass.
  static std::string Read(const std::string& rPath) {
    std::ifstream in(rPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Status 2 and one line on the error stream holding rReason; nothing run.
  void ExpectRefused(const Result& rResult, const std::string& rReason) {
    // Status 2 stands for refused input. Failures at start-up or while writing end with 1 in the
    // tests below, so the two must not be mixed up.
    EXPECT_EQ(rResult.Status, 2);
    // Counting newlines also demands that the line is ended: a reason printed without its newline
    // counts 0 and fails.
    EXPECT_EQ(std::count(rResult.Err.begin(), rResult.Err.end(), '\n'), 1) << rResult.Err;
    EXPECT_NE(rResult.Err.find(rReason), std::string::npos) << rResult.Err;
    // With kHuge the bad word alone has 100000 characters, so staying under 300 shows that the
    // program cuts what it quotes.
    EXPECT_LT(rResult.Err.size(), 300u) << "a bad word is quoted short";
    EXPECT_EQ(rResult.Out, "") << "nothing may run";
    // No option becomes a file or folder.
    for (const auto& entry : fs::directory_iterator(mFolder)) {
      // Run itself makes in, out and err, so another name must come from the program, for instance
      // a "data" folder or one called "--store". A test that puts its own files into mFolder has
      // to remove them before calling ExpectRefused, or check the result by hand as the later
      // tests do.
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "in" || name == "out" || name == "err") << "left " << name;
    }
  }

  fs::path mBuild;
  // Stays empty when SetUp skips. It is pasted between single quotes into shell commands, so the
  // path must not hold such a quote.
  std::string mFolder;
};

// Long enough to show up unbounded quoting, yet short enough to be passed on: std::system hands
// the whole command to the shell as one argument, and Linux limits a single argument to 128 KiB,
// 131072 bytes. The 100000 digits leave about 31000 bytes for the paths and other words.
const std::string kHuge(100000, '7');

TEST_F(HostileInputTest, EveryProgramAnswersHelp) {
  for (const char* program :
       {"app/dropgame", "tools/soundgen", "tools/artgen", "tools/levelsolve", "tools/sharecode"}) {
    SCOPED_TRACE(program);
    Result r = Run(program, {"--help"});
    EXPECT_EQ(r.Status, 0);
    EXPECT_NE(r.Out.find("usage:"), std::string::npos) << r.Out;
    // The three entries are in, out and err. Later programs in the loop overwrite the same names,
    // so the count stays 3 unless one of them writes something of its own.
    EXPECT_EQ(std::distance(fs::directory_iterator(mFolder), fs::directory_iterator()), 3) << "--help wrote files";
  }
}

// Runs the game once per row with nothing but the bad words, and expects a refusal that contains
// the row's reason. Reasons are matched as substrings, so a short one such as "bad seed" leaves
// the quoted word open.
TEST_F(HostileInputTest, DropgameRefusesEveryBadOption) {
  struct Case {
    std::vector<std::string> Args;
    const char* Reason;
  };
  // The large values are picked to overflow: 99999999999999999999 is above the 64-bit maximum of
  // 18446744073709551615, 99999999999 is above the 32-bit one of 4294967295, and 1e400 is above
  // the largest double, about 1.8e308. "nan" and "inf" are there because the usual number parsers
  // accept them as doubles.
  const std::vector<Case> cases = {
      {{"--seed"}, "--seed needs a number"},
      {{"--seed", "soon"}, "bad seed \"soon\""},
      {{"--seed", "99999999999999999999"}, "bad seed"},
      {{"--seed", "-1"}, "bad seed"},
      {{"--seed", "nan"}, "bad seed"},
      {{"--seed", "inf"}, "bad seed"},
      {{"--seed", "1.5"}, "bad seed"},
      {{"--seed", kHuge}, "bad seed \"7777"},
      {{"--screen", "1080"}, "--screen needs a width and a height"},
      {{"--screen", "wide", "1920"}, "bad size for --screen"},
      {{"--screen", "1080", "99999999999"}, "bad size for --screen"},
      {{"--screen", "-1080", "1920"}, "bad size for --screen"},
      {{"--screen", "nan", "1920"}, "bad size for --screen"},
      {{"--screen", "1080", "inf"}, "bad size for --screen"},
      {{"--window", "0", "100"}, "bad size for --window"},
      {{"--safe-area", "0", "0", "100"}, "--safe-area needs X Y W H"},
      {{"--safe-area", "0", "0", "x", "100"}, "bad safe area \"x\""},
      {{"--safe-area", "0", "-5", "100", "100"}, "bad safe area"},
      {{"--safe-area", "0", "0", "100", "1e400"}, "bad safe area"},
      {{"--safe-area", "0", "0", "0", "100"}, "bad safe area"},
      {{"--after", "1"}, "--after goes with --screenshot"},
      {{"--screenshot", "a.png", "--after"}, "--after needs seconds"},
      {{"--screenshot", "a.png", "--after", "soon"}, "bad seconds"},
      {{"--screenshot", "a.png", "--after", "-1"}, "bad seconds"},
      {{"--screenshot", "a.png", "--after", "nan"}, "bad seconds"},
      {{"--screenshot", "a.png", "--after", "inf"}, "bad seconds"},
      {{"--screenshot", "a.png", "--after", "1e400"}, "bad seconds"},
      {{"--screenshot"}, "--screenshot needs a path"},
      {{"--screenshot", ""}, "--screenshot needs a path"},
      {{"--lang"}, "--lang needs a language tag"},
      {{"--lang", "!!"}, "bad language tag"},
      {{"--lang", kHuge}, "bad language tag"},
      {{"--store"}, "--store needs a path"},
      {{"--store", ""}, "--store needs a path"},
      {{"--record"}, "--record needs a path"},
      {{"--script"}, "--script needs a path"},
      {{"--script", "x.script"}, "--script goes with --headless"},
      {{"--headless", "--script", "dir"}, "it is a folder"},
      {{"--headless", "--script", "none.script"}, "cannot read the script"},
      {{"--headless", "--screenshot", "a.png"}, "--screenshot is for the window, not --headless"},
      {{"--headless", "--window", "100", "100"}, "--window is for the window"},
      {{"--headless", "--fullscreen"}, "--fullscreen is for the window"},
      {{"--edit"}, "--edit needs a level number or a level file"},
      {{"--play"}, "--play needs a share code"},
      {{"--verify"}, "--verify takes one share code"},
      {{"--verify", "A", "B"}, "--verify takes one share code"},
      {{"--play", ""}, "--play needs a share code"},
      {{"--headless", "--play", "AAAA"}, "--play is for the window, not --headless"},
      {{"--headless", "--edit", "3"}, "--edit is for the window"},
      {{"--frobnicate"}, "unknown option \"--frobnicate\""},
      {{kHuge}, "unknown option \"7777"},
  };
  for (const Case& c : cases) {
    // Args[0] is read without a check, so a row needs at least one argument. The second word is
    // cut to 20 characters to keep kHuge out of the trace.
    SCOPED_TRACE(c.Args[0] + (c.Args.size() > 1 ? " " + c.Args[1].substr(0, 20) : ""));
    // The "dir" row needs a real folder to get "it is a folder" instead of the "cannot read the
    // script" of a missing file.
    if (c.Args.size() > 2 && c.Args[2] == "dir") fs::create_directory(mFolder + "/dir");
    Result r = Run("app/dropgame", c.Args);
    // Must come before ExpectRefused, whose scan accepts no name but in, out and err. For rows
    // that made no folder, fs::remove finds nothing and returns false without throwing.
    fs::remove(mFolder + "/dir");
    ExpectRefused(r, c.Reason);
  }
}

// Each script command with bad words: the script is refused as a whole,
// "stdin:LINE: reason", before anything runs.
TEST_F(HostileInputTest, DropgameRefusesEveryBadScriptLine) {
  struct Case {
    const char* Line;
    const char* Reason;
    // False for lines tested ahead of "start", such as screen, lang, seed and store. It decides
    // both where the line is put in the script and which line number the refusal must name.
    bool AfterStart = true;
  };
  // A named string, because the table keeps only a pointer from c_str() and the text must outlive
  // it. At 5 + 100000 characters it breaks the line limit of 4096 before its number matters, while
  // the shorter run of sevens in the last row fits the limit and reaches the check of the seconds.
  const std::string huge = "wait " + kHuge;
  const Case cases[] = {
      {"screen", "\"screen\" takes 2 arguments, got 0", false},
      {"screen 1080 tall", "bad screen size \"tall\"", false},
      {"screen 1080 99999999999999999999", "bad screen size", false},
      {"screen -1 1920", "bad screen size", false},
      {"screen nan 1920", "bad screen size", false},
      {"screen 1080 inf", "bad screen size", false},
      {"lang", "\"lang\" takes 1 argument, got 0", false},
      {"lang ???", "bad language tag", false},
      {"seed", "\"seed\" takes 1 argument", false},
      {"seed x", "bad seed", false},
      {"seed 99999999999999999999", "bad seed", false},
      {"seed -3", "bad seed", false},
      {"seed nan", "bad seed", false},
      {"store", "\"store\" takes 1 argument", false},
      {"start now", "\"start\" takes 0 arguments", false},
      {"comply", "\"comply\" takes 1 argument"},
      {"comply yes", "bad code"},
      {"comply 99999999999", "bad code"},
      {"comply inf", "bad code"},
      {"wait", "\"wait\" takes 1 argument"},
      {"wait soon", "bad seconds"},
      {"wait -1", "bad seconds"},
      {"wait nan", "bad seconds"},
      {"wait inf", "bad seconds"},
      {"wait 1e400", "bad seconds"},
      {"wait 99999999", "bad seconds"},
      {"press 10", "\"press\" takes 2 arguments, got 1"},
      {"press x 10", "bad coordinate \"x\""},
      {"move 10 nan", "bad coordinate"},
      {"tap inf 10", "bad coordinate"},
      {"release 1e400 10", "bad coordinate"},
      {"press 10 -1e300", "bad coordinate"},
      {"aim", "\"aim\" takes 1 or 2 arguments"},
      {"aim 5 5", "\"aim\" takes an angle, or hint and an angle off it"},
      {"aim hint nan", "bad angle"},
      {"aim left", "bad angle"},
      {"aim nan", "bad angle"},
      {"aim -inf", "bad angle"},
      {"call", "\"call\" takes 1 or 2 arguments, got 0"},
      {"call Nothing.Here", "unknown operation"},
      {"call DropGame.OnLevel_Clicked", "\"DropGame.OnLevel_Clicked\" takes one argument"},
      {"call DropGame.OnLevel_Clicked x", "bad argument"},
      {"call DropGame.OnLevel_Clicked 1e400", "bad argument"},
      {"call DropGame.OnLevel_Clicked 99999999999", "bad argument"},
      {"until", "\"until\" takes 2 arguments"},
      {"until nothing 5", "unknown event"},
      {"until outcome -5", "bad seconds"},
      {"until outcome nan", "bad seconds"},
      {"shot", "\"shot\" takes 1 argument"},
      {"state now", "\"state\" takes 0 arguments"},
      {"frobnicate", "unknown command \"frobnicate\""},
      {"edit frob", "unknown edit operation \"frob\""},
      {"edit move nan 0", "bad number \"nan\""},
      {"edit pick 1e400 0", "bad number \"1e400\""},
      {"edit source 0", "bad level \"0\""},
      {"edit source 99999999999999999999", "bad number"},
      {"edit source 2.5", "bad level \"2.5\""},
      {"edit snap 0", "a grid size must lie between 0.01 and 5"},
      {"edit snap 9", "a grid size must lie between 0.01 and 5"},
      {huge.c_str(), "the line is longer than 4096 characters"},
      {"wait 7777777777777777777777777777777777777777777777777777777777777777", "bad seconds \"7777"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Line).substr(0, 40));
    const std::string script =
        c.AfterStart ? "start\n" + std::string(c.Line) + "\n" : std::string(c.Line) + "\nstart\n";
    Result r = Run("app/dropgame", {"--headless", "--script", "-"}, script);
    ExpectRefused(r, std::string("stdin:") + (c.AfterStart ? "2: " : "1: ") + c.Reason);
  }
}

// A script's writes stay inside its own folder (or --out DIR): a line that
// would write anywhere else, through a link or onto something that is not
// a plain file is refused before anything runs, and nothing outside is
// touched. The folder is the current one for a script on stdin.
TEST_F(HostileInputTest, AScriptWritesOnlyInsideItsFolder) {
  // This file lies one level above the script's folder, inner, so "../outside.txt" names it from
  // there. It is the file that must keep its content.
  const std::string outside = mFolder + "/outside.txt";
  const std::string inner = mFolder + "/inner";
  struct Case {
    const char* Line;  // after "start", "comply 500"
    const char* Reason;
    bool Setting = false;  // comes before "start"
  };
  // The rows reach outside in different ways: by "..", by going through the allowed folder and out
  // again, by an absolute path, through a linked folder and through a linked file. The last two
  // rows end in "." and "/", which leave no file name to write to.
  const Case cases[] = {
      {"shot ../outside.txt", "../outside.txt: outside the output folder"},
      {"shot ../inner/../outside.txt", "outside the output folder"},
      {"shot /tmp/../etc/passwd-dropgame", "outside the output folder"},
      {"store ../outside.txt", "../outside.txt: outside the output folder", true},
      {"shot link/x.png", "link/x.png: goes through a symbolic link"},
      {"shot null.png", "null.png: goes through a symbolic link"},
      {"shot fifo", "fifo: is not a plain file"},
      {"shot .", "\".\" does not name a file"},
      {"shot sub/", "\"sub/\" does not name a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    // The folder is rebuilt for each row, so a row cannot pass or fail on what an earlier one
    // left.
    fs::create_directories(inner);
    std::ofstream(outside) << "keep";
    // The link leads back to mFolder, the parent of inner, so a write to link/x.png would land
    // outside although the path has no "..".
    fs::create_directory_symlink(mFolder, inner + "/link");
    fs::create_symlink("/dev/null", inner + "/null.png");
    // The cleanup at the end of the loop matters here: mkfifo fails on a name that exists, and
    // ASSERT_EQ would then end the test.
    ASSERT_EQ(mkfifo((inner + "/fifo").c_str(), 0600), 0);
    const std::string script = c.Setting ? std::string(c.Line) + "\nstart\n" : "start\n" + std::string(c.Line) + "\n";
    std::ofstream(inner + "/in.script") << script;
    // The program runs in mFolder but its script lies in inner. "../outside.txt" is refused as
    // outside, so it is the script's folder that counts and not the current one.
    Result r = Run("app/dropgame", {"--headless", "--script", "inner/in.script"});
    EXPECT_EQ(r.Status, 2);
    // ExpectRefused cannot be used, since its scan would object to inner and outside.txt.
    EXPECT_NE(r.Err.find(c.Reason), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(Read(outside), "keep");
    // remove_all deletes symbolic links themselves and does not follow them, so mFolder, the
    // target of "link", survives.
    fs::remove_all(inner);
    fs::remove(outside);
  }
  // From stdin the current folder stands for the script's; --out names another.
  Result r = Run("app/dropgame", {"--headless", "--script", "-"}, "store ../outside.db\nstart\n");
  EXPECT_EQ(r.Status, 2);
  // The message ends with the folder that was allowed, which for a script on stdin is the current
  // one, mFolder.
  EXPECT_NE(r.Err.find("stdin:1: ../outside.db: outside the output folder " + mFolder), std::string::npos) << r.Err;
  fs::create_directories(inner);
  // With --out the same kind of relative name is placed under inner. The two checks below tell the
  // folders apart: progress.db must be in inner and must not be in mFolder.
  r = Run("app/dropgame", {"--headless", "--script", "-", "--out", "inner"}, "store progress.db\nstart\n");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_TRUE(fs::exists(inner + "/progress.db"));
  EXPECT_FALSE(fs::exists(mFolder + "/progress.db"));
}

// The editor's saves keep the same rules, and a shipped level is saved over
// only when the program is asked to (--write-assets).
TEST_F(HostileInputTest, AScriptSavesNoLevelOutsideItsFolderNorOverTheShippedOnes) {
  const std::string assets = mFolder + "/assets";
  // The game works on a copy, because the last row really does write over Level3.json and must not
  // change the source tree.
  fs::copy(fs::path(DROPGAME_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
  const std::string level = assets + "/Level/Level3.json";
  const std::string shipped = Read(level);
  const std::string env = "DROPGAME_ASSETS='" + assets + "'";
  // Placing the pin makes the board differ from the shipped level. Without that edit a successful
  // save could write the same content back, and the comparison at the end of the loop could not
  // see it.
  const std::string opening = "start\ncomply 500\nuntil level 5\nedit open 3\nedit place pin -1.9 1.0\n";
  fs::create_directories(mFolder + "/inner");
  struct Case {
    const char* Save;
    std::vector<std::string> Args;
    const char* Error;  // empty: saved
  };
  // In the third row the path is read from inner, so "../assets/Level/Level3.json" is the level in
  // the copied assets. The refusal then names the assets rather than the output folder.
  const Case cases[] = {
      {"edit save", {}, "one of the game's own assets in "},
      {"edit save ../Level3.json", {}, "outside the output folder"},
      {"edit save ../assets/Level/Level3.json", {"--out", "inner"}, "one of the game's own assets in "},
      {"edit save", {"--write-assets"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Save);
    // Puts the shipped text back first, so that the comparison below judges this row alone.
    std::ofstream(level) << shipped;
    std::vector<std::string> args = {"--headless", "--script", "-"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    Result r = Run("app/dropgame", args, opening + c.Save + "\n", env);
    // A refused save does not end the run: the script's lines are valid, so the status is 0 and
    // the refusal shows up as "ok":false in the output. This differs from a bad script line, which
    // gives status 2 and no output.
    EXPECT_EQ(r.Status, 0) << r.Err;
    const bool saved = *c.Error == '\0';
    EXPECT_NE(r.Out.find(std::string(R"("op":"save","ok":)") + (saved ? "true" : "false")), std::string::npos) << r.Out;
    if (!saved) {
      EXPECT_NE(r.Out.find(c.Error), std::string::npos) << r.Out;
    }
    // Checks both directions: the file must be unchanged after a refusal and must have changed
    // after the save with --write-assets.
    EXPECT_EQ(Read(level) == shipped, !saved);
    EXPECT_FALSE(fs::exists(mFolder + "/Level3.json"));
  }
}

// A recording never replaces the script it records, a link or a device;
// --out must be a folder. The script is left as it was.
TEST_F(HostileInputTest, ARecordingNeverReplacesTheScriptItRecords) {
  const std::string script = "start\ncomply 500\n";
  std::ofstream(mFolder + "/s.script") << script;
  // A hard link is a second name for the same file and is no symbolic link, so comparing paths
  // would miss it. The "same.script" row passes only if the program recognises the file itself.
  fs::create_hard_link(mFolder + "/s.script", mFolder + "/same.script");
  fs::create_symlink("/dev/null", mFolder + "/null.script");
  struct Case {
    std::vector<std::string> Args;
    const char* Reason;
  };
  // "s.script" and "./s.script" are two spellings of one path. null.script and /dev/zero are not
  // the script at all, and are refused for what they are.
  const std::vector<Case> cases = {
      {{"--record", "s.script"}, "--record s.script would write over the script being read"},
      {{"--record", "./s.script"}, "would write over the script being read"},
      {{"--record", "same.script"}, "would write over the script being read"},
      {{"--record", "null.script"}, "cannot record to null.script: is a symbolic link"},
      {{"--record", "/dev/zero"}, "is not a plain file"},
      {{"--out", "none"}, "--out needs a folder that exists: none"},
      {{"--out", "s.script"}, "--out needs a folder that exists"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args[1]);
    std::vector<std::string> args = {"--headless", "--script", "s.script"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    Result r = Run("app/dropgame", args);
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find(c.Reason), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out, "");
    // Read again after every row, since opening the script for writing would already have emptied
    // it.
    EXPECT_EQ(Read(mFolder + "/s.script"), script);
  }
}

// Endless input is refused at its limit, not read into memory first.
TEST_F(HostileInputTest, EndlessInputIsRefusedAtItsLimit) {
  // /dev/zero delivers zero bytes without end and without a newline. Reading up to a line end
  // would go on until the time limit, so the limit of 4096 characters has to apply while the line
  // is being read.
  Result script = Run("app/dropgame", {"--headless", "--script", "/dev/zero"});
  EXPECT_EQ(script.Status, 2);
  EXPECT_NE(script.Err.find("/dev/zero:1: the line is longer than 4096 characters"), std::string::npos) << script.Err;
  // In the editor an unreadable level does not stop the program: the reason goes to the error
  // stream and the status is 0. The --screenshot and --after options let the window run end by
  // itself.
  Result edit = Run("app/dropgame", {"--edit", "/dev/zero", "--screenshot", "a.png", "--after", "0.2"});
  EXPECT_EQ(edit.Status, 0) << edit.Err;
  EXPECT_NE(edit.Err.find("cannot read /dev/zero: not a plain file"), std::string::npos) << edit.Err;
}

TEST_F(HostileInputTest, ToolsRefuseEveryBadOption) {
  struct Case {
    const char* Program;
    std::vector<std::string> Args;
    const char* Reason;
  };
  // In levelsolve "-5" is refused as an option because of its leading dash, whereas "0", the
  // reversed range "5-2" and the oversized "1-99999999999" are refused as levels. The rows with no
  // arguments check that a tool with nothing to do says so instead of ending quietly.
  const std::vector<Case> cases = {
      {"tools/soundgen", {}, "soundgen: takes one output folder"},
      {"tools/soundgen", {"a", "b"}, "soundgen: takes one output folder"},
      {"tools/soundgen", {"--out"}, "soundgen: unknown option"},
      {"tools/soundgen", {""}, "soundgen: the folder is empty"},
      {"tools/artgen", {"--root"}, "artgen: unknown option"},
      {"tools/artgen", {"a", "b"}, "artgen: takes one repository root"},
      {"tools/artgen", {"no-such-root"}, "artgen: the root is not a folder"},
      {"tools/levelsolve", {}, "levelsolve: no level given"},
      {"tools/levelsolve", {"one"}, "levelsolve: bad level \"one\""},
      {"tools/levelsolve", {"0"}, "levelsolve: bad level"},
      {"tools/levelsolve", {"-5"}, "levelsolve: unknown option"},
      {"tools/levelsolve", {"1-99999999999"}, "levelsolve: bad level"},
      {"tools/levelsolve", {"5-2"}, "levelsolve: bad level"},
      {"tools/levelsolve", {kHuge}, "levelsolve: bad level \"7777"},
      {"tools/levelsolve", {"--step"}, "levelsolve: --step needs degrees"},
      {"tools/levelsolve", {"--step", "0", "1"}, "levelsolve: bad degrees for --step"},
      {"tools/levelsolve", {"--step", "nan", "1"}, "levelsolve: bad degrees for --step"},
      {"tools/levelsolve", {"--range", "-1", "1"}, "levelsolve: bad degrees for --range"},
      {"tools/levelsolve", {"--range", "inf", "1"}, "levelsolve: bad degrees for --range"},
      {"tools/levelsolve", {"--constant", "-1", "1"}, "levelsolve: bad degrees for --constant"},
      {"tools/levelsolve", {"--beam", "0", "1"}, "levelsolve: bad number for --beam"},
      {"tools/levelsolve", {"--beam", "99999999999999999999", "1"}, "levelsolve: bad number for --beam"},
      {"tools/levelsolve", {"--samples", "-1", "1"}, "levelsolve: bad number for --samples"},
      {"tools/levelsolve", {"--samples", "many", "1"}, "levelsolve: bad number for --samples"},
      {"tools/levelsolve", {"--write"}, "levelsolve: --write needs a folder"},
      {"tools/levelsolve", {"--file"}, "levelsolve: --file needs a level file"},
      {"tools/levelsolve", {"--fast", "1"}, "levelsolve: unknown option"},
      {"tools/sharecode", {}, "sharecode: nothing to do"},
      {"tools/sharecode", {"--open"}, "sharecode: unknown option or a missing argument"},
      {"tools/sharecode", {"--table", "a", "b"}, "sharecode: unknown option or a missing argument"},
      {"tools/sharecode", {"a", "b", "c"}, "sharecode: too many arguments"},
  };
  for (const Case& c : cases) {
    // Some rows have no arguments, so Args[0] may be read only after the test for empty.
    SCOPED_TRACE(std::string(c.Program) + (c.Args.empty() ? "" : " " + c.Args[0].substr(0, 20)));
    // A tool that took "--out" for its output folder would leave a folder of that name in mFolder,
    // and the scan in ExpectRefused would report it.
    ExpectRefused(Run(c.Program, c.Args), c.Reason);
  }
}

// levelsolve judges the board it was given or none: a file that does not
// load, is not a file or cannot be read is refused (never the shipped level
// of that number judged instead), and a --write folder that cannot take the
// scripts fails before or as it writes.
TEST_F(HostileInputTest, LevelsolveJudgesTheBoardItWasGivenOrFails) {
  const std::string shipped = Read(std::string(DROPGAME_SOURCE_DIR) + "/assets/Level/Level13.json");
  // Replaces the first rFrom found after "pieces", so equal text earlier in the file is left
  // alone. rFrom must occur there: otherwise find returns npos and replace throws
  // std::out_of_range.
  auto variant = [&](const std::string& rFrom, const std::string& rTo) {
    std::string text = shipped;
    const size_t at = text.find(rFrom, text.find("\"pieces\""));
    return text.replace(at, rFrom.size(), rTo);
  };
  // Inserts 500 ahead of the numbers already in the list, so the first coordinate of that piece
  // becomes 500.
  std::ofstream(mFolder + "/far.json") << variant("\"position\": [", "\"position\": [500, ");
  // The old value moves to a key named "was": "kind": "pin" would become "kind": 7, "was": "pin".
  // The file stays valid JSON, so the refusal must come from the check of the piece and name its
  // place under /pieces/.
  std::ofstream(mFolder + "/kind.json") << variant("\"kind\": \"", "\"kind\": 7, \"was\": \"");
  std::ofstream(mFolder + "/null.json") << variant("\"kind\": \"", "\"kind\": null, \"was\": \"");
  // Half the text is no longer valid JSON, so the reason gives a line instead of a place under
  // /pieces/.
  std::ofstream(mFolder + "/cut.json") << shipped.substr(0, shipped.size() / 2);
  fs::create_directories(mFolder + "/dir");
  fs::create_directories(mFolder + "/taken/Level1.win");  // a folder where the script would go
  struct Case {
    std::vector<std::string> Args;
    // 2 where the input is refused, 1 where the input is fine but writing the result fails.
    int Status;
    const char* Reason;
  };
  // The first rows name level 13 beside the broken file. That level exists among the shipped ones,
  // so falling back to it would produce a verdict.
  const std::vector<Case> cases = {
      {{"--file", "far.json", "13"}, 2, "levelsolve: far.json: /pieces/"},
      {{"--json", "--file", "kind.json", "13"}, 2, "levelsolve: kind.json: /pieces/"},
      {{"--json", "--file", "null.json", "13"}, 2, "levelsolve: null.json: /pieces/"},
      {{"--file", "cut.json"}, 2, "levelsolve: cut.json: line "},
      {{"--file", "dir"}, 2, "levelsolve: cannot read dir: not a plain file"},
      {{"--file", "/dev/zero"}, 2, "levelsolve: cannot read /dev/zero: not a plain file"},
      {{"--file", "none.json"}, 2, "levelsolve: cannot read none.json: no such file"},
      {{"--write", "missing", "1"}, 2, "levelsolve: --write needs a folder that exists: missing"},
      {{"--write", "taken", "--samples", "0", "1"}, 1, "levelsolve: cannot write taken/Level1.win"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args[1]);
    Result r = Run("tools/levelsolve", c.Args);
    EXPECT_EQ(r.Status, c.Status) << r.Out;
    EXPECT_NE(r.Err.find(c.Reason), std::string::npos) << r.Err;
    // A verdict in the output would mean that some board was judged after all, whatever the status
    // says.
    EXPECT_EQ(r.Out.find("verdict"), std::string::npos) << r.Out;
  }
}

// A game without its assets (none at all, no language table, no atlases)
// used to show a blank backdrop and exit 0: it now stops at start-up, says
// why, and fails, in the window and headless alike.
TEST_F(HostileInputTest, WithoutItsAssetsTheGameSaysWhyAndFails) {
  const fs::path shipped = fs::path(DROPGAME_SOURCE_DIR) / "assets";
  // Lies apart from mFolder, so TearDown does not remove it and the test has to do so at its end.
  const std::string assets = engine::Paths::TempFolder("hostile-assets-");
  struct Case {
    const char* Name;
    const char* Keep;  // the one asset folder copied, or none
    std::string Reason;
  };
  // With "Config" kept, the root is the folder Config-only, which has no SpriteAtlas folder, so
  // the atlases are reported missing. With "SpriteAtlas" kept, the atlases are there and the
  // language table is what is missing.
  const Case cases[] = {
      {"no assets folder", nullptr, "no assets folder at " + assets + "/none"},
      {"no atlases", "Config", "SpriteAtlas: no atlases in " + assets + "/Config-only/SpriteAtlas"},
      {"no language table", "SpriteAtlas", "Config/Language: no such asset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // This folder is not created, and that is the first case: the game is pointed at a path that
    // does not exist.
    std::string root = assets + "/none";
    if (c.Keep) {
      root = assets + "/" + c.Keep + "-only";
      fs::create_directories(root + "/" + c.Keep);
      fs::copy(shipped / c.Keep, root + "/" + c.Keep, fs::copy_options::recursive);
    }
    const std::string env = "DROPGAME_ASSETS='" + root + "'";
    Result headless = Run("app/dropgame", {"--headless"}, "", env);
    EXPECT_EQ(headless.Status, 1);
    // The same reason is expected from both modes, but the text around it differs: the headless
    // run puts "demo: the game cannot start" before it, the window run "The game cannot start".
    EXPECT_NE(headless.Err.find("demo: the game cannot start: " + c.Reason), std::string::npos) << headless.Err;
    Result window = Run("app/dropgame", {"--screenshot", "a.png", "--after", "1"}, "", env);
    EXPECT_EQ(window.Status, 1);
    EXPECT_NE(window.Err.find("The game cannot start: " + c.Reason), std::string::npos) << window.Err;
    EXPECT_FALSE(fs::exists(mFolder + "/a.png"));
  }
  fs::remove_all(assets);
}

// Without a temporary folder to write in (TMPDIR missing, or read-only),
// the headless demo crashed (a start that failed was caught, then the next
// line reached a run that was not there), and a screenshot, the editor and
// a script on standard input aborted. A run that starts from a fresh player
// keeps its store in memory instead, and the editor's solver says why it
// gives no verdict.
TEST_F(HostileInputTest, WithoutATemporaryFolderEveryModePlaysOn) {
  // Used twice: saved as play.txt for the script file mode, and fed through standard input for the
  // "-" mode.
  const std::string script = "start\ncomply 500\nuntil level 5\nstate\n";
  std::ofstream(mFolder + "/play.txt") << script;
  std::ofstream(mFolder + "/solve.txt") << "start\nedit open 1\nedit solve\n";
  fs::create_directories(mFolder + "/read-only");
  // Without write permission a user other than root cannot create files in the folder, though it
  // can still be found and listed.
  fs::permissions(mFolder + "/read-only", fs::perms::owner_read | fs::perms::owner_exec);
  struct Mode {
    const char* Name;
    std::vector<std::string> Args;
    std::string Input;
    const char* Printed;  // in the output; or none
    const char* Drawn;    // the screenshot written; or none
  };
  const Mode modes[] = {
      {"headless demo", {"--headless"}, "", "\"event\":\"outcome\"", nullptr},
      {"script file", {"--headless", "--script", "play.txt"}, "", "\"event\":\"state\"", nullptr},
      {"script on standard input", {"--headless", "--script", "-"}, script, "\"event\":\"state\"", nullptr},
      {"editor's solver", {"--headless", "--script", "solve.txt"}, "", "\"op\":\"solve\"", nullptr},
      {"screenshot", {"--screenshot", "a.png", "--after", "0.5"}, "", nullptr, "a.png"},
      {"editor", {"--edit", "1", "--screenshot", "b.png", "--after", "0.5"}, "", nullptr, "b.png"},
  };
  // "missing" is not created, so TMPDIR names a path that does not exist.
  for (const char* folder : {"missing", "read-only"}) {
    for (const Mode& m : modes) {
      SCOPED_TRACE(std::string(folder) + ", " + m.Name);
      // TMPDIR is set for the program alone. The test's own files stay in mFolder, which was made
      // before.
      Result run = Run("app/dropgame", m.Args, m.Input, "TMPDIR='" + mFolder + "/" + folder + "'");
      EXPECT_EQ(run.Status, 0) << run.Err;
      if (m.Printed) {
        EXPECT_NE(run.Out.find(m.Printed), std::string::npos) << run.Out.substr(0, 300);
      }
      if (m.Drawn) {
        EXPECT_TRUE(fs::exists(mFolder + "/" + m.Drawn));
        // The same picture names come back in the second round, for the other folder. A picture
        // left from the first would make that check pass without a new one being drawn.
        fs::remove(mFolder + "/" + m.Drawn);
      }
    }
  }
  // Gives the write permission back, so that TearDown can clear the folder whatever it holds.
  fs::permissions(mFolder + "/read-only", fs::perms::owner_all);
}

}  // namespace

// A request to end (SIGTERM) is met by the editor where no message box can
// ask about unsaved changes: an untouched new board has none to ask about.
TEST_F(HostileInputTest, TheEditorEndsOnARequestWithNobodyToAsk) {
  // Run does not fit here because its time limit sends KILL at once. This command sends TERM after
  // 4 seconds, and KILL 30 seconds later if the program is still there.
  const std::string command = "cd '" + mFolder + "' && env -u DROPGAME_STORE XDG_DATA_HOME='" + mFolder +
                              "/data' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 30 -s TERM 4 '" +
                              (mBuild / "app/dropgame").string() + "' --edit new.json >out 2>err";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  // timeout gives 124 when the time ran out and TERM was enough, and 137 when it had to send KILL.
  // An editor that closed by itself within the 4 seconds would give its own status instead.
  EXPECT_EQ(WEXITSTATUS(status), 124) << "ended by the request, not by the kill after it\n" << Read(mFolder + "/err");
  EXPECT_FALSE(fs::exists(mFolder + "/new.json")) << "nothing to save, nothing saved";
}
