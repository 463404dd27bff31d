#!/usr/bin/env bash
# Installs what is missing, builds the debug preset and runs every test,
# then the web build's (scripts/test-web.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
cmake --preset debug >/dev/null
cmake --build --preset debug
ctest --preset debug -j "$(nproc)"
# The web build's tests (headless Chromium as a phone); about 20 minutes on
# two cores from a fresh clone, most of it building the web libraries once.
# DROPGAME_SKIP_WEB=1 leaves them out.
if [[ "${DROPGAME_SKIP_WEB:-0}" != 1 ]]; then
  DROPGAME_NATIVE="$PWD/build/debug/app/dropgame" scripts/test-web.sh
fi
