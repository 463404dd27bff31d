#!/usr/bin/env bash
# The web build's tests (also run by scripts/test.sh): builds the web game
# (scripts/web.sh --build) and the native one (release preset, unless
# DROPGAME_NATIVE names one), for the native renders and event streams the
# page is compared with (and its levelsolve, for the editor's solver, and
# sharecode, for the daily board's codes), then drives Debian's chromium
# headless as a phone with playwright-core (pinned in tests/web/package-lock.json), and WebKitGTK through its WebDriver under Xvfb.
#
#   scripts/test-web.sh            all tests (every tests/web/*.test.js)
#   scripts/test-web.sh PATTERN    the tests whose name matches
# DROPGAME_WEB_JOBS (2) test files run at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
# WebKitGTK's driver and a display for it: the WebKit tests (webkit.test.js).
scripts/setup.sh chromium node:nodejs npm:npm xvfb webkit2gtk-driver
# scripts/test.sh has just built it (DROPGAME_WEB_BUILT=1): assembling the
# site again would only compress it again.
[[ "${DROPGAME_WEB_BUILT:-0}" == 1 ]] || scripts/web.sh --build
# The native dropgame the page is compared with (scripts/test.sh passes its
# debug build's).
native="${DROPGAME_NATIVE:-}"
if [[ -z "$native" ]]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target dropgame levelsolve sharecode
  native="$PWD/build/release/app/dropgame"
fi
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
pattern=()
if [[ -n "${1:-}" ]]; then pattern=(--test-name-pattern="$1"); fi
cd tests/web
# Every *.test.js, two files at a time: each has a browser of its own, and
# they mostly wait for game time, so two share the cores well.
DROPGAME_NATIVE="$native" node --test --test-concurrency="${DROPGAME_WEB_JOBS:-2}" "${pattern[@]}"
