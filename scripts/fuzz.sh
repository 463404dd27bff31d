#!/usr/bin/env bash
# Fuzzes the loaders with libFuzzer (clang 14, AddressSanitizer and UBSan, in
# the asan preset's build): every target of tests/fuzz, among them the level
# loader, the language table loader, the scripted-play parser, scripted play
# itself run on arbitrary script text (its files kept in a scratch folder),
# the key-value store opening arbitrary bytes as its file, the editor on a
# level text and edit operations, and the atlas (QOI) decoder. Each target runs
# SECONDS (default 60) from its seeds in tests/fuzz/corpus/<name>; what it
# finds new goes to build/fuzz/corpus/<name>, a crash to build/fuzz/crashes/.
# Prints executions and crashes per target; exit 1 when any crashed.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
scripts/setup.sh clang-14 libclang-rt-14-dev
cmake --preset asan >/dev/null
cmake --build --preset fuzz
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p build/fuzz/crashes
crashes="build/fuzz/crashes"
fuzz_one() {  # NAME BINARY: runs one target, writes its line to build/fuzz/NAME.summary
  local name=$1 bin=$2 corpus="build/fuzz/corpus/$1" log="build/fuzz/$1.log" status=0 runs found
  mkdir -p "$corpus"
  "$bin" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=4096 \
    -artifact_prefix="$crashes/$name-" "$corpus" "tests/fuzz/corpus/$name" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  # Crashes, leaks, time-outs and memory blow-ups; a slow input is noted in the log, not counted.
  found=$(ls "$crashes" | grep -Ec "^$name-(crash|leak|timeout|oom)-" || true)
  printf '%-9s %12s executions  %s crashes  exit %s  log %s\n' "$name" "${runs:-?}" "$found" "$status" "$log" \
    >"build/fuzz/$name.summary"
  [[ $status -eq 0 && $found -eq 0 ]] || touch "build/fuzz/$name.failed"
}
# The targets run side by side, a core each while there are cores.
rm -f build/fuzz/*.summary build/fuzz/*.failed
running=0
for bin in build/asan/tests/fuzz/fuzz_*; do
  if ((running >= $(nproc))); then wait -n; running=$((running - 1)); fi
  fuzz_one "${bin##*/fuzz_}" "$bin" &
  running=$((running + 1))
done
wait
cat build/fuzz/*.summary | tee build/fuzz/summary.txt
! ls build/fuzz/*.failed >/dev/null 2>&1
