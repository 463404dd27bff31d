#!/usr/bin/env bash
# Proves that the set-up commands pass on their first run on a fresh Debian 12
# machine. Each command runs in a throw-away clone of this repository's HEAD
# with what a fresh machine lacks taken away first: no deb-src lines in apt's
# sources and no source lists fetched, no build/ folder, and empty caches
# (ccache, the web libraries, npm's). The machine's apt sources are restored
# afterwards, whatever happens.
#
#   scripts/fresh-check.sh                  scripts/play.sh, scripts/web.sh --build, .ci/run
#   scripts/fresh-check.sh 'scripts/test.sh'   the commands given, each on its own fresh start
#
# Needs root (or sudo) for apt's files. Logs go to $FRESH_LOG (/tmp/fresh-check).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
if [[ $# -eq 0 ]]; then
  # The game starts and saves one frame; headless, so it needs no display.
  set -- 'SDL_VIDEODRIVER=offscreen scripts/play.sh --screenshot "$FRESH_TMP/play.png" --after 1' \
    'scripts/web.sh --build' '.ci/run'
fi
sudo=""
[[ $(id -u) -ne 0 ]] && sudo=sudo
list=/etc/apt/sources.list.d/debian.sources
lists=/var/lib/apt/lists
logs="${FRESH_LOG:-/tmp/fresh-check}"
mkdir -p "$logs"
saved=$(mktemp)
cp "$list" "$saved"
restore() {
  $sudo cp "$saved" "$list"
  rm -f "$saved"
  echo "fresh-check: apt sources restored; updating apt's lists" >&2
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq >/dev/null 2>&1 || true
}
trap restore EXIT
# Stopped by a signal, the sources are restored all the same.
trap 'exit 130' INT TERM

as_new() {  # takes away what a fresh machine does not have
  $sudo sed -i 's/^Types: deb deb-src$/Types: deb/' "$list"
  $sudo find "$lists" -maxdepth 1 -name '*_Sources*' -delete
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq >/dev/null
}

failed=0
n=0
for cmd in "$@"; do
  n=$((n + 1))
  as_new
  tmp=$(mktemp -d /tmp/fresh-check.XXXXXX)
  git clone -q "$repo" "$tmp/clone"
  log="$logs/$n.log"
  start=$(date +%s)
  status=0
  # A home of its own: empty ccache, web library and npm caches.
  (cd "$tmp/clone" && env -u CCACHE_DIR HOME="$tmp/home" XDG_CACHE_HOME="$tmp/home/.cache" \
    FRESH_TMP="$tmp" CI=true bash -c "$cmd" </dev/null >"$log" 2>&1) || status=$?
  printf 'fresh-check: %-60s exit %s in %s s (log %s)\n' "$cmd" "$status" "$(($(date +%s) - start))" "$log"
  if [[ $status -ne 0 ]]; then
    failed=1
    tail -20 "$log" >&2
  fi
  rm -rf "$tmp" 2>/dev/null || true
done
exit "$failed"
