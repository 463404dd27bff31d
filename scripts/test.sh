#!/usr/bin/env bash
# Installs what is missing, builds the debug preset (or the one named: asan
# runs the suite under ASan and UBSan) and runs every test: the native suite,
# then, for the debug preset, the web build's (scripts/test-web.sh). The web
# build starts at once beside the native one, as it takes longest.
# Usage: scripts/test.sh [PRESET]      DROPGAME_SKIP_WEB=1 leaves the web out
# With DROPGAME_STAGE_TIMES naming a file (.ci/run does), each step appends a
# line "NAME SECONDS EXIT START" to it (START in seconds since 1970), its name
# after DROPGAME_STAGE_PREFIX.
set -euo pipefail
cd "$(dirname "$0")/.."
times="${DROPGAME_STAGE_TIMES:-/dev/null}" prefix="${DROPGAME_STAGE_PREFIX:-}"
step() {  # NAME COMMAND...: runs COMMAND and notes its time
  local name=$1 start status=0
  shift
  start=$(date +%s)
  "$@" || status=$?
  printf '%s %s %s %s\n' "$prefix$name" "$(($(date +%s) - start))" "$status" "$start" >>"$times"
  return "$status"
}
preset="${1:-debug}"
web=0
[[ "$preset" == debug && "${DROPGAME_SKIP_WEB:-0}" != 1 ]] && web=1
if [[ "$preset" == asan ]]; then scripts/setup.sh clang-14 libclang-rt-14-dev; else scripts/setup.sh; fi
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
if [[ $web -eq 1 ]]; then
  mkdir -p build
  # In a process group of its own, so that a failed native step can stop
  # it whole (its compilers with it).
  setsid bash -c 'start=$(date +%s) status=0; scripts/web.sh --build || status=$?
    printf "%sweb-build %s %s %s\n" "$2" "$(($(date +%s) - start))" "$status" "$start" >>"$1"; exit "$status"' \
    - "$times" "$prefix" >build/web-build.log 2>&1 &
  web_pid=$!
  trap 'kill -- -"$web_pid" 2>/dev/null || true' EXIT
fi
cmake --preset "$preset" >/dev/null
step "$preset-build" cmake --build --preset "$preset"
step "$preset-suite" ctest --preset "$preset" -j "$(nproc)"
if [[ $web -eq 1 ]]; then
  wait "$web_pid" || { echo "test: the web build failed (build/web-build.log):" >&2; tail -30 build/web-build.log >&2; exit 1; }
  trap - EXIT
  DROPGAME_NATIVE="$PWD/build/$preset/app/dropgame" DROPGAME_WEB_BUILT=1 step browser-tests scripts/test-web.sh
fi
