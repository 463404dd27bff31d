#!/usr/bin/env bash
# The whole suite (the forty winning scripts among it) built with g++ under
# AddressSanitizer with leak checks and UBSan; any report fails its test.
# Usage: scripts/asan.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan -j "$(nproc)"
