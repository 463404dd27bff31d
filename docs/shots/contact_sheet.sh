#!/bin/sh
# The contact sheet of all forty levels at rest (the first ball in hand,
# nothing shot), five rows of eight, as docs/levels_contact_sheet.png.
# From the repository root, after a build; needs ImageMagick's montage:
#   docs/shots/contact_sheet.sh [build/release/app/dropgame]
set -e
game=${1:-build/release/app/dropgame}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  printf 'start\ncomply 500\nuntil level 5\n'
  # One shot first, so that the drag hint (shown until the first press) is gone.
  printf 'wait 1\ncall GameView.OnBtnPlay_Clicked\nwait 0.3\naim 0\nwait 0.5\n'
  for level in $(seq 1 40); do
    printf 'call DropGame.OnLevel_Clicked %d\nuntil level 5\nwait 1.2\n' "$level"
    printf 'call GameView.OnBtnPlay_Clicked\nwait 0.3\nshot %s/L%02d.png\n' "$work" "$level"
  done
} > "$work/sheet.script"
"$game" --headless --screen 1080 1920 --script "$work/sheet.script" > /dev/null
montage "$work"/L*.png -resize 180x320 -tile 8x5 -geometry +5+5 -background '#1b1d3a' docs/levels_contact_sheet.png
