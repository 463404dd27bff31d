#!/usr/bin/env bash
# The web build against the native one: the frame with 500 balls in flight
# in headless Chromium and natively (bench preset), the game's frames on the
# WebGL path players get (Chromium's WebGL; here SwiftShader on the CPU, the
# renderer printed) at full speed and at 4x CPU, the time to the first frame
# and the download size. Builds what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh --build >/dev/null
cmake --preset bench >/dev/null
cmake --build --preset bench --target frame_bench dropgame >/dev/null
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error) >&2
node tests/web/bench.js
# The first visit: download, first frame on 4G and slow 4G, idle cover.
node tests/web/first-visit.js
echo "native:"
build/bench/bench/frame_bench --benchmark_filter=none 2>/dev/null | grep -E "^(heaviest play|start-up)" | sed 's/^/  /'
