#!/usr/bin/env bash
# Makes the daily boards' pool, assets/Daily/Pool.json: the generator's board
# for seed after seed, each kept only when levelsolve wins it with three
# stars, its share of random aim sequences that win lies in the band a daily
# board wants (mid-curve: between MIN and MAX percent), and the code made of
# it with the solver's winning line replays to three stars the way the game
# replays a proof (sharecode --open), which a sound solver win always does.
# Boards already in the pool are checked the same way and kept; the run goes
# on from the seed after the last. Prints one line per seed tried.
# Usage: scripts/daily-pool.sh [COUNT] [MIN] [MAX]   (default 365 10 50)
# Then check the whole year: build/debug/tools/sharecode --check-daily DATE 365
set -euo pipefail
cd "$(dirname "$0")/.."
count="${1:-365}" min="${2:-10}" max="${3:-50}"
bin="${BIN:-build/debug/tools}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pool=assets/Daily/Pool.json
entries=()
tried=0
seed=1

# Written as it goes, so that a stopped run leaves the boards made so far.
write_pool() {
  {
    echo "{"
    echo "  \"generator\": \"DailyBoard::Generate\", \"tried\": $tried, \"band\": [$min, $max],"
    echo "  \"boards\": ["
    for i in "${!entries[@]}"; do
      if ((i + 1 < ${#entries[@]})); then echo "${entries[$i]},"; else echo "${entries[$i]}"; fi
    done
    echo "  ]"
    echo "}"
  } >"$pool.new"
  mv "$pool.new" "$pool"
}

three_stars() { "$bin/sharecode" --open "$1" 2>/dev/null | tail -n 1 | grep -q "★★★"; }

if [[ -f $pool ]]; then
  tried=$(sed -nE 's/.*"tried": ([0-9]+).*/\1/p' "$pool")
  while IFS= read -r line; do
    code=$(sed -nE 's/.*"code": "([^"]*)".*/\1/p' <<<"$line")
    entry_seed=$(sed -nE 's/.*"seed": ([0-9]+).*/\1/p' <<<"$line")
    seed=$((entry_seed + 1))
    if three_stars "$code"; then entries+=("    ${line%,}"); else echo "seed $entry_seed: dropped (its proof replays short of three stars)"; fi
  done < <(grep '"code"' "$pool")
  echo "daily-pool: ${#entries[@]} boards kept from $pool, going on from seed $seed"
fi

while ((${#entries[@]} < count)); do
  "$bin/sharecode" --generate "$seed" >"$work/board.json"
  rm -f "$work/Level1.win"
  verdict=$("$bin/levelsolve" --samples 200 --file "$work/board.json" --write "$work" || true)
  share=$(sed -nE 's/.*random [0-9]+\/[0-9]+ won \(([0-9.]+)%\).*/\1/p' <<<"$verdict")
  tried=$((tried + 1))
  code=""
  # The win's own stars: the tolerance clause after it says "with 3 stars" too.
  if [[ $verdict == *"won by aims "*" with 3 stars (also "* && -f $work/Level1.win && -n $share ]] &&
    awk -v s="$share" -v lo="$min" -v hi="$max" 'BEGIN { exit !(s >= lo && s <= hi) }'; then
    code=$("$bin/sharecode" "$work/board.json" "$work/Level1.win")
    three_stars "$code" || { echo "seed $seed: skipped (its proof replays short of three stars)"; code=""; }
  else
    echo "seed $seed: skipped (${share:-?}% random wins; ${verdict#*with })"
  fi
  if [[ -n $code ]]; then
    entries+=("    {\"seed\": $seed, \"random\": $share, \"code\": \"$code\"}")
    echo "seed $seed: kept ($share% random wins), ${#entries[@]}/$count"
    if ((${#entries[@]} % 10 == 0)); then write_pool; fi
  fi
  seed=$((seed + 1))
done
write_pool
echo "daily-pool: $count boards of $tried tried in $pool"
