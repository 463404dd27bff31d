#!/usr/bin/env bash
# Builds the game for the browser with Debian's emscripten and serves it.
#
#   scripts/web.sh            build (cached) and serve on http://localhost:8611/
#   scripts/web.sh --build    build only
#   WEB_PORT=N scripts/web.sh another port
#
# The libraries come from Debian's own sources (apt-get source), built once
# with emcmake into a per-user cache (~/.cache/dropgame); emscripten's ports download
# at build time, which this project does not do. The game itself is a CMake
# build in build/web, so a second run rebuilds only what changed. The page
# (web/) and the generated files (font subset, icons, service worker list)
# are put together in build/web/site.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

serve=1
if [[ "${1:-}" == "--build" ]]; then serve=0; shift; fi
port="${WEB_PORT:-8611}"
jobs="${WEB_JOBS:-$(nproc)}"
build="$root/build/web"
site="$build/site"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# emcc runs "python3" from the PATH unless told; a python3 shim there (pyenv)
# costs a shell or two on each of the build's thousand compiler calls.
export EMSDK_PYTHON="${EMSDK_PYTHON:-/usr/bin/python3}"

# --- tools -------------------------------------------------------------------
# dpkg-dev for apt-get source, python3-fonttools for the font subset.
scripts/setup.sh emscripten python3-fonttools dpkg-dev webp

# --- libraries from Debian's sources -------------------------------------------
# Built once per machine and user into a cache outside the clone, so a second
# clone reuses them. The folder's name is a hash of what the build depends on:
# the Debian versions of the sources, emscripten's version and this section of
# the script (the options), so a change of any builds them afresh.
cache="${DROPGAME_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dropgame}"
sources=(box2d:libbox2d-dev libsdl2:libsdl2-dev freetype:libfreetype-dev libsdl2-ttf:libsdl2-ttf-dev
  libsdl2-image:libsdl2-image-dev libsdl2-mixer:libsdl2-mixer-dev qrencode:libqrencode-dev)
key=$(
  emcc --version 2>/dev/null | head -1
  for s in "${sources[@]}"; do apt-cache policy "${s#*:}" 2>/dev/null | awk -v p="${s%%:*}" '/Candidate:/ {print p, $2}'; done
  sed -n '/^# --- libraries from/,/^# --- the font subset/p' "$root/scripts/web.sh"
)
key=$(sha256sum <<<"$key" | cut -c1-16)
deps="$cache/web-deps-$key"
prefix="$deps/prefix"
mkdir -p "$deps"
# Two clones building at once take turns.
exec 9>"$deps/lock"
flock 9

# apt-get source needs deb-src lines and the source lists they fetch; a
# fresh Debian 12 has neither.
enable_deb_src() {
  local list=/etc/apt/sources.list.d/debian.sources sudo=""
  [[ $(id -u) -ne 0 ]] && sudo=sudo
  if [[ -f $list ]] && ! grep -q 'deb-src' "$list"; then
    echo "web: adding deb-src to $list for apt-get source" >&2
    $sudo sed -i 's/^Types: deb$/Types: deb deb-src/' "$list"
  fi
  # Progress to stderr, as everywhere in this section: stdout carries paths.
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -q >&2
}

fetch_sources() {  # Debian source packages... -> unpacked under $deps/src, in one apt run
  mkdir -p "$deps/src"
  if ! (cd "$deps/src" && apt-get source -q "$@" >&2 2>/dev/null); then
    enable_deb_src
    (cd "$deps/src" && apt-get source -q "$@" >&2)
  fi
}

source_of() {  # folder prefix -> its unpacked folder (the only stdout)
  local dir
  dir=$(find "$deps/src" -maxdepth 1 -type d -name "$1-[0-9]*" 2>/dev/null | head -1)
  [[ -n "$dir" ]] || { echo "web: no source folder $1-* in $deps/src" >&2; exit 1; }
  echo "$dir"
}

build_dep() {  # Debian source package, its folder's prefix, cmake options...
  local name=$1 folder=$2
  shift 2
  [[ -f "$deps/$name.done" ]] && return
  local src
  src=$(source_of "$folder")
  echo "web: building $name from $(basename "$src")" >&2
  rm -rf "$deps/build/$name"
  emcmake cmake -S "$src" -B "$deps/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$deps/$name.log" 2>&1 || { tail -30 "$deps/$name.log" >&2; exit 1; }
  cmake --build "$deps/build/$name" -j "$jobs" >>"$deps/$name.log" 2>&1 || { tail -30 "$deps/$name.log" >&2; exit 1; }
  cmake --install "$deps/build/$name" >>"$deps/$name.log" 2>&1
  # Only the installed prefix is kept.
  rm -rf "$deps/build/$name" "$src"
  touch "$deps/$name.done"
}

# The sources of those not built yet, fetched at once (apt runs one at a time).
missing=()
for s in "${sources[@]}"; do [[ -f "$deps/${s%%:*}.done" ]] || missing+=("${s%%:*}"); done
[[ ${#missing[@]} -eq 0 ]] || fetch_sources "${missing[@]}"

# Side by side, as their configure steps run on one core each: first those
# that need no other, then those that need SDL2 (and FreeType).
together() {  # waits for the given background builds; fails if any failed
  local pid status=0
  for pid in "$@"; do wait "$pid" || status=1; done
  return "$status"
}
build_dep box2d box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF &
p1=$!
# Without what a browser game has no use for (joysticks, haptics, sensors,
# power), which also keeps a first build on two cores shorter.
build_dep libsdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF &
p2=$!
build_dep freetype freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON &
p3=$!
# The library alone: the game draws the code itself, so no tools and no PNG.
build_dep qrencode qrencode -DWITH_TOOLS=NO -DWITH_TESTS=NO -DWITHOUT_PNG=YES &
p4=$!
together "$p1" "$p2" "$p3" "$p4"
build_dep libsdl2-ttf libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF &
p1=$!
# Only what the game uses: PNG through the bundled stb_image (and its miniz
# writer for screenshots); sounds are made in code and handed over as PCM.
image_off=()
for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do image_off+=(-DSDL2IMAGE_$f=OFF); done
build_dep libsdl2-image libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON "${image_off[@]}" &
p2=$!
mixer_off=()
for f in CMD FLAC MOD MP3 MIDI OPUS VORBIS; do mixer_off+=(-DSDL2MIXER_$f=OFF); done
build_dep libsdl2-mixer libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_WAVE=ON "${mixer_off[@]}" &
p3=$!
together "$p1" "$p2" "$p3"
# Header-only, copied so that the build never sees the host's /usr/include.
if [[ ! -d "$prefix/include/nlohmann" ]]; then cp -r /usr/include/nlohmann "$prefix/include/"; fi
rm -rf "$deps/src"
flock -u 9

# --- the font subset -----------------------------------------------------------
# The Latin-script languages' faces are packed with the game; each CJK
# language's own pair is a file of the site the page fetches for it.
python3=/usr/bin/python3
fonts="$build/fonts"
lang_fonts="$build/fonts-lang"
mkdir -p "$fonts" "$lang_fonts"
if [[ ! -f "$lang_fonts/zh-hant-Bold.ttc" || assets/Config/Language.json -nt "$lang_fonts/zh-hant-Bold.ttc" ||
      scripts/web-font.py -nt "$lang_fonts/zh-hant-Bold.ttc" ]]; then
  echo "web: font subset"
  $python3 scripts/web-font.py assets/Config/Language.json "$fonts" "$lang_fonts"
fi

# --- the assets ------------------------------------------------------------------
# Packed as they are but for the atlases' pictures: those are lossy WebP
# files of the site (a third of the bytes of QOI under brotli), which the
# page decodes with the browser's own decoder and hands to the game as the
# QOI files it reads.
assets="$build/assets"
rm -rf "$assets"
cp -a assets "$assets"
find "$assets/SpriteAtlas" -name '*.qoi' -delete
$python3 scripts/web-atlas.py assets/SpriteAtlas "$build/atlas"

# --- the game --------------------------------------------------------------------
# Configured afresh when the libraries' prefix moved (a new cache key).
if [[ -f "$build/build.ninja" && "$(cat "$build/prefix" 2>/dev/null)" != "$prefix" ]]; then rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"; fi
if [[ ! -f "$build/CMakeCache.txt" ]] || ! grep -q "^DROPGAME_WEB_ASSETS:PATH=$assets\$" "$build/CMakeCache.txt"; then
  emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DDROPGAME_WEB_PREFIX="$prefix" \
    -DDROPGAME_WEB_FONTS="$fonts" -DDROPGAME_WEB_ASSETS="$assets" -DDROPGAME_BUILD_TESTS=OFF \
    -DDROPGAME_BUILD_BENCH=OFF >/dev/null
  echo "$prefix" >"$build/prefix"
fi
cmake --build "$build" -j "$jobs"

# --- the site --------------------------------------------------------------------
# Copied only when changed, so an unchanged build keeps its version.
mkdir -p "$site/icons"
for f in page.js manifest.webmanifest solver-worker.js; do cp -u "web/$f" "$site/$f"; done
# The game, and the editor's solver (levelsolve, run in a Web Worker).
for f in dropgame.js dropgame.wasm dropgame.data levelsolve.js levelsolve.wasm levelsolve.data; do
  cp -u "$build/app/web/$f" "$site/$f"
done
# Drawn by tools/artgen (artgen --icons web/icons) and committed, as the atlases are.
cp -u web/icons/*.png "$site/icons/"
mkdir -p "$site/fonts" "$site/atlas"
cp -u "$lang_fonts"/*.ttc "$site/fonts/"
cp -u "$build"/atlas/*.webp "$site/atlas/"
files=(./ index.html page.js manifest.webmanifest dropgame.js dropgame.wasm dropgame.data)
for f in "$site"/atlas/*.webp; do files+=("atlas/$(basename "$f")"); done
for f in "$site"/icons/*.png; do [[ -f $f ]] && files+=("icons/$(basename "$f")"); done
# The editor's solver is kept once the editor first fetches it, not on
# every player's first visit.
# So are a CJK language's fonts, once the page first fetches them.
lazy=(solver-worker.js levelsolve.js levelsolve.wasm levelsolve.data)
for f in "$site"/fonts/*.ttc; do lazy+=("fonts/$(basename "$f")"); done
# The version covers the page's source (index.html is written from it below).
version=$(cd "$site" && cat "${files[@]:2}" "${lazy[@]}" | cat - "$root/web/sw.js" "$root/web/index.html" | sha256sum | cut -c1-16)
list=$(printf '"%s",' "${files[@]}")
lazy_list=$(printf '"%s",' "${lazy[@]}")
# Written only when changed, so that an unchanged build keeps its files' times.
write_if_changed() {  # file: stdin replaces it unless the same
  cat >"$1.new"
  if cmp -s "$1.new" "$1"; then rm "$1.new"; else mv "$1.new" "$1"; fi
}
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|[${list%,}]|" -e "s|@LAZY@|[${lazy_list%,}]|" web/sw.js |
  write_if_changed "$site/sw.js"
# The page's loader counts bytes against the files' sizes, and fills the
# offline cache of this version.
sizes=""
for f in dropgame.js dropgame.wasm dropgame.data "${files[@]}" "${lazy[@]}"; do
  [[ $f == fonts/* || $f == dropgame.* || $f == atlas/* ]] && [[ " $sizes" != *" $f:"* ]] && sizes+="$f:$(stat -c %s "$site/$f") "
done
sed -e "s/@VERSION@/$version/" -e "s|@SIZES@|${sizes% }|" web/index.html | write_if_changed "$site/index.html"
# The frame benchmark (web/bench.html), beside the game but not part of it.
mkdir -p "$site/bench"
cp -u web/bench.html "$site/bench/index.html"
for f in frame_bench_web.js frame_bench_web.wasm frame_bench_web.data; do cp -u "$build/app/web/$f" "$site/bench/$f"; done
# Precompressed copies, as a static host or CDN keeps them: scripts/web-serve.py
# sends one to a browser that accepts its encoding. Made again when older than
# the file.
stale=()
for f in "$site"/*.{html,js,wasm,data,webmanifest} "$site"/fonts/*.ttc; do
  [[ -f $f && ( ! -f $f.br || $f -nt $f.br ) ]] && stale+=("$f")
done
if [[ ${#stale[@]} -gt 0 ]]; then
  node -e '
    const fs = require("fs"), zlib = require("zlib");
    for (const f of process.argv.slice(1)) {
      const data = fs.readFileSync(f);
      fs.writeFileSync(f + ".gz", zlib.gzipSync(data, { level: 9 }));
      fs.writeFileSync(f + ".br", zlib.brotliCompressSync(data, {
        params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length } }));
    }' "${stale[@]}"
fi
echo "web: build $version in $site"

if [[ $serve -eq 1 ]]; then
  exec /usr/bin/python3 scripts/web-serve.py "$site" "$port"
fi
