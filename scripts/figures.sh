#!/usr/bin/env bash
# Writes the measured figures into the docs, so that none is typed by hand:
# each NAME's table replaces what stands between "<!-- figures NAME -->" and
# "<!-- /figures -->" in README.md and docs/*.md, with the commit, the date
# and the machine beside it.
#
#   scripts/figures.sh web-size     what a first visit downloads (after scripts/web.sh --build)
#   scripts/figures.sh web-bench    scripts/bench-web.sh's frame and start-up figures
#   scripts/figures.sh ci-stages    the stage times of the last .ci/run in this clone (build/ci/stages.txt)
#   scripts/figures.sh perf         docs/PERFORMANCE.md, the whole page (scripts/perf-figures.sh)
#   scripts/figures.sh levels       the forty levels' difficulty curve (scripts/level-curve.sh)
#   scripts/figures.sh NAME --print only prints the table
set -euo pipefail
cd "$(dirname "$0")/.."
name="${1:?usage: scripts/figures.sh web-size|web-bench|ci-stages|perf|levels [--print]}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

web_size() {
  local site=build/web/site
  [[ -f $site/sw.js ]] || { echo "figures: no web build; run scripts/web.sh --build first" >&2; exit 1; }
  node - "$site" <<'EOF'
// The files the service worker keeps at once: everything a first visit downloads.
const fs = require("fs"), path = require("path"), zlib = require("zlib");
const site = process.argv[2];
const sw = fs.readFileSync(path.join(site, "sw.js"), "utf8");
const files = JSON.parse(sw.match(/const FILES = (\[.*\]);/)[1]).filter((f) => f !== "./").concat(["sw.js"]);
const kb = (n) => (n / 1e6).toFixed(2) + " MB";
const rows = [], total = [0, 0, 0];
for (const f of files) {
  const data = fs.readFileSync(path.join(site, f));
  const sizes = [data.length, zlib.gzipSync(data, { level: 9 }).length,
    zlib.brotliCompressSync(data, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length];
  sizes.forEach((s, i) => (total[i] += s));
  if (sizes[0] >= 50e3) rows.push(`| ${f} | ${kb(sizes[0])} | ${kb(sizes[1])} | ${kb(sizes[2])} |`);
}
console.log("| File | Raw | gzip -9 | brotli -q 11 |\n|---|---|---|---|");
console.log(rows.join("\n"));
console.log(`| all ${files.length} files (those under 50 kB not listed) | ${kb(total[0])} | ${kb(total[1])} | ${kb(total[2])} |`);
EOF
}

web_bench() {
  echo '```'
  scripts/bench-web.sh
  echo '```'
}

ci_stages() {
  local file=build/ci/stages.txt
  [[ -f $file ]] || { echo "figures: no $file; run .ci/run first" >&2; exit 1; }
  cat "$file"
}


# The performance page is the benchmarks' report as a whole, stamped by its script.
if [[ "$name" == perf ]]; then
  shift
  scripts/perf-figures.sh "$@" >docs/PERFORMANCE.md.new
  mv docs/PERFORMANCE.md.new docs/PERFORMANCE.md
  echo "figures: perf written into docs/PERFORMANCE.md" >&2
  exit 0
fi
case "$name" in
  web-size) table=$(web_size) ;;
  web-bench) table=$(web_bench) ;;
  ci-stages) table=$(ci_stages) ;;
  levels) table=$(scripts/level-curve.sh) ;;
  *) echo "figures: no figures named $name" >&2; exit 2 ;;
esac
stamp="Made by \`scripts/figures.sh $name\` at commit $(git rev-parse --short HEAD) on $(date -u +%Y-%m-%d), $(nproc) cores."
if [[ "${2:-}" == --print ]]; then
  printf '%s\n\n%s\n' "$table" "$stamp"
  exit 0
fi
FIG_NAME="$name" FIG_BODY="$(printf '%s\n\n%s' "$table" "$stamp")" /usr/bin/python3 - README.md docs/*.md <<'EOF'
import os, re, sys
name, body = os.environ["FIG_NAME"], os.environ["FIG_BODY"]
block = re.compile(r"(<!-- figures %s -->\n).*?(<!-- /figures -->)" % re.escape(name), re.S)
found = False
for path in sys.argv[1:]:
    text = open(path, encoding="utf-8").read()
    new, n = block.subn(lambda m: m.group(1) + body + "\n" + m.group(2), text)
    if n:
        found = True
        if new != text:
            open(path, "w", encoding="utf-8").write(new)
            print(f"figures: {name} written into {path}", file=sys.stderr)
if not found:
    sys.exit(f"figures: no '<!-- figures {name} -->' block in the docs")
EOF
