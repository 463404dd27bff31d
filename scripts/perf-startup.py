#!/usr/bin/env python3
"""Start-up to the first drawn frame of dropgame builds, in turns.

  perf-startup.py [--runs N] [--cold] [--cpu LIST] EXE [EXE...]

Each run spawns EXE on SDL's dummy video driver (the software renderer;
with --display the window of $DISPLAY, on SDL_RENDER_DRIVER if set), reads
its log until "First frame drawn N ms after start" and stops it. Printed
per EXE, tab-separated: wall time from spawn to that line, min / median /
max in ms; the same of the time the game logs (from its own load, after the
dynamic linker); the number of runs.
--cold first evicts the game's own files (executable, assets, fonts) from
the page cache with posix_fadvise, as after a reboot for those files.
"""
import argparse, os, subprocess, sys, tempfile, time, statistics, glob

def evict(paths):
    for root in paths:
        files = [root] if os.path.isfile(root) else glob.glob(os.path.join(root, "**", "*"), recursive=True)
        for f in files:
            if not os.path.isfile(f):
                continue
            try:
                fd = os.open(f, os.O_RDONLY)
                os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
                os.close(fd)
            except OSError:
                pass

def one(exe, cpu, display, store):
    """Wall ms from spawn to the first frame's line, and the ms the game logs."""
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    if not display:
        env["SDL_VIDEODRIVER"] = "dummy"
    cmd = (["taskset", "-c", cpu] if cpu else []) + [exe, "--store", store]
    start = time.perf_counter()
    p = subprocess.Popen(cmd, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, env=env, text=True)
    wall = inside = None
    for line in p.stderr:
        if "First frame drawn" in line:
            wall = (time.perf_counter() - start) * 1000
            inside = float(line.split("First frame drawn ")[1].split()[0])
            break
    p.terminate()
    p.communicate()
    return wall, inside

def main():
    a = argparse.ArgumentParser()
    a.add_argument("--runs", type=int, default=15)
    a.add_argument("--cold", action="store_true")
    a.add_argument("--display", action="store_true")
    a.add_argument("--cpu", default="")
    a.add_argument("exes", nargs="+")
    o = a.parse_args()
    times = {e: [] for e in o.exes}
    inside = {e: [] for e in o.exes}
    with tempfile.TemporaryDirectory() as folder:
        # A player's store exists after the first run: each build gets one,
        # made by a run that is not counted.
        stores = {e: os.path.join(folder, f"store{i}.db") for i, e in enumerate(o.exes)}
        for e in o.exes:
            one(e, o.cpu, o.display, stores[e])
        for _ in range(o.runs):
            for e in o.exes:
                if o.cold:
                    home = os.path.dirname(os.path.abspath(e))
                    evict([os.path.abspath(e), os.path.join(home, "assets"), "/usr/share/fonts/opentype/noto"])
                wall, logged = one(e, o.cpu, o.display, stores[e])
                if wall is not None:
                    times[e].append(wall)
                    inside[e].append(logged)
    for e in o.exes:
        t, n = times[e], inside[e]
        if not t:
            print(f"{e}\tno first frame")
            continue
        print(f"{e}\t{min(t):.0f}\t{statistics.median(t):.0f}\t{max(t):.0f}\t"
              f"{min(n):.0f}\t{statistics.median(n):.0f}\t{max(n):.0f}\t{len(t)}")

if __name__ == "__main__":
    main()
