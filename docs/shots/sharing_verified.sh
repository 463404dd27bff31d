#!/usr/bin/env bash
# The sharing page's screenshots of a shared board with its verdict under
# its title (level 17's code with its proof), in English and Japanese, and of
# the daily board on 2027-01-04, and of the same board opened again once the
# solver has measured its share of random aims that win (the game is left
# to measure it first, on a store of its own). From the repository root:
#   docs/shots/sharing_verified.sh [BUILD]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
game="${1:-build/release}/app/dropgame"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
code=$(cat tests/fuzz/corpus/share/Level17.code)
for lang in en ja; do
  "$game" --screen 1080 1920 --lang "$lang" --play "$code" --screenshot "docs/sharing_verified_$lang.png" --after 2.2
  out=$(mktemp -d)
  DROPGAME_DATE=2027-01-04 "$game" --headless --screen 1080 1920 --lang "$lang" --script docs/shots/daily.script --out "$out"
  mv "$out/daily.png" "docs/daily_$lang.png"
  mv "$out/daily_home.png" "docs/daily_home_$lang.png"
  rm -rf "$out"
  store="$(mktemp -u).db"
  timeout 600 "$game" --screen 1080 1920 --lang "$lang" --store "$store" --play "$code" >/dev/null 2>&1 &
  measuring=$!
  until sqlite3 "$store" "select value from Store where key = 'shared_boards'" 2>/dev/null | grep -q winShare; do
    kill -0 "$measuring" 2>/dev/null || { echo "the solver gave no share of random wins" >&2; exit 1; }
    sleep 2
  done
  kill "$measuring"
  wait "$measuring" || true
  "$game" --screen 1080 1920 --lang "$lang" --store "$store" --play "$code" --screenshot "docs/sharing_winshare_$lang.png" --after 2.2
  out=$(mktemp -d)
  "$game" --headless --screen 1080 1920 --lang "$lang" --store "$store" --script docs/shots/sharing_winshare_list.script --out "$out"
  mv "$out/list.png" "docs/sharing_winshare_list_$lang.png"
  rm -rf "$out" "$store" "$store-wal" "$store-shm"
done
