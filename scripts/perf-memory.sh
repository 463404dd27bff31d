#!/usr/bin/env bash
# Resident memory of dropgame's window after it has run a while.
#   perf-memory.sh EXE [SECONDS] [WxH]   (on $DISPLAY, SDL_RENDER_DRIVER as set)
# Prints RSS and its peak in MB, and the resident parts: heap, other private
# anonymous memory, the driver's code (libLLVM, the DRI driver), shared memory.
set -euo pipefail
exe=$1 secs=${2:-6} size=${3:-1080x1920}
store=$(mktemp -d)
trap 'rm -rf "$store"' EXIT
SDL_AUDIODRIVER=dummy "$exe" --window "${size%x*}" "${size#*x}" --store "$store/s.db" 2>/dev/null &
pid=$!
sleep "$secs"
awk '/^[0-9a-f]+-[0-9a-f]+ /{n=$6; if (n=="") n="[anon]"} /^Rss:/{r[n]+=$2}
  END{for (k in r) {t+=r[k]; if (k ~ /LLVM|_dri\.so/) d+=r[k]; else if (k=="[heap]") h+=r[k];
       else if (k=="[anon]") a+=r[k]; else if (k ~ /SYSV|dev\/shm|memfd/) s+=r[k]}
      printf "%.0f\t%.0f\t%.0f\t%.0f\t%.0f\n", t/1024, h/1024, a/1024, d/1024, s/1024}' /proc/$pid/smaps
grep VmHWM /proc/$pid/status | awk '{printf "peak\t%.0f\n", $2/1024}'
kill "$pid"; wait "$pid" 2>/dev/null || true
