#!/usr/bin/env bash
# Installs what is missing, builds the debug preset (or the one named: asan
# runs the suite under ASan and UBSan) and runs every test, then the web
# build's (scripts/test-web.sh).
# Usage: scripts/test.sh [PRESET]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
scripts/setup.sh
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
# The web build's tests (headless Chromium as a phone); about 20 minutes on
# two cores from a fresh clone, most of it building the web libraries once.
# DROPGAME_SKIP_WEB=1 leaves them out.
if [[ "${DROPGAME_SKIP_WEB:-0}" != 1 ]]; then
  DROPGAME_NATIVE="$PWD/build/debug/app/dropgame" scripts/test-web.sh
fi
