// levelsolve: searches the aims that win a level and writes a winning script.
//
//   levelsolve [options] LEVEL...       LEVEL is a number or a range "6-10"
//     --step DEG     spacing of the aims tried (default 2)
//     --range DEG    aims from -DEG to +DEG, 0 straight down (default 80)
//     --beam N       shot sequences kept at each depth of the search (default 3)
//     --samples N    random aim sequences played for the win ratio (default 200)
//     --write DIR    write DIR/LevelN.win for each level won (checked by replay)
//
// The search plays the first shot at every aim, keeps the few best boards
// (fewest balls the target still wants, then most stars, then the aim
// nearest straight down), plays every aim as
// the next shot from each of them, and so on to the last ball. The win ratio
// plays sequences of random aims from the same grid: the share that wins is
// the level's difficulty for a player who shoots anywhere. Everything is
// deterministic: each sequence plays from a fresh start (forked from one
// start, one process per core at a time), a fixed sampling seed.
// Prints one line per level; exit status 1 when a level was not won. The
// levels come from the game's assets; point $DROPGAME_ASSETS at a copy to
// try drafts without touching the shipped boards.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tools/levelsolve/ShotTrial.h"

namespace {

constexpr int kOtherSeeds = 8;

struct Options {
  double Step = 2;
  double Range = 80;
  int Beam = 3;
  int Samples = 200;
  std::string WriteFolder;
  std::vector<int> Levels;
};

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
  ShotTrial::Result Best;  // the winner with the most stars, then the plainest aims
  std::vector<double> StuckAt;  // a sequence whose last shot did not end
  int SampleWon = 0;
  int SampleStuck = 0;
};

std::vector<double> Grid(const Options& rOptions) {
  std::vector<double> grid;
  for (double a = -rOptions.Range; a <= rOptions.Range + 1e-9; a += rOptions.Step) grid.push_back(a);
  return grid;
}

void Consider(Report& rReport, const ShotTrial::Result& rResult, const std::vector<double>& rAngles) {
  if (rResult.Stuck) {
    ++rReport.Stuck;
    if (rReport.StuckAt.empty()) rReport.StuckAt = rAngles;
    return;
  }
  if (!rResult.Over) return;
  ++rReport.Complete;
  if (!rResult.Won) return;
  ++rReport.Won;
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

void Search(int nBudget, const Options& rOptions, Report& rReport, const ShotTrial::Batch& rPlay) {
  const std::vector<double> grid = Grid(rOptions);
  std::vector<Node> beam{Node{}};
  for (int depth = 0; depth < nBudget && !beam.empty(); ++depth) {
    std::vector<std::vector<double>> tries;
    for (const Node& node : beam) {
      for (double angle : grid) {
        tries.push_back(node.Angles);
        tries.back().push_back(angle);
      }
    }
    const std::vector<ShotTrial::Result> results = rPlay(tries);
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
}

void Sample(int nLevel, int nBudget, const Options& rOptions, Report& rReport, const ShotTrial::Batch& rPlay) {
  const std::vector<double> grid = Grid(rOptions);
  std::mt19937 random(static_cast<unsigned>(nLevel) * 7919u + 17u);
  std::uniform_int_distribution<size_t> pick(0, grid.size() - 1);
  std::vector<std::vector<double>> samples(static_cast<size_t>(rOptions.Samples));
  for (std::vector<double>& angles : samples) {
    for (int b = 0; b < nBudget; ++b) angles.push_back(grid[pick(random)]);
  }
  const std::vector<ShotTrial::Result> results = rPlay(samples);
  for (size_t i = 0; i < samples.size(); ++i) {
    const std::vector<double>& angles = samples[i];
    const ShotTrial::Result& result = results[i];
    if (result.Stuck) {
      ++rReport.SampleStuck;
      if (rReport.StuckAt.empty()) rReport.StuckAt = angles;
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

std::string Angles(const std::vector<double>& rAngles) {
  std::string text;
  for (double a : rAngles) {
    if (!text.empty()) text += ' ';
    text += ShotTrial::AngleText(a);
  }
  return text;
}

bool ParseLevels(const std::string& rText, std::vector<int>& rOut) {
  char* end = nullptr;
  long first = std::strtol(rText.c_str(), &end, 10);
  long last = first;
  if (*end == '-') last = std::strtol(end + 1, &end, 10);
  if (*end != '\0' || first < 1 || last < first) return false;
  for (long n = first; n <= last; ++n) rOut.push_back(static_cast<int>(n));
  return true;
}

bool ParseOptions(int argc, char** argv, Options& rOptions) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (arg == "--step" && (v = value())) {
      rOptions.Step = std::atof(v);
    } else if (arg == "--range" && (v = value())) {
      rOptions.Range = std::atof(v);
    } else if (arg == "--beam" && (v = value())) {
      rOptions.Beam = std::atoi(v);
    } else if (arg == "--samples" && (v = value())) {
      rOptions.Samples = std::atoi(v);
    } else if (arg == "--write" && (v = value())) {
      rOptions.WriteFolder = v;
    } else if (!ParseLevels(arg, rOptions.Levels)) {
      return false;
    }
  }
  return !rOptions.Levels.empty() && rOptions.Step > 0 && rOptions.Range >= 0 && rOptions.Beam > 0 &&
         rOptions.Samples >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: levelsolve [--step DEG] [--range DEG] [--beam N] [--samples N] [--write DIR] LEVEL...\n");
    return 2;
  }
  engine::Log::SetStderrEnabled(false);
  // Every sequence starts from a fresh store; in memory they cost far less
  // than on disk, where each durable write waits for the platter.
  if (!std::getenv("TMPDIR") && std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
  bool allWon = true;
  for (int level : options.Levels) {
    const auto started = std::chrono::steady_clock::now();
    const int budget = ShotTrial::BallBudget(level);
    if (budget <= 0) {
      std::printf("Level %d: no level file\n", level);
      allWon = false;
      continue;
    }
    Report report;
    // One start of the level serves the whole search and the samples.
    ShotTrial::WithLevel(level, [&](const ShotTrial::Batch& rPlay) {
      Search(budget, options, report, rPlay);
      Sample(level, budget, options, report, rPlay);
    });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::string verdict = "not won";
    if (report.HaveWin) {
      std::vector<double> aims;
      for (const auto& shot : report.Best.Shots) aims.push_back(shot.Angle);
      char comment[200];
      std::snprintf(comment, sizeof comment, "Level %d won by levelsolve: %d of %d random aim sequences win.", level,
                    report.SampleWon, options.Samples);
      const std::string script = ShotTrial::Script(level, report.Best, comment);
      std::string why;
      if (!ShotTrial::ScriptWins(script, why)) {
        verdict = "won in search but its script does not replay (" + why + ")";
        report.HaveWin = false;
      } else {
        // The scripts play seed 1; a player's copies scatter otherwise. Aims
        // that win on few other seeds are luck rather than a solution.
        int seedsWon = 0;
        for (const ShotTrial::Result& other : ShotTrial::PlayOnSeeds(level, aims, 2, kOtherSeeds)) seedsWon += other.Won;
        verdict = "won by aims " + Angles(aims) + " with " + std::to_string(report.Best.Shots.back().Stars) +
                  " stars (also on " + std::to_string(seedsWon) + " of " + std::to_string(kOtherSeeds) + " other seeds)";
        if (!options.WriteFolder.empty()) {
          std::ofstream(options.WriteFolder + "/Level" + std::to_string(level) + ".win") << script;
        }
      }
    }
    allWon = allWon && report.HaveWin;
    std::printf("Level %d: %s; search %d/%d complete sequences won; random %d/%d won (%.1f%%); stuck %d",
                level, verdict.c_str(), report.Won, report.Complete, report.SampleWon, options.Samples,
                options.Samples ? 100.0 * report.SampleWon / options.Samples : 0.0, report.Stuck + report.SampleStuck);
    if (!report.StuckAt.empty()) std::printf(" (first at aims %s)", Angles(report.StuckAt).c_str());
    std::printf("; %.1f s\n", seconds);
    std::fflush(stdout);
  }
  return allWon ? 0 : 1;
}
