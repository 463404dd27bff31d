#!/usr/bin/env bash
# Crash durability at length: a store writer, then the game playing all
# forty levels in a row, each killed with SIGKILL at KILLS random moments
# (default 300; the suite makes a few dozen); forty random single-byte
# damages of the write-ahead log each writer's kill leaves; and every
# single-byte damage of a small store file. Prints the figures (kills,
# returned writes, writes lost, damaged files read back or set aside, logs
# that rolled back a returned write); exit 1 on any loss.
# Usage: scripts/crash-test.sh [KILLS]
set -uo pipefail
cd "$(dirname "$0")/.."
kills="${1:-300}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DROPGAME_KILLS="$kills" DROPGAME_CRASH_LEVELS=40
cmake --preset debug >/dev/null && cmake --build --preset debug --target engine_tests game_tests || exit 1
status=0
run() {
  local log
  log=$(mktemp)
  "$@" >"$log" 2>&1 || status=1
  grep -E '^\[ figures \]|^\[  FAILED  \]|Failure' "$log"
  rm -f "$log"
}
run build/debug/tests/engine_tests --gtest_filter='StoreCrashTest.*:*StoreDamageTest.*'
run build/debug/tests/game_tests --gtest_filter='GameCrashTest.*'
exit "$status"
