#!/usr/bin/env bash
# Measures what docs/PERFORMANCE.md states and prints that document
# (markdown, with the commit and date beside the figures):
#
#   scripts/perf-figures.sh [--against REV] > docs/PERFORMANCE.md
#
# Builds the bench preset; with --against, also REV's tree (exported into a
# temporary folder) for the start-up, memory and download figures before
# and after. The GPU figures need a display: $DISPLAY, or else an Xvfb of
# its own (scripts/setup.sh xvfb). Commands are pinned to $PERF_CPUS
# (default 2,3); runs of the builds compared are interleaved.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
against=""
if [[ ${1:-} == --against ]]; then
  against=${2:?--against needs a revision}
fi
cpus=${PERF_CPUS:-2,3}
first_cpu=${cpus%%,*}
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cmake --preset bench >/dev/null
cmake --build --preset bench --target frame_bench physics_bench box2d_stock_bench dropgame levelsolve >/dev/null
bin=$root/build/bench
commit=$(git rev-parse --short HEAD)$(git diff --quiet HEAD -- . ':!docs' || echo "+changes")
today=$(date -u +%Y-%m-%d)

old_exe=""
if [[ -n $against ]]; then
  mkdir -p "$work/old"
  git archive "$against" | tar -x -C "$work/old"
  (cd "$work/old" && cmake --preset bench >/dev/null && cmake --build --preset bench --target dropgame >/dev/null)
  old_exe=$work/old/build/bench/app/dropgame
  against=$(git rev-parse --short "$against")
fi

if [[ -z ${DISPLAY:-} ]]; then
  Xvfb -displayfd 3 -screen 0 1200x2100x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$work/display")
fi

median() { sort -n | awk '{v[NR]=$1} END{print (NR ? v[int((NR+1)/2)] : "-")}'; }

# --- the frame: GPU renderers, then the software renderer ---------------------
FRAME_BENCH_PARTS=gpu,software taskset -c "$cpus" "$bin/bench/frame_bench" --benchmark_filter=none \
  >"$work/frame.txt" 2>/dev/null

gpu_table() {
  echo "| renderer | play | game drawing, ms | bare loop, ms | ratio median (min–max) | SDL / OpenGL draw calls | texture binds | KiB uploaded | heap allocations (the driver's), game against bare loop |"
  echo "|---|---|---|---|---|---|---|---|---|"
  grep -A1 " on " "$work/frame.txt" | grep -v '^--$' | paste - - | while IFS= read -r line; do
    perl -e '
      $_ = $ARGV[0];
      my ($drv) = /^(\S+) on /;
      my ($play, $balls) = /, (normal play|heaviest play) \((\d+) balls/;
      my ($game) = /game drawing ([\d.]+) ms/;
      my ($bare, $way) = /bare loop ([\d.]+) ms \(([^;]+);/;
      my ($allruns) = /as the game draws them, ([\d.]+) ms/;
      my ($med, $min, $max) = /median ratio ([\d.]+) \(min ([\d.]+), max ([\d.]+)/;
      my ($sg, $sb, $gg, $gb) = /SDL draw calls (\S+) against (\S+), OpenGL draw calls (\S+) against (\S+),/;
      my ($bg, $bb) = /texture binds (\S+) against (\S+),/;
      my ($kg, $kb) = /KiB uploaded (\S+) against (\S+);/;
      my ($al, $ald, $ab, $abd, $pr, $prd) = /per drawn frame ([\d.]+), ([\d.]+) of them the driver.s \(the bare loop.s by texture runs ([\d.]+), ([\d.]+) the driver.s; presenting: ([\d.]+), ([\d.]+)/;
      printf "| %s | %s, %d balls | %s | %s (%s; without the still target %s) | **%s** (%s–%s) | %s / %s against %s / %s | %s against %s | %s against %s | %s (%s) against %s (%s); presenting %s (%s) |\n",
        $drv, $play, $balls, $game, $bare, $way, $allruns, $med, $min, $max, $sg, $gg, $sb, $gb, $bg, $bb, $kg, $kb, $al, $ald, $ab, $abd, $pr, $prd;
    ' "$line"
  done
}

software_table() {
  echo "| play | game frame, ms (drawing) | bare loop, ms | median ratio | draw calls | heap allocations |"
  echo "|---|---|---|---|---|---|"
  sed -n '/^software renderer/,$p' "$work/frame.txt" | grep -A1 "balls in flight" | grep -v '^--$' | paste - - |
    while IFS= read -r line; do
      perl -e '
        $_ = $ARGV[0];
        my ($play, $balls) = /^(.*?) \((\d+) balls in flight/;
        my ($game, $draw) = /game ([\d.]+) ms \(drawing ([\d.]+)\)/;
        my ($bare, $way) = /bare SDL ([\d.]+) ms \(([^;]+);/;
        my ($ratio) = /median ratio ([\d.]+)/;
        my ($dg, $db) = /draw calls per frame (\S+) against (\S+),/;
        my ($al) = /([\d.]+) heap allocations per drawn frame/;
        printf "| %s, %d balls | %s (%s) | %s (%s) | **%s** | %s against %s | %s |\n", $play, $balls, $game, $draw, $bare, $way, $ratio, $dg, $db, $al;
      ' "$line"
    done
}

# --- physics: the engine, Box2D with the engine's pair search, stock Box2D ----
for run in 1 2 3; do
  taskset -c "$first_cpu" "$bin/bench/physics_bench" --benchmark_filter=none 2>/dev/null >>"$work/physics.txt"
  taskset -c "$first_cpu" "$bin/bench/box2d_stock_bench" >>"$work/stock.txt"
done
physics_table() {
  echo "| balls | engine, µs | Box2D with the engine's pair search, µs | stock Box2D, µs | stock / engine | stock / engine's pair search |"
  echo "|---|---|---|---|---|---|"
  for balls in 50 200 501; do
    e=$(grep "^$balls balls:" "$work/physics.txt" | sed -E 's/.*engine ([0-9]+) us.*/\1/' | median)
    b=$(grep "^$balls balls:" "$work/physics.txt" | sed -E 's/.*bare Box2D ([0-9]+) us.*/\1/' | median)
    s=$(grep "^$balls balls:" "$work/stock.txt" | sed -E 's/.*stock Box2D ([0-9]+) us.*/\1/' | median)
    echo "| $balls | $e | $b | $s | **$(echo "$s $e" | awk '{printf "%.2f", $1/$2}')** | $(echo "$s $b" | awk '{printf "%.2f", $1/$2}') |"
  done
}

# --- start-up -------------------------------------------------------------------
exes=("$bin/app/dropgame")
[[ -n $old_exe ]] && exes=("$old_exe" "${exes[@]}")
python3 scripts/perf-startup.py --runs 21 --cpu "$first_cpu" "${exes[@]}" >"$work/warm.txt"
python3 scripts/perf-startup.py --runs 9 --cold --cpu "$first_cpu" "${exes[@]}" >"$work/cold.txt"
label() { [[ $1 == "$old_exe" ]] && echo "$against (before)" || echo "$commit"; }
cols() {  # file, exe, first column: "min / **median** / max" of three columns from there
  awk -F'\t' -v e="$2" -v f="$3" '$1 == e {printf "%s / **%s** / %s", $(f), $(f + 1), $(f + 2)}' "$1"
}
startup_table() {
  echo "| build | warm: spawn to first frame, ms | warm: from the game's load, ms | cold: spawn to first frame, ms | cold: from the game's load, ms |"
  echo "|---|---|---|---|---|"
  for exe in "${exes[@]}"; do
    echo "| $(label "$exe") | $(cols "$work/warm.txt" "$exe" 2) | $(cols "$work/warm.txt" "$exe" 5) |" \
      "$(cols "$work/cold.txt" "$exe" 2) | $(cols "$work/cold.txt" "$exe" 5) |"
  done
}

# --- levelsolve: the forty levels on the two pinned cores --------------------------
for run in 1 2 3; do
  /usr/bin/time -f "%e %U %S" -o "$work/solve.$run" taskset -c "$cpus" "$bin/tools/levelsolve" 1-40 >/dev/null
done
solve_table() {
  echo "| levelsolve 1-40 | wall, s | CPU (user + system), s |"
  echo "|---|---|---|"
  local wall cpu
  wall=$(cat "$work"/solve.* | awk '{print $1}' | sort -n | paste -sd' ')
  cpu=$(cat "$work"/solve.* | awk '{print $2 + $3}' | sort -n | paste -sd' ')
  echo "| $commit, cores $cpus | $(echo "$wall" | awk '{printf "%s / **%s** / %s", $1, $2, $3}') | $(echo "$cpu" | awk '{printf "%s / **%s** / %s", $1, $2, $3}') |"
}

# --- memory ---------------------------------------------------------------------
memory_table() {
  echo "| build | resident, MB | heap | other private memory | driver's code (libLLVM, swrast_dri) | X shared memory |"
  echo "|---|---|---|---|---|---|"
  for exe in "${exes[@]}"; do
    : >"$work/mem.txt"
    for run in 1 2 3; do
      SDL_RENDER_DRIVER=opengl taskset -c "$cpus" scripts/perf-memory.sh "$exe" 6 1080x1920 | head -1 >>"$work/mem.txt"
    done
    awk -v l="$(label "$exe")" '{for (i = 1; i <= 5; i++) s[i] += $i}
      END {printf "| %s | **%.0f** | %.0f | %.0f | %.0f | %.0f |\n", l, s[1]/NR, s[2]/NR, s[3]/NR, s[4]/NR, s[5]/NR}' "$work/mem.txt"
  done
}

# --- the atlases' download -------------------------------------------------------
atlas_row() {  # label, files...
  local name=$1
  shift
  local raw br
  raw=$(cat "$@" | wc -c)
  br=$(cat "$@" | brotli -c -q 11 | wc -c)
  echo "| $name | $(awk -v n="$raw" 'BEGIN{printf "%.0f", n/1024}') | $(awk -v n="$br" 'BEGIN{printf "%.0f", n/1024}') |"
}
download_table() {
  echo "| atlases | files, KiB | with brotli, KiB |"
  echo "|---|---|---|"
  if [[ -n $against ]]; then
    atlas_row "$against (before)" "$work"/old/assets/SpriteAtlas/*.png
  fi
  atlas_row "$commit" assets/SpriteAtlas/*.qoi
}

cat <<EOF
# Performance

Made by \`scripts/perf-figures.sh${against:+ --against $against}\` at **$commit** on $today; do not edit by
hand, run it again. Machine: $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')),
shared with other builds while measured, so single timings wander: every comparison is taken
in turns (game and bare loop frame by frame, builds run by run) on pinned cores ($cpus), and
figures are medians with min / max beside them.

## The frame on the renderer players get

The game asks SDL for an accelerated renderer: \`opengl\` in the desktop window, \`opengles2\`
(WebGL 2) in the browser. Here there is no GPU: the figures come from Mesa's **llvmpipe**
(software OpenGL) under Xvfb, as the renderer column says. Times are the CPU's, from the start
of the frame's drawing to the end of SDL's flush into the driver; the pixels are drawn after
that (by the GPU, here by llvmpipe's threads) and are the same for both sides. Every timed
frame, the game's and the bare loop's, starts with the driver idle: the frame before it is
shown and drawn to the end first (\`glFinish\`), so that llvmpipe's drawing never runs into a
timed frame on the cores it shares with it. The bare loop
draws the very quads the game drew, in order: the still part once into a target, the rest
either from one atlas made of every piece the frames use, in one \`SDL_RenderGeometry\` call, or
one call per run of a texture, whichever is faster. Draw calls, texture binds and bytes
uploaded (textures and vertices) are counted at OpenGL's entry points. The game's picture is
checked against SDL's own copies of the same quads, read back from the window.

$(gpu_table)

Heap allocations of a drawn frame are all the driver's (counted by the caller of each
allocation): llvmpipe bins each frame's triangles in fresh memory, so it allocates by draw
call, and a present waits on the X server (XSync), which allocates. The bare loop drawing the
same picture with the same kind of calls (one per run of a texture) allocates about as much:
a program cannot keep the driver from it.

What stands between the game and its bare loop on llvmpipe: the still part of the picture,
which the bare loop copies from one screen-sized target, the game draws piece by piece (it
keeps no baked layer on a GPU, to save the texture), and llvmpipe bins every piece on the CPU;
and the engine's walk of the scene (gathering, ordering and culling every sprite, the
interface layout), which the bare loop, replaying finished quads, does not do.

### The software renderer (fallback)

Whole frames (logic and drawing) at 1080 × 1920 against a bare loop with every trick the game
uses (the still part baked, turned sprites drawn once per 5° step and copied).

$(software_table)

## Physics: the engine against Box2D

Box2D with the engine's pair search is what \`physics_bench\` calls bare Box2D: the engine's
search replaces Box2D's in any program that links the engine, so that ratio is the engine's
own overhead. \`box2d_stock_bench\` links Box2D alone and steps the same board. Medians of
three runs each.

$(physics_table)

## Start-up to the first frame

\`dropgame\` on SDL's dummy video driver (the software renderer), with the player's store
already made; warm is with its files in the page cache, cold with the executable, assets and
fonts evicted first (posix_fadvise). min / **median** / max of interleaved runs
(\`scripts/perf-startup.py\`). "From the game's load" starts after the dynamic linker.

$(startup_table)

The atlases are QOI (written by \`tools/artgen\`, pixels identical to the PNGs they replace),
decoded by the engine on every platform: 5–7× faster than PNG; on the software renderer they
are decoded straight into the texture's pixels (no surface decoded first and copied: at this
size page faults and zeroing cost more than the decode). The first frame is the splash alone:
the loop runs it as soon as the scene is built (not a frame's time later), and the board under
the splash's opaque backdrop is left out of it, so the board's atlas is decoded in the second
frame. What is left before the first frame: the dynamic linker loading 86 libraries (Debian's
SDL2_mixer and SDL2_image bring FluidSynth, JACK, GLib, libtiff, libwebp and more; "spawn" less
"from the game's load" is that), SDL's set-up, opening the store, building the scene, and
decoding and uploading the four atlases the splash draws from (its backdrop, 1024 × 1642, the
largest), and the font of its one line of text.

## levelsolve

The forty levels judged as \`docs/LEVELS.md\` shows them (the search, 200 random aim sequences,
the best lines steadied and their tolerance, the other seeds), min / **median** / max of three
runs on the pinned cores:

$(solve_table)

Each trial is a forked copy of a part-played board; about half of the CPU is the kernel's
(page faults of copy-on-write and process creation, about 175 faults a trial). Headless trials
leave out what nobody sees (particles, trails). Going much lower needs trials played in one
process from a board that can be restored exactly, which the engine cannot yet do.

## Memory

Resident memory of the 1080 × 1920 window with \`opengl\` after 6 s (the first level shown),
mean of three runs (\`scripts/perf-memory.sh\`). With llvmpipe the driver's code and every
texture are in the process's own memory: the atlases, text runs, the window's back buffer.

$(memory_table)

The software driver's code alone (LLVM for llvmpipe's shaders) is about 60 MB of it, and the X
server's shared image of the window 8 MB; a GPU driver holds textures in video memory instead.
Decoded images are freed as soon as they are uploaded; the atlases hold no rows below their
last shelf; on a GPU there is no baked layer (a screen-sized texture) and no depth buffer;
the text cache keeps one open font face per weight, set to each size in turn (a CJK face's
tables take megabytes). What is left of the heap is mostly llvmpipe's: its context (about
23 MB, measured with heaptrack) and the atlases' texture storage (13 MB), which a GPU holds in
video memory.

## Download (web)

The browser build preloads the same assets; its \`.data\` changes by what the atlases change.

$(download_table)
EOF
