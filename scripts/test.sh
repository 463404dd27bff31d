#!/usr/bin/env bash
# Installs what is missing, builds the debug preset (or the one named: asan
# runs the suite under ASan and UBSan) and runs every test: the native suite,
# then, for the debug preset, the web build's (scripts/test-web.sh). The web
# build starts at once beside the native one, as it takes longest.
# Usage: scripts/test.sh [PRESET]      DROPGAME_SKIP_WEB=1 leaves the web out
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
web=0
[[ "$preset" == debug && "${DROPGAME_SKIP_WEB:-0}" != 1 ]] && web=1
if [[ "$preset" == asan ]]; then scripts/setup.sh clang-14 libclang-rt-14-dev; else scripts/setup.sh; fi
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
if [[ $web -eq 1 ]]; then
  mkdir -p build
  # In a process group of its own, so that a failed native step can stop
  # it whole (its compilers with it).
  setsid scripts/web.sh --build >build/web-build.log 2>&1 &
  web_pid=$!
  trap 'kill -- -"$web_pid" 2>/dev/null || true' EXIT
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
if [[ $web -eq 1 ]]; then
  wait "$web_pid" || { echo "test: the web build failed (build/web-build.log):" >&2; tail -30 build/web-build.log >&2; exit 1; }
  trap - EXIT
  DROPGAME_NATIVE="$PWD/build/$preset/app/dropgame" scripts/test-web.sh
fi
