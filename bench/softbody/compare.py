#!/usr/bin/env python3
"""Table of one bench_softbody run: ms per step of our solver (sleeping and awake) and of the Bullet
peer for each scene, min and median over the repetitions, with the ratios peer / ours.

    taskset -c 3 build/release/bench/softbody/bench_softbody --benchmark_repetitions=5 \
        --benchmark_format=json > run.json
    bench/softbody/compare.py run.json
"""
import json
import math
import statistics
import sys

# scene label: (ours sleeping, ours awake, Bullet peer) benchmark names; None where there is none.
SCENES = [
    ("drop, resting steps 100-500", "DropSceneResting400Steps/sleeping:1", "DropSceneResting400Steps/sleeping:0",
     "BulletDropSceneResting400Steps/matched:1"),
    ("drop, Bullet with pressure 250", None, None, "BulletDropSceneResting400Steps/matched:0"),
    ("drop, 2000 steps", "DropScene2000Steps/sleeping:1", "DropScene2000Steps/sleeping:0", None),
    ("funnel, 2000 steps", "FunnelScene2000Steps/sleeping:1", "FunnelScene2000Steps/sleeping:0", None),
    ("pile 2x2x4", "PileScene100Steps/footprint:2/sleeping:1", "PileScene100Steps/footprint:2/sleeping:0",
     "BulletPileScene100Steps/footprint:2"),
    ("pile 4x4x4", "PileScene100Steps/footprint:4/sleeping:1", "PileScene100Steps/footprint:4/sleeping:0",
     "BulletPileScene100Steps/footprint:4"),
    ("pile 8x8x4", "PileScene100Steps/footprint:8/sleeping:1", "PileScene100Steps/footprint:8/sleeping:0", None),
]


def load(path):
    with open(path) as f:
        data = json.load(f)
    runs = {}
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        name = b.get("run_name", b["name"])
        entry = runs.setdefault(name, {"steps": [], "particles": None, "error": None})
        if b.get("error_occurred"):
            entry["error"] = b.get("error_message", "error")
            continue
        entry["steps"].append(b["step"] * 1e3)  # seconds per step -> ms
        entry["particles"] = int(b["particles"])
    return runs


def figure(runs, name):
    if name is None:
        return None, "-"
    run = runs.get(name)
    if run is None:
        return None, "not run"
    if run["error"]:
        return None, "refused"
    lo, mid = min(run["steps"]), statistics.median(run["steps"])
    return (lo, mid), f"{lo:.4f} / {mid:.4f}"


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    runs = load(sys.argv[1])
    print(f"{'scene':32} {'particles':>9}  {'ours sleeping':>17}  {'ours awake':>17}  {'Bullet peer':>17}"
          f"  {'peer/sleeping':>13}  {'peer/awake':>10}")
    print(f"{'':32} {'':>9}  {'ms/step min / med':>17}  {'ms/step min / med':>17}  {'ms/step min / med':>17}")
    notes = []
    for label, sleeping, awake, peer in SCENES:
        particles = next((runs[n]["particles"] for n in (sleeping, awake, peer)
                          if n in runs and runs[n]["particles"]), "")
        s, s_text = figure(runs, sleeping)
        a, a_text = figure(runs, awake)
        p, p_text = figure(runs, peer)
        ratio_s = f"{p[1] / s[1]:.1f}x" if p and s else "-"
        ratio_a = f"{p[1] / a[1]:.1f}x" if p and a else "-"
        print(f"{label:32} {particles!s:>9}  {s_text:>17}  {a_text:>17}  {p_text:>17}  {ratio_s:>13}  {ratio_a:>10}")
        if peer in runs and runs[peer]["error"]:
            notes.append(f"{label}: Bullet peer refused: {runs[peer]['error']}")
    print("ratios are of medians; peer/ours > 1 means ours is faster")
    # How the pile's cost grows with its particle count: t grows as n^exponent between the smallest and
    # the largest pile (1 is linear).
    for kind, column in (("sleeping", 1), ("awake", 2)):
        small, large = SCENES[-3][column], SCENES[-1][column]
        t0, t1 = figure(runs, small)[0], figure(runs, large)[0]
        n0, n1 = (runs.get(name, {}).get("particles") for name in (small, large))
        if t0 and t1 and n0 and n1:
            exponent = math.log(t1[1] / t0[1]) / math.log(n1 / n0)
            print(f"pile growth from {n0:,} to {n1:,} particles, ours {kind}: exponent {exponent:.2f}")
    for n in notes:
        print(n)
    return 0


if __name__ == "__main__":
    sys.exit(main())
