// sharecode: makes and opens share codes outside the game.
//
//   sharecode FILE [SCRIPT]     the code of a level file, with the shots of
//                               a winning script as its proof
//   sharecode --open CODE       the board a code holds (its JSON), and
//                               whether its proof replays to a win
//   sharecode --table SCRIPTS   the code of each shipped level with the proof
//                               of SCRIPTS/LevelN.win, as a Markdown table
//   sharecode --generate SEED   the daily generator's board for SEED (JSON)
//   sharecode --daily DATE [DAYS]
//                               the daily board's code for DATE (YYYY-MM-DD)
//                               and the DAYS-1 dates after it, one "DATE CODE"
//                               line each
//   sharecode --check-daily DATE DAYS
//                               replays each of those days' proofs: one line
//                               a day, exit status 1 when any is not won with
//                               three stars
// Exit status 1 when a code cannot be made, opened or proven; 2 on a bad
// command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Date.h"
#include "engine/core/Log.h"
#include "game/scene/ShareProof.h"
#include "game/share/DailyBoard.h"
#include "game/share/ShareCode.h"

namespace {

constexpr const char* kUsage =
    "usage: sharecode FILE [SCRIPT]     the code of a level file, with a winning script's shots\n"
    "       sharecode --open CODE       the board a code holds, and whether its proof wins\n"
    "       sharecode --table SCRIPTS   the codes of the shipped levels with SCRIPTS/LevelN.win\n"
    "       sharecode --generate SEED   the daily generator's board for SEED\n"
    "       sharecode --daily DATE [DAYS]        the daily board's code from DATE (YYYY-MM-DD) on\n"
    "       sharecode --check-daily DATE DAYS    replays those days' proofs\n";

bool ReadText(const std::string& rPath, std::string& rText) {
  std::ifstream in(rPath);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  rText = text.str();
  return true;
}

std::string Stars(int nStars) {
  std::string text;
  for (int i = 0; i < 3; ++i) text += i < nStars ? "★" : "☆";
  return text;
}

int Table(const std::string& rScripts) {
  std::printf("| Level | Name | Board only | With proof | Shots | Proof replays |\n|---:|---|---:|---:|---:|---|\n");
  size_t longest = 0;
  bool allGood = true;
  for (int level = 1; level <= 40; ++level) {
    std::optional<nlohmann::json> board = engine::Assets::LoadJson("Level/Level" + std::to_string(level));
    std::string script;
    if (!board || !ReadText(rScripts + "/Level" + std::to_string(level) + ".win", script)) {
      std::fprintf(stderr, "sharecode: level %d has no file or no script\n", level);
      return 1;
    }
    board->erase("$schema");
    const auto proof = ShareCode::ProofFromScript(script);
    std::string why;
    const std::string bare = ShareCode::Encode(*board, {}, why);
    const std::string code = ShareCode::Encode(*board, proof, why);
    if (code.empty()) {
      std::fprintf(stderr, "sharecode: level %d: %s\n", level, why.c_str());
      return 1;
    }
    const ShareCode::Decoded decoded = ShareCode::Decode(code);
    const ShareVerdict verdict = ShareProof::Verify(decoded.Value);
    allGood = allGood && verdict.Proven && code.size() <= 1000;
    longest = std::max(longest, code.size());
    std::printf("| %d | %s | %zu | %zu | %zu | %s |\n", level, decoded.Value.Name().c_str(), bare.size(), code.size(),
                proof.size(), verdict.Proven ? Stars(verdict.Stars).c_str() : "not proven");
  }
  std::printf("\nLongest code: %zu characters.\n", longest);
  return allGood ? 0 : 1;
}

// The days from rDate on, or none for a bad date or count.
std::vector<int> Days(const char* pDate, const char* pCount) {
  const std::optional<int> first = engine::Date::FromText(pDate);
  const int count = pCount ? std::atoi(pCount) : 1;
  std::vector<int> days;
  if (!first || count < 1 || count > 100000) return days;
  for (int i = 0; i < count; ++i) days.push_back(*first + i);
  return days;
}

int Daily(const std::vector<int>& rDays, bool bCheck) {
  if (rDays.empty()) {
    std::fprintf(stderr, "sharecode: a date is YYYY-MM-DD, and a count of days 1 or more\n");
    return 2;
  }
  int failed = 0;
  for (const int day : rDays) {
    const std::optional<ShareCode::Board> board = DailyBoard::BoardOfDay(day);
    if (!board) {
      std::fprintf(stderr, "sharecode: no daily board for %s\n", engine::Date::Text(day).c_str());
      return 1;
    }
    if (!bCheck) {
      std::printf("%s %s\n", engine::Date::Text(day).c_str(), DailyBoard::CodeOfDay(day).c_str());
      continue;
    }
    const ShareVerdict verdict = ShareProof::Verify(*board);
    failed += !verdict.Proven || verdict.Stars < 3;
    std::printf("%s %s\n", engine::Date::Text(day).c_str(),
                verdict.Proven ? Stars(verdict.Stars).c_str() : "not proven");
  }
  if (bCheck) std::printf("%zu days, %d not won with three stars\n", rDays.size(), failed);
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderrEnabled(false);
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("sharecode: makes and opens share codes\n%s", kUsage);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--table") == 0) return Table(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--generate") == 0) {
    std::printf("%s\n",
                DailyBoard::Generate(static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10))).dump(2).c_str());
    return 0;
  }
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--daily") == 0)
    return Daily(Days(argv[2], argc == 4 ? argv[3] : nullptr), false);
  if (argc == 4 && std::strcmp(argv[1], "--check-daily") == 0) return Daily(Days(argv[2], argv[3]), true);
  if (argc == 3 && std::strcmp(argv[1], "--open") == 0) {
    const ShareCode::Decoded decoded = ShareCode::Decode(argv[2]);
    if (decoded.Why != ShareCode::Fault::None) {
      std::fprintf(stderr, "sharecode: refused: %s\n", decoded.Detail.c_str());
      return 1;
    }
    std::printf("%s\n", decoded.Value.Level.dump(2).c_str());
    const ShareVerdict verdict = ShareProof::Verify(decoded.Value);
    std::printf("%s\n", verdict.Proven ? ("Won by its maker: " + Stars(verdict.Stars)).c_str() : "Not proven");
    return verdict.Proven ? 0 : 1;
  }
  if ((argc == 2 || argc == 3) && argv[1][0] != '-') {
    std::string text, script;
    if (!ReadText(argv[1], text) || (argc == 3 && !ReadText(argv[2], script))) {
      std::fprintf(stderr, "sharecode: cannot read %s\n", argc == 3 && !text.empty() ? argv[2] : argv[1]);
      return 1;
    }
    nlohmann::json level = nlohmann::json::parse(text, nullptr, false);
    if (level.is_discarded()) {
      std::fprintf(stderr, "sharecode: %s is not JSON\n", argv[1]);
      return 1;
    }
    if (level.is_object()) level.erase("$schema");
    std::string why;
    const std::string code = ShareCode::Encode(level, ShareCode::ProofFromScript(script), why);
    if (code.empty()) {
      std::fprintf(stderr, "sharecode: no code: %s\n", why.c_str());
      return 1;
    }
    std::printf("%s\n", code.c_str());
    return 0;
  }
  std::fprintf(stderr, "sharecode: %s; see sharecode --help\n",
               argc < 2            ? "nothing to do"
               : argv[1][0] == '-' ? "unknown option or a missing argument"
                                   : "too many arguments");
  return 2;
}
