#pragma once
// The daily board: the same board for every player on a given date, with no
// server. Boards come from a pool made ahead of time (`Generate` for seed
// after seed, kept only when the solver wins them with three stars at a
// playable difficulty) and shipped in the assets as share codes carrying
// the solver's winning line as their proof. The date picks one: its day
// number modulo the pool, so consecutive days differ until the pool comes
// round.
//
// Proving a board takes thousands of played trials: the solver's search and
// its random aims, which the browser plays one after another. Done on the
// player's phone for each day it would stall the daily's first open by
// seconds to tens of seconds; done once, ahead of time, it costs nothing.
//
// Dates are day numbers (engine::Date); the device tells today's
// (IDevice::Today), so tests fix it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/share/ShareCode.h"

class DailyBoard {
 public:
  // The pool's asset: {"boards": [{"seed": N, "code": "..."}, ...]}.
  static constexpr const char* kPoolAsset = "Daily/Pool";

  // A board of pins, slopes, stars and now and then a multiplier, from
  // nSeed alone: integer arithmetic and numbers on the 1/100 grid, so both
  // builds make the same board and its code is short.
  static nlohmann::json Generate(uint32_t nSeed);

  // The pool's codes, in order; empty when the asset is missing or damaged.
  static const std::vector<std::string>& Pool();
  // The code of the day's board (empty with no pool), and the board.
  static std::string CodeOfDay(int nDay);
  static std::optional<ShareCode::Board> BoardOfDay(int nDay);
  // The board's name: "★ 2027-01-04" in every language (a code keeps one
  // name, and the panel's title has room for one short line).
  static std::string NameOfDay(int nDay);
};
