#!/bin/sh
# The home screen and a shot's feedback (juice.script) at the README's four
# phone shapes, as docs/home_<shape>.png and docs/juice_<shape>.png, the
# Japanese home screen on the small phone as docs/home_ja_720x1280.png.
# From the repository root, after a build:
#   docs/shots/shapes.sh [build/release/app/dropgame]
set -e
game=${1:-build/release/app/dropgame}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shoot() { # script, name, dropgame options...
  script=$1 name=$2
  shift 2
  sed "s#^shot [a-z0-9_]*\.png#shot ${name}.png#" "docs/shots/$script.script" > "$work/$name.script"
  "$game" --headless "$@" --script "$work/$name.script" --out docs > /dev/null
}
for script in home juice; do
  shoot "$script" "${script}_720x1280" --screen 720 1280
  shoot "$script" "${script}_1080x1920" --screen 1080 1920
  shoot "$script" "${script}_1080x2340" --screen 1080 2340 --safe-area 0 96 1080 2124
  shoot "$script" "${script}_1536x2048" --screen 1536 2048
done
shoot home home_ja_720x1280 --screen 720 1280 --lang ja
