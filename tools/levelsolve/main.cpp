// levelsolve: searches the aims that win a level and writes a winning script.
//
//   levelsolve [options] LEVEL...       LEVEL is a number or a range "6-10"
//     --step DEG     spacing of the aims tried (default 2)
//     --range DEG    aims from -DEG to +DEG, 0 straight down (default 80)
//     --beam N       shot sequences kept at each depth of the search (default 3)
//     --samples N    random aim sequences played for the win ratio (default 200)
//     --write DIR    write DIR/LevelN.win for each level won (checked by replay)
//     --constant DEG also play every ball at one aim, for each aim of the
//                    grid from -DEG to +DEG, and print the aims that win
//   levelsolve [options] --file PATH [LEVEL]    a level file played as level
//                  LEVEL (default 1) would be: the editor's solver
//     --sequential   play each trial from a fresh start of its own, one at
//                    a time, as the browser's build does (no forks)
//     --json         print progress lines {"progress": 0.42} and, per level,
//                    {"verdict": {...}} instead of the text line (the editor
//                    and the game's hints read these; "line" holds the
//                    winning shots as the game takes them)
//     --watch-stdin  end at once, trials and all, when standard input closes
//                    or the program that started it dies (the editor's
//                    solver: it dies with the editor)
//   levelsolve [options] --line FILE LEVEL    also judge the line a winning
//                  script plays (its aims and waits, as the script plays
//                  them): the tolerance printed, and the line written, are
//                  those of the more tolerant of it and the search's line
//
// The search plays the first shot at every aim, keeps the few best boards
// (fewest balls the target still wants, then most stars, then the aim
// nearest straight down), plays every aim as
// the next shot from each of them, and so on to the last ball. The win ratio
// plays sequences of random aims from the same grid: the share that wins is
// the level's difficulty for a player who shoots anywhere. The line printed
// and written is a tolerant one: of the few plainest winners with the most
// stars, each shot is moved to the middle of the aims around it that still
// win (with three stars where the line has them), and the one that keeps
// three stars over the widest aim is kept. Its tolerance is how far, in
// degrees, each of its shots may be off (every quarter degree tried, out to
// four) with the level still won, and still won with three stars: the
// narrowest window over the shots. Everything is
// deterministic: each sequence plays from a fresh start (forked from one
// start, one process per core at a time), a fixed sampling seed.
// Prints one line per level; exit status 1 when a level was not won (or
// does not load, or its script could not be written), 2 for a bad command
// line, a --file that does not load or a --write folder that is not one. The
// levels come from the game's assets; point $DROPGAME_ASSETS at a copy to
// try drafts without touching the shipped boards.
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/prctl.h>
#endif
#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Time.h"
#include "game/play/LevelLoader.h"
#include "game/script/ScriptRunner.h"
#include "tools/levelsolve/ShotTrial.h"

namespace {

constexpr int kOtherSeeds = 8;
// The aims tried around each shot of the best line for its tolerance: every
// quarter degree out to four degrees on either side.
constexpr double kToleranceStep = 0.25;
constexpr int kToleranceSteps = 16;
constexpr int kAllStars = 3;
// About as many trials as steadying the best lines takes for each ball, over
// the shipped levels (for the progress estimate only).
constexpr int kSteadyTrialsPerBall = 60;

struct Options {
  double Step = 2;
  double Range = 80;
  int Beam = 3;
  int Samples = 200;
  std::string WriteFolder;
  std::string File;
  std::string Line;  // a winning script whose line is judged beside the search's
  bool Json = false;
  bool Sequential = false;
  bool WatchStdin = false;
  double Constant = -1;  // below 0: no constant-aim check
  std::vector<int> Levels;
};

// Progress for --json: trials played against an estimate of the run's total.
struct Progress {
  bool Enabled = false;
  double Total = 1;
  double Done = 0;
  int Shown = -1;
  void Played() {
    if (!Enabled) return;
    ++Done;
    const int percent = static_cast<int>(std::min(0.99, Done / Total) * 100);
    if (percent == Shown) return;
    Shown = percent;
    std::printf("{\"progress\": %.2f}\n", percent / 100.0);
    std::fflush(stdout);
  }
};
Progress gProgress;

struct Node {
  std::vector<double> Angles;
  int TargetLeft = 0;
  int Stars = 0;
};

struct Report {
  int Tried = 0;     // sequences played by the search (prefixes included)
  int Complete = 0;  // of those, the ones that played every ball
  int Won = 0;
  int Stuck = 0;
  bool HaveWin = false;
  ShotTrial::Result Best;                        // the winner with the most stars, then the plainest aims
  std::vector<double> StuckAt;                   // a sequence whose last shot did not end
  std::vector<ShotTrial::StuckBall> StuckBalls;  // where its balls were
  int LeastTargetLeft = 1 << 30;                 // the fewest balls the target still wanted after any shot
  int SampleWon = 0;
  int SampleStuck = 0;
  std::vector<double> ConstantWins;  // the aims that win with every ball shot at them
  int ConstantTried = 0;
  // How far every shot of the best line may be off, in degrees, and the
  // level still won (and still won with three stars); below 0: not measured.
  double ToleranceWon = -1;
  double ToleranceStars = -1;
  std::vector<ShotTrial::Result> Wins;  // every winning sequence of the search
  // The script of the --line line when Best is that line (written as it is:
  // it plays the line with its own waits); empty: Best is the search's.
  std::string GivenScript;
};

std::vector<double> Grid(const Options& rOptions) {
  std::vector<double> grid;
  for (double a = -rOptions.Range; a <= rOptions.Range + 1e-9; a += rOptions.Step) grid.push_back(a);
  return grid;
}

void NoteStuck(Report& rReport, const ShotTrial::Result& rResult, const std::vector<double>& rAngles) {
  if (!rReport.StuckAt.empty()) return;
  rReport.StuckAt = rAngles;
  rReport.StuckBalls = rResult.StuckBalls;
}

void NoteTarget(Report& rReport, const ShotTrial::Result& rResult) {
  // A shot that did not end has no count.
  const size_t ended = rResult.Shots.size() - (rResult.Stuck ? 1 : 0);
  for (size_t i = 0; i < ended; ++i)
    rReport.LeastTargetLeft = std::min(rReport.LeastTargetLeft, rResult.Shots[i].TargetLeft);
}

void Consider(Report& rReport, const ShotTrial::Result& rResult, const std::vector<double>& rAngles) {
  NoteTarget(rReport, rResult);
  if (rResult.Stuck) {
    ++rReport.Stuck;
    NoteStuck(rReport, rResult, rAngles);
    return;
  }
  if (!rResult.Over) return;
  ++rReport.Complete;
  if (!rResult.Won) return;
  ++rReport.Won;
  rReport.Wins.push_back(rResult);
  auto plainness = [](const ShotTrial::Result& rOf) {
    double sum = 0;
    for (const auto& shot : rOf.Shots) sum += std::abs(shot.Angle);
    return sum;
  };
  const int stars = rResult.Shots.back().Stars;
  if (!rReport.HaveWin || stars > rReport.Best.Shots.back().Stars ||
      (stars == rReport.Best.Shots.back().Stars && plainness(rResult) < plainness(rReport.Best))) {
    rReport.Best = rResult;
    rReport.HaveWin = true;
  }
}

// Keeps up to nBeam of the best boards, skipping ones that are only a near
// neighbour of a board already kept with the same counts.
std::vector<Node> Select(std::vector<Node> rCandidates, int nBeam, double nSpread) {
  std::stable_sort(rCandidates.begin(), rCandidates.end(), [](const Node& a, const Node& b) {
    if (a.TargetLeft != b.TargetLeft) return a.TargetLeft < b.TargetLeft;
    if (a.Stars != b.Stars) return a.Stars > b.Stars;
    return std::abs(a.Angles.back()) < std::abs(b.Angles.back());  // the plainer aim
  });
  std::vector<Node> kept;
  for (const Node& node : rCandidates) {
    if (static_cast<int>(kept.size()) >= nBeam) break;
    bool near = false;
    for (const Node& k : kept) {
      near = near || (k.TargetLeft == node.TargetLeft && k.Stars == node.Stars &&
                      std::equal(k.Angles.begin(), k.Angles.end() - 1, node.Angles.begin()) &&
                      std::abs(k.Angles.back() - node.Angles.back()) < nSpread);
    }
    if (!near) kept.push_back(node);
  }
  return kept;
}

// rAlong plays with the first depth, whose first shots it shares; its
// results are returned.
std::vector<ShotTrial::Result> Search(int nBudget, const Options& rOptions, Report& rReport,
                                      const ShotTrial::Batch& rPlay, const std::vector<std::vector<double>>& rAlong) {
  const std::vector<double> grid = Grid(rOptions);
  std::vector<Node> beam{Node{}};
  std::vector<ShotTrial::Result> along;
  for (int depth = 0; depth < nBudget && !beam.empty(); ++depth) {
    std::vector<std::vector<double>> tries;
    for (const Node& node : beam) {
      for (double angle : grid) {
        tries.push_back(node.Angles);
        tries.back().push_back(angle);
      }
    }
    const size_t searched = tries.size();
    if (depth == 0) tries.insert(tries.end(), rAlong.begin(), rAlong.end());
    std::vector<ShotTrial::Result> results = rPlay(tries);
    if (depth == 0) {
      along.assign(std::make_move_iterator(results.begin() + static_cast<std::ptrdiff_t>(searched)),
                   std::make_move_iterator(results.end()));
    }
    tries.resize(searched);
    std::vector<Node> next;
    for (size_t i = 0; i < tries.size(); ++i) {
      const ShotTrial::Result& result = results[i];
      ++rReport.Tried;
      Consider(rReport, result, tries[i]);
      if (result.Stuck || result.Over || result.Shots.size() != tries[i].size()) continue;
      next.push_back(Node{tries[i], result.Shots.back().TargetLeft, result.Shots.back().Stars});
    }
    beam = Select(std::move(next), rOptions.Beam, 4 * rOptions.Step);
  }
  return along;
}

// An index below nCount, drawn as GCC's standard library draws
// uniform_int_distribution(0, nCount - 1) from a 32-bit generator (Lemire's
// method). Written out: distributions differ between standard libraries,
// and the browser's build (libc++) must sample the very aims the desktop's
// does.
size_t PickIndex(std::mt19937& rRandom, uint32_t nCount) {
  uint64_t product = static_cast<uint64_t>(static_cast<uint32_t>(rRandom())) * nCount;
  uint32_t low = static_cast<uint32_t>(product);
  if (low < nCount) {
    const uint32_t threshold = (0u - nCount) % nCount;
    while (low < threshold) {
      product = static_cast<uint64_t>(static_cast<uint32_t>(rRandom())) * nCount;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<size_t>(product >> 32);
}

// The random aim sequences of the win ratio.
std::vector<std::vector<double>> Samples(int nLevel, int nBudget, const Options& rOptions) {
  const std::vector<double> grid = Grid(rOptions);
  std::mt19937 random(static_cast<unsigned>(nLevel) * 7919u + 17u);
  std::vector<std::vector<double>> samples(static_cast<size_t>(rOptions.Samples));
  for (std::vector<double>& angles : samples) {
    for (int b = 0; b < nBudget; ++b) angles.push_back(grid[PickIndex(random, static_cast<uint32_t>(grid.size()))]);
  }
  return samples;
}

void Sample(const std::vector<std::vector<double>>& rSamples, const ShotTrial::Result* pResults, Report& rReport) {
  for (size_t i = 0; i < rSamples.size(); ++i) {
    const std::vector<double>& angles = rSamples[i];
    const ShotTrial::Result& result = pResults[i];
    NoteTarget(rReport, result);
    if (result.Stuck) {
      ++rReport.SampleStuck;
      NoteStuck(rReport, result, angles);
      continue;
    }
    if (!result.Won) continue;
    ++rReport.SampleWon;
    if (!rReport.HaveWin) {
      rReport.Best = result;
      rReport.HaveWin = true;
    }
  }
}

// Every ball at one aim, for each aim of the grid within the constant range.
std::vector<std::vector<double>> ConstantAims(int nBudget, const Options& rOptions) {
  std::vector<std::vector<double>> tries;
  if (rOptions.Constant < 0) return tries;
  for (double angle : Grid(rOptions)) {
    if (std::abs(angle) <= rOptions.Constant + 1e-9) tries.emplace_back(static_cast<size_t>(nBudget), angle);
  }
  return tries;
}

void Constant(const std::vector<std::vector<double>>& rTries, const ShotTrial::Result* pResults, Report& rReport) {
  rReport.ConstantTried = static_cast<int>(rTries.size());
  for (size_t i = 0; i < rTries.size(); ++i) {
    if (pResults[i].Won) rReport.ConstantWins.push_back(rTries[i].front());
  }
}

// How far, in quarter degrees, one shot of a line may be moved one way, the
// other shots as they were, and the level still won with three stars (0
// when the line has fewer) and still won.
struct Reach {
  int Starred = -1;  // below 0: still widening
  int Won = -1;
};

bool ThreeStars(const ShotTrial::Result& rResult) {
  return rResult.Won && !rResult.Shots.empty() && rResult.Shots.back().Stars >= kAllStars;
}

// A line whose windows are measured: its aims, and whether it wins with
// three stars.
struct Measured {
  std::vector<double> Aims;
  bool ThreeStars = false;
};
using Reaches = std::vector<std::array<Reach, 2>>;  // [shot][up, down]

// The reach of each shot of each line: the windows widen a step at a time,
// every shot and side of every line at once, each until it no longer wins
// or is as wide as is tried (a three-star line's won reach only until its
// narrowest is known; the others are then left at the widest).
std::vector<Reaches> ReachesOf(const std::vector<Measured>& rLines, const ShotTrial::Batch& rPlay) {
  std::vector<Reaches> reaches;
  for (const Measured& line : rLines) {
    Reaches& reach = reaches.emplace_back(line.Aims.size());
    if (!line.ThreeStars) {
      for (auto& sides : reach) sides[0].Starred = sides[1].Starred = 0;
    }
  }
  // A side of a line no longer wins: its won tolerance is known.
  std::vector<bool> narrowest(rLines.size(), false);
  for (int k = 1; k <= kToleranceSteps; ++k) {
    std::vector<std::vector<double>> tries;
    std::vector<std::pair<size_t, Reach*>> of;  // the line and side each try measures
    for (size_t n = 0; n < rLines.size(); ++n) {
      const Measured& line = rLines[n];
      for (size_t shot = 0; shot < line.Aims.size(); ++shot) {
        for (int side = 0; side < 2; ++side) {
          // A three-star line moves by its three-star windows and needs of
          // the others only the narrowest.
          Reach& at = reaches[n][shot][static_cast<size_t>(side)];
          const bool wanted = line.ThreeStars ? at.Starred < 0 || (at.Won < 0 && !narrowest[n]) : at.Won < 0;
          if (!wanted) continue;
          tries.push_back(line.Aims);
          tries.back()[shot] += (side == 0 ? 1 : -1) * k * kToleranceStep;
          of.emplace_back(n, &at);
        }
      }
    }
    if (tries.empty()) break;
    const std::vector<ShotTrial::Result> results = rPlay(tries);
    for (size_t i = 0; i < results.size(); ++i) {
      auto& [n, at] = of[i];
      if (at->Starred < 0 && !ThreeStars(results[i])) at->Starred = k - 1;
      if (!results[i].Won) at->Won = k - 1;
      narrowest[n] = narrowest[n] || at->Won >= 0;
    }
  }
  for (Reaches& reach : reaches) {
    for (auto& sides : reach) {
      for (Reach& side : sides) {
        if (side.Starred < 0) side.Starred = kToleranceSteps;
        if (side.Won < 0) side.Won = kToleranceSteps;
      }
    }
  }
  return reaches;
}

// A winning line moved to the middle of its windows, with its tolerance:
// for each shot, the widest window around its aim in which every aim
// tried, the other shots as they were, still wins (and wins with three
// stars); the narrowest over the shots. A player has to hit every shot, so
// the least forgiving one is the level's.
struct SteadyLine {
  ShotTrial::Result Line;
  double ToleranceWon = 0;
  double ToleranceStars = 0;
};

// The grid finds a winning aim anywhere in its window, often at an edge,
// where a player who repeats the line by hand misses. Each shot moves to the
// middle of the aims around it that win as the line does (with three stars
// where it has them); a move changes the other shots' windows, so the
// windows are measured again after it, twice at most. A move that loses as
// a whole is not made. The lines are steadied side by side, each on its
// own: their trials share the batches.
std::vector<SteadyLine> Steadied(const std::vector<const ShotTrial::Result*>& rLines, const ShotTrial::Batch& rPlay) {
  constexpr int kMoves = 2;
  std::vector<SteadyLine> steady;
  std::vector<Measured> lines;
  for (const ShotTrial::Result* line : rLines) {
    steady.push_back({*line});
    Measured& measured = lines.emplace_back();
    for (const ShotTrial::ShotResult& shot : line->Shots) measured.Aims.push_back(shot.Angle);
    measured.ThreeStars = ThreeStars(*line);
  }
  std::vector<size_t> going(lines.size());  // the lines still moving
  for (size_t n = 0; n < going.size(); ++n) going[n] = n;
  for (int pass = 0; !going.empty(); ++pass) {
    std::vector<Measured> measuring;
    for (size_t n : going) measuring.push_back(lines[n]);
    const std::vector<Reaches> reaches = ReachesOf(measuring, rPlay);
    std::vector<size_t> moving;
    std::vector<std::vector<double>> moved;
    for (size_t i = 0; i < going.size(); ++i) {
      const size_t n = going[i];
      const Measured& line = lines[n];
      int won = kToleranceSteps, starred = kToleranceSteps;
      std::vector<double> aims = line.Aims;
      bool moves = false;
      for (size_t shot = 0; shot < aims.size(); ++shot) {
        const Reach& up = reaches[i][shot][0];
        const Reach& down = reaches[i][shot][1];
        won = std::min({won, up.Won, down.Won});
        starred = std::min({starred, up.Starred, down.Starred});
        // Whole steps, so that the aim stays one a script writes exactly.
        const int shift = line.ThreeStars ? (up.Starred - down.Starred) / 2 : (up.Won - down.Won) / 2;
        aims[shot] += shift * kToleranceStep;
        moves = moves || shift != 0;
      }
      steady[n].ToleranceWon = won * kToleranceStep;
      steady[n].ToleranceStars = starred * kToleranceStep;
      if (!moves || pass == kMoves) continue;
      moving.push_back(n);
      moved.push_back(std::move(aims));
    }
    going.clear();
    if (moving.empty()) break;
    std::vector<ShotTrial::Result> played = rPlay(moved);
    for (size_t i = 0; i < moving.size(); ++i) {
      const size_t n = moving[i];
      if (!played[i].Won || (lines[n].ThreeStars && !ThreeStars(played[i]))) continue;
      lines[n].Aims = std::move(moved[i]);
      steady[n].Line = std::move(played[i]);
      going.push_back(n);
    }
  }
  return steady;
}

// The line to write: of the few plainest winners with the most stars, the
// one that stays won with three stars over the widest aim, steadied.
void SteadyBest(Report& rReport, const Options& rOptions, const ShotTrial::Batch& rPlay) {
  if (!rReport.HaveWin) return;
  constexpr size_t kLines = 3;
  const int stars = rReport.Best.Shots.back().Stars;
  std::vector<const ShotTrial::Result*> lines;
  for (const ShotTrial::Result& win : rReport.Wins) {
    if (win.Shots.back().Stars == stars) lines.push_back(&win);
  }
  auto plainness = [](const ShotTrial::Result* pOf) {
    double sum = 0;
    for (const auto& shot : pOf->Shots) sum += std::abs(shot.Angle);
    return sum;
  };
  std::stable_sort(lines.begin(), lines.end(), [&](auto* a, auto* b) { return plainness(a) < plainness(b); });
  // Grid neighbours share a window: steadied, they are one line.
  auto near = [&](const ShotTrial::Result* a, const ShotTrial::Result* b) {
    return a->Shots.size() == b->Shots.size() &&
           std::equal(a->Shots.begin(), a->Shots.end(), b->Shots.begin(), [&](const auto& x, const auto& y) {
             return std::abs(x.Angle - y.Angle) <= rOptions.Step + 1e-9;
           });
  };
  std::vector<const ShotTrial::Result*> kept;
  if (lines.empty()) kept.push_back(&rReport.Best);  // a random sequence's win
  for (const ShotTrial::Result* line : lines) {
    if (kept.size() >= kLines) break;
    if (std::none_of(kept.begin(), kept.end(), [&](auto* k) { return near(k, line); })) kept.push_back(line);
  }
  std::optional<SteadyLine> best;
  for (SteadyLine& steady : Steadied(kept, rPlay)) {
    if (!best || steady.ToleranceStars > best->ToleranceStars ||
        (steady.ToleranceStars == best->ToleranceStars && steady.ToleranceWon > best->ToleranceWon)) {
      best = std::move(steady);
    }
  }
  rReport.Best = std::move(best->Line);
  rReport.ToleranceWon = best->ToleranceWon;
  rReport.ToleranceStars = best->ToleranceStars;
}

// A line a winning script plays: its aims, and the frames before each (the
// first's from the level's start), as its "aim" and "wait" lines give them.
struct GivenLine {
  std::string Path;
  std::string Script;
  std::vector<double> Aims;
  std::vector<uint64_t> Waits;
};

// Why rPath holds no line for level nLevel that can be judged, or empty with
// rLine read: a script the game's runner refuses, one that plays another
// level, or one whose play holds more than aims and waits (a tap, a call),
// which the line alone would not replay.
std::string ReadGivenLine(const std::string& rPath, int nLevel, GivenLine& rLine) {
  std::string why;
  const std::optional<std::string> text = LevelLoader::ReadFile(rPath, why);
  if (!text) return why;
  std::istringstream check(*text);
  if (!ScriptRunner::CheckScript(check, why)) return rPath + ":" + why;
  rLine = {rPath, *text, {}, {}};
  int level = 1;
  bool started = false, ended = false;
  uint64_t waited = 0;
  std::istringstream lines(*text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    std::istringstream words(line.substr(0, line.find('#')));
    std::string name, first, second;
    words >> name >> first >> second;
    auto fault = [&](const std::string& rWhat) { return rPath + ":" + std::to_string(number) + ": " + rWhat; };
    if (name.empty()) continue;
    if (!started) {
      if (name == "call" && first == "DropGame.OnLevel_Clicked") level = std::atoi(second.c_str());
      started = name == "call" && first == "DropGame.StartGame";
      continue;
    }
    if (name == "aim" || name == "wait") {
      if (ended) return fault("an aim or wait after \"until\" is no part of one line");
      const double value = std::strtod(first.c_str(), nullptr);
      if (name == "wait") waited += value > 0 ? engine::Time::FramesFor(value) : 0;
      if (name == "aim") {
        rLine.Aims.push_back(value);
        rLine.Waits.push_back(waited);
        waited = 0;
      }
    } else if (name == "until") {
      ended = true;                                  // the line is over; what follows only looks
    } else if (name != "state" && name != "shot") {  // these take no frame
      return fault("only aims and waits make a line, not " + engine::NumberText::Quoted(name));
    }
  }
  if (level != nLevel) return rPath + ": plays level " + std::to_string(level) + ", not " + std::to_string(nLevel);
  if (rLine.Aims.empty()) return rPath + ": no aims after DropGame.StartGame";
  return "";
}

// The given line beside the search's: it replaces the search's line when
// it replays as its script does, wins with as many stars, and keeps three
// stars (then still wins) over a wider aim. A line that does not win is no
// candidate, which stderr says.
void JudgeGivenLine(int nLevel, const GivenLine& rLine, Report& rReport) {
  auto refused = [&](const std::string& rWhy) {
    std::fprintf(stderr, "levelsolve: the line of %s is no candidate: %s\n", rLine.Path.c_str(), rWhy.c_str());
  };
  bool won = false;
  int stars = 0;
  std::string why;
  if (!ShotTrial::ScriptOutcome(rLine.Script, won, stars, why)) return refused("its script " + why);
  if (!won) return refused("its script does not win");
  const ShotTrial::Batch play = [&](const std::vector<std::vector<double>>& rLists) {
    return ShotTrial::PlayTimed(nLevel, rLists, rLine.Waits);
  };
  ShotTrial::Result line = play({rLine.Aims}).front();
  if (!line.Won || line.Shots.back().Stars != stars) return refused("its aims play otherwise than its script");
  if (rReport.HaveWin && stars < rReport.Best.Shots.back().Stars) {
    return refused("fewer stars than the search's line (" + std::to_string(stars) + ")");
  }
  const Reaches reaches = ReachesOf({{rLine.Aims, ThreeStars(line)}}, play).front();
  int reachWon = kToleranceSteps, reachStars = kToleranceSteps;
  for (const auto& sides : reaches) {
    for (const Reach& side : sides) {
      reachWon = std::min(reachWon, side.Won);
      reachStars = std::min(reachStars, side.Starred);
    }
  }
  const double tolWon = reachWon * kToleranceStep, tolStars = reachStars * kToleranceStep;
  if (rReport.HaveWin &&
      (tolStars < rReport.ToleranceStars || (tolStars == rReport.ToleranceStars && tolWon <= rReport.ToleranceWon))) {
    return;
  }
  rReport.Best = std::move(line);
  rReport.HaveWin = true;
  rReport.ToleranceWon = tolWon;
  rReport.ToleranceStars = tolStars;
  rReport.GivenScript = rLine.Script;
}

std::string Angles(const std::vector<double>& rAngles) {
  std::string text;
  for (double a : rAngles) {
    if (!text.empty()) text += ' ';
    text += ShotTrial::AngleText(a);
  }
  return text;
}

// "tolerance ±1.25° won, ±0.5° with 3 stars": at most the widest window tried.
std::string ToleranceText(const Report& rReport) {
  auto degrees = [](double nWindow) {
    const std::string text = "\u00b1" + ShotTrial::AngleText(nWindow) + "\u00b0";
    return nWindow >= kToleranceSteps * kToleranceStep ? text + "+" : text;
  };
  return "tolerance " + degrees(rReport.ToleranceWon) + " won, " + degrees(rReport.ToleranceStars) + " with " +
         std::to_string(kAllStars) + " stars";
}

constexpr const char* kUsage =
    "usage: levelsolve [--step DEG] [--range DEG] [--beam N] [--samples N] [--write DIR] [--constant DEG]\n"
    "                  [--json] [--sequential] [--watch-stdin]\n"
    "                  LEVEL... | --file PATH [LEVEL] | --line SCRIPT LEVEL\n";
constexpr long long kMaxLevelNumber = 1000;

// A level number or a range "6-10".
bool ParseLevels(const std::string& rText, std::vector<int>& rOut) {
  const size_t dash = rText.find('-', 1);
  long long first = 0, last = 0;
  if (!engine::NumberText::ToInt(rText.substr(0, dash), 1, kMaxLevelNumber, first)) return false;
  last = first;
  if (dash != std::string::npos && !engine::NumberText::ToInt(rText.substr(dash + 1), first, kMaxLevelNumber, last)) {
    return false;
  }
  for (long long n = first; n <= last; ++n) rOut.push_back(static_cast<int>(n));
  return true;
}

// The fault of the command line, or empty.
std::string ParseOptions(int argc, char** argv, Options& rOptions) {
  using engine::NumberText;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    double number = 0;
    long long whole = 0;
    if (arg == "--step" || arg == "--range" || arg == "--constant") {
      if (!hasValue) return arg + " needs degrees";
      const double least = arg == "--step" ? 0.01 : 0;
      if (!NumberText::ToNumber(argv[++i], least, 90, number)) {
        return "bad degrees for " + arg + " " + NumberText::Quoted(argv[i]) + " (" + (arg == "--step" ? "0.01" : "0") +
               " to 90)";
      }
      (arg == "--step" ? rOptions.Step : arg == "--range" ? rOptions.Range : rOptions.Constant) = number;
    } else if (arg == "--beam" || arg == "--samples") {
      if (!hasValue) return arg + " needs a number";
      const long long least = arg == "--beam" ? 1 : 0;
      if (!NumberText::ToInt(argv[++i], least, 100000, whole)) {
        return "bad number for " + arg + " " + NumberText::Quoted(argv[i]) + " (" + std::to_string(least) +
               " to 100000)";
      }
      (arg == "--beam" ? rOptions.Beam : rOptions.Samples) = static_cast<int>(whole);
    } else if (arg == "--write") {
      if (!hasValue || !*argv[i + 1]) return arg + " needs a folder";
      rOptions.WriteFolder = argv[++i];
    } else if (arg == "--file") {
      if (!hasValue || !*argv[i + 1]) return arg + " needs a level file";
      rOptions.File = argv[++i];
    } else if (arg == "--line") {
      if (!hasValue || !*argv[i + 1]) return arg + " needs a winning script";
      rOptions.Line = argv[++i];
    } else if (arg == "--json") {
      rOptions.Json = true;
    } else if (arg == "--sequential") {
      rOptions.Sequential = true;
    } else if (arg == "--watch-stdin") {
      rOptions.WatchStdin = true;
    } else if (arg.rfind("-", 0) == 0) {
      return "unknown option " + NumberText::Quoted(arg);
    } else if (!ParseLevels(arg, rOptions.Levels)) {
      return "bad level " + NumberText::Quoted(arg) + " (a number or a range \"6-10\", 1 to " +
             std::to_string(kMaxLevelNumber) + ")";
    }
  }
  // A file plays as the level number given (the first), or as level 1.
  if (!rOptions.File.empty()) rOptions.Levels = {rOptions.Levels.empty() ? 1 : rOptions.Levels.front()};
  if (!rOptions.Line.empty() && rOptions.Levels.size() > 1) return "--line judges one level's line";
  return rOptions.Levels.empty() ? "no level given" : "";
}

// Why the level does not load as the game would load it, or empty: a file
// judged in its place would give another board's verdict.
std::string LevelFault(int nLevel, const std::string& rFile) {
  try {
    const std::string path = LevelLoader::LevelPath(nLevel);
    std::optional<nlohmann::json> level;
    if (!rFile.empty()) {
      std::string why;
      const std::optional<std::string> text = LevelLoader::ReadFile(rFile, why);
      if (!text) return why;
      level = engine::Assets::ParseJson(*text, rFile);
    } else {
      level = engine::Assets::LoadJson(path);
      if (!level) return path + ": no level file";
    }
    LevelLoader::FromJson(*level, rFile.empty() ? path : rFile);
    return "";
  } catch (const std::exception& e) {
    return e.what();
  }
}

// The folder for --write, checked before minutes of search are spent.
std::string WriteFolderFault(const std::string& rFolder) {
  std::error_code error;
  if (!std::filesystem::is_directory(rFolder, error)) return "--write needs a folder that exists: " + rFolder;
  if (access(rFolder.c_str(), W_OK) != 0) return "cannot write in " + rFolder + ": " + std::strerror(errno);
  return "";
}

// The level's target and stars, as the file gives them.
nlohmann::json LevelJson(int nLevel) {
  if (!ShotTrial::LevelFile.empty()) {
    std::ifstream in(ShotTrial::LevelFile);
    nlohmann::json level = nlohmann::json::parse(in, nullptr, false);
    return level.is_discarded() ? nlohmann::json::object() : level;
  }
  return engine::Assets::LoadJson("Level/Level" + std::to_string(nLevel)).value_or(nlohmann::json::object());
}

void PrintVerdict(int nLevel, const Options& rOptions, const Report& rReport) {
  const nlohmann::json level = LevelJson(nLevel);
  int stars = 0;
  for (const auto& piece : level.value("pieces", nlohmann::json::array()))
    stars += piece.is_object() && piece.contains("kind") && piece["kind"] == "star";
  const nlohmann::json target = level.value("Target", nlohmann::json::object());
  nlohmann::json verdict = {{"level", nLevel}, {"won", rReport.HaveWin}};
  nlohmann::json aims = nlohmann::json::array();
  if (rReport.HaveWin) {
    for (const auto& shot : rReport.Best.Shots) aims.push_back(std::round(shot.Angle * 100) / 100);
  }
  verdict["aims"] = aims;
  // The winning line as the game plays it, for hints: each aim's direction
  // exactly as the game took it, the frames since the previous aim, and the
  // seed of the game's generator it was played on.
  nlohmann::json line = nlohmann::json::array();
  if (rReport.HaveWin) {
    for (const auto& shot : rReport.Best.Shots) {
      line.push_back({{"aim", shot.Angle},
                      {"direction", {shot.Direction[0], shot.Direction[1], shot.Direction[2]}},
                      {"wait", shot.WaitFrames}});
    }
  }
  verdict["line"] = line;
  verdict["seed"] = 1;
  verdict["stars"] = rReport.HaveWin ? rReport.Best.Shots.back().Stars : 0;
  verdict["starPieces"] = stars;
  verdict["samples"] = rOptions.Samples;
  if (rReport.HaveWin) verdict["tolerance"] = {{"won", rReport.ToleranceWon}, {"threeStars", rReport.ToleranceStars}};
  verdict["sampleWon"] = rReport.SampleWon;
  nlohmann::json stuck = nlohmann::json::array();
  for (const auto& ball : rReport.StuckBalls) {
    stuck.push_back(
        {{"position", {std::round(ball.X * 100) / 100, std::round(ball.Y * 100) / 100}}, {"resting", ball.Resting}});
  }
  verdict["stuck"] = stuck;
  verdict["stuckAims"] = rReport.StuckAt;
  verdict["target"] = target.value("position", nlohmann::json::array({0, 0}));
  verdict["targetReached"] =
      rReport.LeastTargetLeft < target.value("TargetNumber", 0) || target.value("TargetNumber", 0) == 0;
  std::printf("%s\n", nlohmann::json{{"verdict", verdict}}.dump().c_str());
  std::fflush(stdout);
}

// Ties this run to the program that started it: the kernel ends it when
// that program's thread dies, and a thread ends it, with its process group
// (its forked trials), when the pipe the program holds on its standard input
// closes, which also covers a parent gone before the tie was made.
void WatchParent() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  std::thread([] {
    char byte = 0;
    while (true) {
      const ssize_t got = read(STDIN_FILENO, &byte, 1);
      if (got == 0 || (got < 0 && errno != EINTR)) break;
    }
    // The group only when it is ours alone (the editor makes it so).
    if (getpgrp() == getpid()) kill(0, SIGKILL);
    _exit(3);
  }).detach();
#endif
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("levelsolve: searches the aims that win a level and writes a winning script\n%s", kUsage);
    return 0;
  }
  if (const std::string fault = ParseOptions(argc, argv, options); !fault.empty()) {
    std::fprintf(stderr, "levelsolve: %s; see levelsolve --help\n", fault.c_str());
    return 2;
  }
  auto refuse = [](const std::string& rFault) {
    std::fprintf(stderr, "levelsolve: %s\n", rFault.c_str());
    return 2;
  };
  if (!options.WriteFolder.empty()) {
    if (const std::string fault = WriteFolderFault(options.WriteFolder); !fault.empty()) return refuse(fault);
  }
  engine::Log::SetStderrEnabled(false);
  if (options.WatchStdin) WatchParent();
  if (!options.File.empty()) {
    if (const std::string fault = LevelFault(options.Levels.front(), options.File); !fault.empty())
      return refuse(fault);
  }
  GivenLine given;
  if (!options.Line.empty()) {
    if (const std::string fault = ReadGivenLine(options.Line, options.Levels.front(), given); !fault.empty())
      return refuse(fault);
  }
  ShotTrial::LevelFile = options.File;
  ShotTrial::Sequential = ShotTrial::Sequential || options.Sequential;
  gProgress.Enabled = options.Json;
  ShotTrial::OnTrialDone = [] { gProgress.Played(); };
  // Every sequence starts from a fresh store; in memory they cost far less
  // than on disk, where each durable write waits for the platter.
  if (!std::getenv("TMPDIR") && std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
  // Levels side by side, each in a process of its own; their lines come in order.
  if (const std::optional<int> status = ShotTrial::LevelsApart(options.Levels)) return *status;
  bool allWon = true;
  bool writeFailed = false;
  for (int level : options.Levels) {
    const auto started = std::chrono::steady_clock::now();
    const std::string fault = options.File.empty() ? LevelFault(level, "") : "";
    const int budget = fault.empty() ? ShotTrial::BallBudget(level) : 0;
    if (budget <= 0) {
      std::printf("Level %d: does not load: %s\n", level, fault.c_str());
      std::fflush(stdout);
      allWon = false;
      continue;
    }
    Report report;
    const double grid = static_cast<double>(Grid(options).size());
    gProgress.Total =
        grid * (1 + options.Beam * (budget - 1)) + options.Samples + kOtherSeeds + kSteadyTrialsPerBall * budget;
    gProgress.Done = 0;
    // One start of the level serves the whole search and the samples.
    // The random and constant sequences play along with the search's first
    // shots, and count after it.
    ShotTrial::WithLevel(level, [&](const ShotTrial::Batch& rPlay) {
      std::vector<std::vector<double>> along = Samples(level, budget, options);
      const size_t samples = along.size();
      const std::vector<std::vector<double>> constant = ConstantAims(budget, options);
      along.insert(along.end(), constant.begin(), constant.end());
      const std::vector<ShotTrial::Result> results = Search(budget, options, report, rPlay, along);
      assert(results.size() == along.size() && "the search plays every sequence along");
      along.resize(samples);
      Sample(along, results.data(), report);
      if (options.Constant >= 0) Constant(constant, results.data() + samples, report);
      SteadyBest(report, options, rPlay);
    });
    if (!options.Line.empty()) JudgeGivenLine(level, given, report);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::string verdict = "not won";
    if (report.HaveWin) {
      std::vector<double> aims;
      for (const auto& shot : report.Best.Shots) aims.push_back(shot.Angle);
      char comment[200];
      std::snprintf(comment, sizeof comment, "Level %d won by levelsolve: %d of %d random aim sequences win.", level,
                    report.SampleWon, options.Samples);
      const std::string script =
          report.GivenScript.empty() ? ShotTrial::Script(level, report.Best, comment) : report.GivenScript;
      std::string why;
      if (!ShotTrial::ScriptWins(script, why)) {
        verdict = "won in search but its script does not replay (" + why + ")";
        report.HaveWin = false;
      } else {
        // The scripts play seed 1; a player's copies scatter otherwise. Aims
        // that win on few other seeds are luck rather than a solution.
        int seedsWon = 0;
        if (report.GivenScript.empty()) {
          for (const ShotTrial::Result& other : ShotTrial::PlayOnSeeds(level, aims, 2, kOtherSeeds))
            seedsWon += other.Won;
        } else {
          std::vector<uint64_t> waits;
          for (const auto& shot : report.Best.Shots) waits.push_back(shot.WaitFrames);
          for (uint64_t seed = 2; seed < 2 + kOtherSeeds; ++seed)
            seedsWon += ShotTrial::PlayTimed(level, {aims}, waits, seed).front().Won;
        }
        verdict = "won by aims " + Angles(aims) + " with " + std::to_string(report.Best.Shots.back().Stars) +
                  " stars (also on " + std::to_string(seedsWon) + " of " + std::to_string(kOtherSeeds) +
                  " other seeds)";
        if (!options.WriteFolder.empty()) {
          const std::string file = options.WriteFolder + "/Level" + std::to_string(level) + ".win";
          std::ofstream out(file);
          out << script;
          out.close();
          if (!out) {
            std::fprintf(stderr, "levelsolve: cannot write %s\n", file.c_str());
            writeFailed = true;
          }
        }
      }
    }
    allWon = allWon && report.HaveWin;
    if (options.Json) {
      PrintVerdict(level, options, report);
      continue;
    }
    std::printf("Level %d: %s; search %d/%d complete sequences won; random %d/%d won (%.1f%%)", level, verdict.c_str(),
                report.Won, report.Complete, report.SampleWon, options.Samples,
                options.Samples ? 100.0 * report.SampleWon / options.Samples : 0.0);
    if (report.HaveWin) std::printf("; %s", ToleranceText(report).c_str());
    std::printf("; stuck %d", report.Stuck + report.SampleStuck);
    if (!report.StuckAt.empty()) std::printf(" (first at aims %s)", Angles(report.StuckAt).c_str());
    if (options.Constant >= 0) {
      std::printf("; constant aims %zu/%d won%s%s", report.ConstantWins.size(), report.ConstantTried,
                  report.ConstantWins.empty() ? "" : " at ", Angles(report.ConstantWins).c_str());
    }
    std::printf("; %.1f s\n", seconds);
    std::fflush(stdout);
  }
  return allWon && !writeFailed ? 0 : 1;
}
