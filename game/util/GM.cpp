/*
 * Adds the configured amount to the player's coins, summing in 64 bits so that the clamp sees the
 * true total.
 */
#include "game/util/GM.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/model/Model.h"

void GM::AddItem() {
  PlayerModel& player = Model::Instance().Player();
  const int64_t sum = static_cast<int64_t>(player.PlayerCoin()) + AddItemCount;
  player.SetPlayerCoin(
      static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}
