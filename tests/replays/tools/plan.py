# plan.py LEVEL OUT [START_PLAN...]: greedy search of drags that bring the jelly down a level.
# Every STEP frames it tries a few drags, plays each through the real game (level_probe) up to a
# horizon, and keeps the one that ends lowest without dying (or finishes).
import subprocess, sys, os
P = "/work/main/build/levels/tests/levels/level_probe"
level, out = sys.argv[1], sys.argv[2]
plan = sys.argv[3:] or ["play@60"]
STEP, HORIZON, FIRST = int(os.environ.get("STEP", 110)), int(os.environ.get("HORIZON", 260)), int(os.environ.get("FIRST", 120))
CANDS = [0, 300, -300, 500, -500, 150, -150]

def script(items, path):
    subprocess.run(["python3", "/tmp/jfgen/mk.py", path] + items, check=True)

def run(items, until):
    script(items, "/tmp/jfgen/plan_try.txt")
    last = max([int(i.split("@")[1]) if "@" in i else int(i.split(":")[0]) + 60 for i in items])
    more = max(0, until - last)
    r = subprocess.run([P, level, "/tmp/jfgen/plan_try.txt", "10", str(more)], capture_output=True, text=True).stdout
    deaths, y, fin, fin_frame = 0, 0.0, False, None
    for line in r.splitlines():
        p = line.split()
        if len(p) >= 4 and p[0].isdigit() and p[1].startswith("L"):
            f = int(p[0])
            if f > until: break
            y = float(p[3])
            if "DIED" in line: deaths += 1
            if "finished" in line and not fin: fin, fin_frame = True, f
    return deaths, y, fin, fin_frame

t = FIRST
while t < 6000:
    best = None
    for dx in CANDS:
        items = plan + ([f"{t}:{dx}:50"] if dx else [])
        d, y, fin, ff = run(items, t + HORIZON)
        score = (-100000 + ff) if fin else d * 1000 + y + abs(dx) * 0.001
        if best is None or score < best[0]:
            best = (score, dx, d, y, fin, ff)
    score, dx, d, y, fin, ff = best
    if dx: plan.append(f"{t}:{dx}:50")
    print(f"t={t} dx={dx} deaths={d} y={y:.1f} fin={fin}", flush=True)
    if fin:
        print("finished at", ff); break
    t += STEP
print(" ".join(plan))
open(out, "w").write(" ".join(plan) + "\n")
