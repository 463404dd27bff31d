#!/usr/bin/env bash
# The forty levels' difficulty curve, as a level designer reads it: for each
# level the share of random aim sequences that win, the best line's tolerance
# (how far every shot may be off with the level still won, and still won with
# three stars; of the search's line and the level's shipped winning script),
# how many of 31 fixed aims win every ball, the stars of the
# best win found, and the piece kinds that appear there for the first time.
# Prints a Markdown table.
# Usage: scripts/level-curve.sh [SAMPLES] [FIRST] [LAST]   (default 1000 1 40)
set -euo pipefail
cd "$(dirname "$0")/.."
samples="${1:-1000}" first="${2:-1}" last="${3:-40}"
# The optimised build: the solver plays some two million frames a level.
cmake --preset release >/dev/null
cmake --build --preset release -j "${JOBS:-4}" --target levelsolve >/dev/null
solve=build/release/tools/levelsolve

# Every kind a level has, one word each; pins by behaviour and contact
# (pin:reset+speed-up). A shipped level holds one piece a line.
contact() { grep -q "\"contact\": *\"speed-up\"" <<<"$1" && echo "+speed-up" || true; }
kinds() {
  while IFS= read -r line; do
    case "$line" in
      *'"kind": "wall"'* | *'"kind": "drain"'*) ;;
      *'"kind": "pin"'*)
        behaviour=$(sed -nE 's/.*"behaviour": *"([a-z]*)".*/\1/p' <<<"$line")
        echo "pin:${behaviour:-plain}$(contact "$line")" ;;
      *'"kind": '*) sed -E 's/.*"kind": *"([a-z]*)".*/\1/' <<<"$line" ;;
    esac
  done <"assets/Level/Level$1.json" | sort -u
}

seen=" "
for n in $(seq 1 $((first - 1))); do seen="$seen$(kinds "$n" | tr '\n' ' ')"; done
echo "| level | name | random wins | won over | 3 stars over | constant aims won | stars | new |"
echo "|---|---|---|---|---|---|---|---|"
for n in $(seq "$first" "$last"); do
  name=$(sed -nE 's/^ *"name": *"(.*)",?$/\1/p' "assets/Level/Level$n.json")
  # The shipped winning script is the designers' line: judged beside the
  # search's, the tolerance is that of the more tolerant.
  script=tests/game/levels/scripts/Level$n.win
  line=()
  [ -f "$script" ] && line=(--line "$script")
  verdict=$("$solve" --samples "$samples" --constant 30 ${line[@]+"${line[@]}"} "$n" || true)
  share=$(sed -nE 's/.*random [0-9]+\/[0-9]+ won \(([0-9.]+%)\).*/\1/p' <<<"$verdict")
  won=$(sed -nE 's/.*tolerance ([^ ]*) won.*/\1/p' <<<"$verdict")
  starred=$(sed -nE 's/.*tolerance [^ ]* won, ([^ ]*) with.*/\1/p' <<<"$verdict")
  stars=$(sed -nE 's/.*with ([0-9]) stars? \(.*/\1/p' <<<"$verdict" | head -1)
  constant=$(sed -nE 's/.*constant aims ([0-9]+\/[0-9]+) won.*/\1/p' <<<"$verdict")
  new=""
  for k in $(kinds "$n"); do
    case "$seen" in *" $k "*) ;; *) seen="$seen$k " new="$new $k" ;; esac
  done
  echo "| $n | $name | $share | ${won:--} | ${starred:--} | $constant | ${stars:-0} |${new:- } |"
done
