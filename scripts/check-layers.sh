#!/usr/bin/env bash
# Refuses an include against the direction of the layers (docs/ARCHITECTURE.md):
#   engine/core  <  engine/input, storage, assets, audio  <  engine/services
#     <  engine/scene  <  engine/physics, render  <  engine/ui
#     <  engine/loop (the frame loop)  <  engine/app
#     <  engine/sdl (the only SDL user), engine/web
#   game/core, game/audio  <  game/util  <  game/model  <  game/play
#     <  game/share  <  game/services  <  game/ui  <  game/scene  <  game/editor  <  game/script
#   <  app, tools, bench, tests (free)
# A file may include its own room and the rooms below it. Engine code never
# includes game code; only engine/sdl and the programs above the game
# include SDL or engine/sdl. The few calls upwards that the game's design
# makes are the doors below, each a header and the rooms that may use it;
# any other upward include fails.
# Usage: scripts/check-layers.sh [ROOT]   (the checkout by default; exit 1
# and the offending lines on a fault)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# Rank of a room; the engine's rooms rank below every game room, and a new
# engine room above the others until it is given its place here.
rank() {
  case "$1" in
    engine/core) echo 0 ;;
    engine/input | engine/storage | engine/assets | engine/audio) echo 1 ;;
    engine/services) echo 2 ;;
    engine/scene) echo 3 ;;
    engine/physics | engine/render) echo 4 ;;
    engine/ui) echo 5 ;;
    engine/loop) echo 6 ;;
    engine/app) echo 7 ;;
    engine/sdl | engine/web) echo 8 ;;
    engine/*) echo 9 ;;
    game/core | game/audio) echo 10 ;;
    game/util) echo 11 ;;
    game/model) echo 12 ;;
    game/play) echo 13 ;;
    game/share) echo 14 ;;
    game/services) echo 15 ;;
    game/ui) echo 16 ;;
    game/scene) echo 17 ;;
    game/editor) echo 18 ;;
    game/script) echo 19 ;;
    *) echo 99 ;;  # app, tools, bench
  esac
}

# Upward includes the design calls for: "header: rooms that may include it".
doors=(
  "game/ui/UIManager.h: game/model game/play"         # screens open only through the manager, by type
  "game/services/AdsManager.h: game/model"            # the ads model asks the service whether a video is ready
  "game/model/Model.h: game/util"                     # GM, the debug component, grants the player coins
)

door_open() {  # header, room
  local d
  for d in "${doors[@]}"; do
    [[ "${d%%:*}" == "$1" && " ${d#*:} " == *" $2 "* ]] && return 0
  done
  return 1
}

room_of() {  # path -> room (first two folders for engine and game, the top folder otherwise)
  case "$1" in
    engine/* | game/*) echo "$1" | cut -d/ -f1-2 ;;
    *) echo "$1" | cut -d/ -f1 ;;
  esac
}

failed=0
refuse() {
  echo "check-layers: $1"
  failed=1
}

while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  text=${rest#*:}
  from=$(room_of "$file")
  if [[ "$text" =~ \#include[[:space:]]*\<SDL ]]; then
    [[ "$from" == engine/sdl || $(rank "$from") -eq 99 ]] ||
      refuse "$file:$line: only engine/sdl and the programs include SDL: $text"
    continue
  fi
  [[ "$text" =~ \#include[[:space:]]*\"((engine|game|app|tools)/[^\"]+)\" ]] || continue
  header=${BASH_REMATCH[1]}
  to=$(room_of "$header")
  [[ "$to" == "$from" ]] && continue
  if [[ "$from" == engine/* && "$to" != engine/* ]]; then
    refuse "$file:$line: the engine never includes $to: $text"
  elif [[ "$to" == app || "$to" == tools ]]; then
    refuse "$file:$line: nothing includes the programs' code ($to): $text"
  elif [[ "$to" == engine/sdl && $(rank "$from") -ne 99 ]]; then
    refuse "$file:$line: only the programs include the SDL front-end: $text"
  elif (($(rank "$to") > $(rank "$from"))) && ! door_open "$header" "$from"; then
    refuse "$file:$line: $from may not include $to (a higher layer): $text"
  fi
done < <(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include' engine game app tools bench)

if [[ $failed -ne 0 ]]; then exit 1; fi
echo "check-layers: clean"
