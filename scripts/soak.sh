#!/usr/bin/env bash
# The soak: thousands of shots of the whole game in one process at the ball
# cap, with restarts, in the optimised build. Prints resident memory and frame
# cost after the warm-up and at the end, and how often the live-ball count
# differed from the balls in play (it must be 0).
# Usage: scripts/soak.sh [SHOTS]   (default 2000; about a minute per thousand)
set -euo pipefail
cd "$(dirname "$0")/.."
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
cmake --preset bench >/dev/null
cmake --build --preset bench -j "${JOBS:-4}" --target soak_bench
DROPGAME_SOAK_SHOTS="${1:-2000}" build/bench/bench/soak_bench --benchmark_counters_tabular=true
