#!/usr/bin/env bash
# Fuzzes the loaders with libFuzzer (clang 14, AddressSanitizer and UBSan):
# the level loader, the language table loader, the scripted-play parser, the
# key-value store opening arbitrary bytes as its file and the atlas (QOI)
# decoder. Each target runs
# SECONDS (default 60) from its seeds in tests/fuzz/corpus/<name>; what it
# finds new goes to build/fuzz/corpus/<name>, a crash to build/fuzz/crashes/.
# Prints executions and crashes per target; exit 1 when any crashed.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
scripts/setup.sh clang-14 libclang-rt-14-dev
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=0
summary="build/fuzz/summary.txt"
mkdir -p build/fuzz
: >"$summary"
for name in level language script store qoi; do
  corpus="build/fuzz/corpus/$name"
  crashes="build/fuzz/crashes"
  mkdir -p "$corpus" "$crashes"
  log="build/fuzz/$name.log"
  status=0
  "build/fuzz/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=4096 \
    -artifact_prefix="$crashes/$name-" "$corpus" "tests/fuzz/corpus/$name" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(ls "$crashes" | grep -c "^$name-" || true)
  printf '%-9s %12s executions  %s crashes  exit %s  log %s\n' "$name" "${runs:-?}" "$found" "$status" "$log" >>"$summary"
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then failed=1; fi
done
cat "$summary"
exit "$failed"
