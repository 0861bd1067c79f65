# Runs tests/levels/level_probe on a script and reads its report. Imported by plan.py and remake.
# The probe is $JF_LEVEL_PROBE, else build/levels/tests/levels/level_probe of this tree.
import os
import subprocess

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))


def probe_path():
    p = os.environ.get("JF_LEVEL_PROBE", os.path.join(ROOT, "build", "levels", "tests", "levels", "level_probe"))
    if not os.access(p, os.X_OK):
        raise SystemExit(f"no level_probe at {p}: build it (cmake --build BUILD --target level_probe) "
                         "and give its path in JF_LEVEL_PROBE")
    return p


class Report:
    def __init__(self):
        self.samples = []  # (frame, level, x, y, died, finished)
        self.complete = []  # (level, frame)
        self.hash = None
        self.deaths = 0
        self.frames = 0
        self.exit = None


def run(level, script, every=1, more=30):
    r = subprocess.run([probe_path(), str(level), script, str(every), str(more)], capture_output=True, text=True)
    rep = Report()
    for line in r.stdout.splitlines():
        p = line.split()
        if len(p) >= 4 and p[0].isdigit() and p[1].startswith("L"):
            rep.samples.append((int(p[0]), int(p[1][1:]), float(p[2]), float(p[3]), "DIED" in p, "finished" in p))
        elif line.startswith("level ") and "complete screen at frame" in line:
            rep.complete.append((int(p[1]), int(p[-1])))
        elif line.startswith("trajectory hash"):
            rep.hash = p[2]
        elif line.startswith("deaths"):
            rep.deaths = int(p[1].rstrip(","))
            rep.frames = int(p[3].rstrip(","))
            rep.exit = int(p[5])
    if rep.exit is None:
        raise RuntimeError(f"level_probe failed on level {level}, {script}: {r.stderr.strip()[-500:]}")
    return rep
