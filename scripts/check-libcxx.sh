#!/usr/bin/env bash
# Checks the tree against the standard library of the web build (libc++ 13,
# as emscripten 3.1.6 ships it):
#  1. refuses the standard-library features that libc++ 13 lacks or that we
#     keep out of the code (the local clang's libc++ is newer and would let
#     some of them through, so they are looked for by name);
#  2. builds everything (engine, game, tools, app, tests) with clang and
#     libc++, warnings as errors, and runs the tests, with a GoogleTest built
#     the same way (the packaged one is built against libstdc++). Tasks take
#     the Coroutines TS path (DROPGAME_COROUTINE_TS), as they will on the
#     web, whose libc++ 13 has no <coroutine>.
# Benchmarks stay off: the packaged Google Benchmark is libstdc++ only.
# Not part of CI or scripts/test.sh: it needs clang and libc++ installed
#   apt-get install clang-14 libc++-14-dev libc++abi-14-dev
# Usage: scripts/check-libcxx.sh [--no-tests]   (the libcxx preset, in build/libcxx)
# A line that really needs a flagged name (say an integer to_chars) can carry
# the comment "web-ok".
set -euo pipefail
cd "$(dirname "$0")/.."

run_tests=1
if [[ "${1:-}" == "--no-tests" ]]; then run_tests=0; shift; fi
gtest_src=/usr/src/googletest

# --- 1. forbidden features -------------------------------------------------
failed=0
forbid() {  # pattern, reason
  local hits
  hits=$(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' "$1" engine game app tools tests bench \
    | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' | grep -v 'web-ok' || true)
  if [[ -n "$hits" ]]; then
    echo "check-libcxx: $2:"
    echo "$hits" | sed 's/^/  /'
    failed=1
  fi
}
forbid '<ranges>|std::ranges::|std::views::|ranges::views' "ranges views are missing from libc++ 13"
forbid '<format>|std::v?format(_to)?\b' "std::format is missing from libc++ 13"
forbid 'jthread|<stop_token>|stop_token|stop_source' "std::jthread and stop tokens are missing from libc++ 13"
forbid 'source_location' "<source_location> is missing from libc++ 13"
forbid '\bto_chars[[:space:]]*\(' "float to_chars is missing from libc++ 13 (an integer one may say web-ok)"
forbid 'bit_cast' "std::bit_cast came with libc++ 14 (memcpy into the value does the same)"
# Task.h picks the coroutine header and names (engine::coro) for the target.
coroutine=$(grep -rnE --include='*.h' --include='*.cpp' \
  '<(experimental/)?coroutine>|std::(experimental::)?(coroutine_handle|coroutine_traits|suspend_always|suspend_never|noop_coroutine)' \
  engine game app tools tests bench | grep -v '^engine/core/Task.h:' || true)
if [[ -n "$coroutine" ]]; then
  echo "check-libcxx: <coroutine> and its names are used only by engine/core/Task.h (engine::coro elsewhere):"
  echo "$coroutine" | sed 's/^/  /'
  failed=1
fi
if [[ $failed -ne 0 ]]; then exit 1; fi

# --- 2. clang + libc++ build -----------------------------------------------
if ! command -v clang++-14 >/dev/null; then
  echo "check-libcxx: clang++-14 not found (apt-get install clang-14 libc++-14-dev libc++abi-14-dev)" >&2
  exit 2
fi
tests=ON
if [[ $run_tests -eq 1 && ! -f "$gtest_src/CMakeLists.txt" ]]; then
  echo "check-libcxx: no GoogleTest sources at $gtest_src (apt-get install googletest); tests skipped"
  run_tests=0
fi
[[ $run_tests -eq 1 ]] || tests=OFF
cmake --preset libcxx -DDROPGAME_BUILD_TESTS="$tests" >/dev/null
cmake --build --preset libcxx
if [[ $run_tests -eq 1 ]]; then
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
  ctest --preset libcxx -j "$(nproc)"
fi
echo "check-libcxx: clean"
