# plan.py LEVEL OUT [--header FILE] [--scratch DIR] [PLAN...]: finds drags that bring the jelly down a
# level into the glasses and writes the replay to OUT (the play tap, the drags, the advance tap).
# A greedy search: every STEP frames it tries a few drags, plays each through the real game
# (level_probe, see probe.py) up to HORIZON frames ahead, and keeps the one that ends lowest without
# dying, or the one that finishes first. PLAN items (mk.py) seed the search; default "play@60".
# --header FILE takes the first line of FILE (the old replay: "# Level N replay: the idea") as OUT's
# first line. --scratch DIR holds the trial scripts (default: a new temporary folder, removed after).
# Env: STEP (110), HORIZON (260), FIRST (120: frame of the first drag), MAX (7000: give up there).
# Exit status 0 when the replay finishes the level, 1 when the search could not finish it.
import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mk  # noqa: E402
import probe  # noqa: E402

# The drags tried at each decision, in pixels of the 540-wide screen (CANDS="0,300,-300" overrides).
# Decisions without STUCK_DROP units of descent after which two-drag sequences are tried.
STUCK, STUCK_DROP = 3, 0.5
CANDS = [int(x) for x in os.environ.get("CANDS", "0,300,-300,500,-500,150,-150").split(",")]
# The advance tap comes this long after the complete screen shows (its buttons have faded in), on a
# frame that is a multiple of 6, so that compose.py can chain the replay with the same physics steps.
TAP_AFTER = 90


def header(level, old):
    idea = f"# Level {level} replay"
    if old and os.path.exists(old):
        first = open(old).readline().rstrip("\n")
        if first.startswith("#"):
            idea = first
    return [idea,
            f"# From the start screen of a run with --level {level}: the play button (270, 190), the drags that",
            "# steer the jelly down the course into the glasses, then the advance button of the complete screen",
            "# (270, 210). Frames at 60 a second from the boot; the level loads at frame 22. The drags were found",
            "# by tests/replays/tools/plan.py (tests/replays/tools/remake makes every replay again); the test",
            "# suite plays this file and expects the complete screen."]


def rank(deaths, y, finished, pixels):
    """Lower is better: an earlier finish, else fewer deaths, then lower down, then less dragging."""
    return (-100000 + finished) if finished is not None else deaths * 1000 + y + pixels * 0.001


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("level", type=int)
    ap.add_argument("out")
    ap.add_argument("plan", nargs="*")
    ap.add_argument("--header")
    ap.add_argument("--scratch")
    a = ap.parse_args()
    step = int(os.environ.get("STEP", 110))
    horizon = int(os.environ.get("HORIZON", 260))
    first = int(os.environ.get("FIRST", 120))
    limit = int(os.environ.get("MAX", 7000))
    scratch = a.scratch or tempfile.mkdtemp(prefix=f"jf_plan{a.level}_")
    os.makedirs(scratch, exist_ok=True)
    trial = os.path.join(scratch, f"plan{a.level}_try.txt")
    plan = a.plan or ["play@60"]
    tag = f"level {a.level}:"

    def play(items, until):
        mk.write(trial, items)
        rep = probe.run(a.level, trial, 10, max(0, until - mk.last_frame(items)))
        deaths, y, fin = 0, 0.0, None
        for f, lv, _, sy, died, finished in rep.samples:
            if f > until:
                break
            if lv != a.level:
                continue
            y = sy
            deaths += died
            if finished and fin is None:
                fin = f
        return deaths, y, fin

    t, finished, last = first, None, (0, 0.0)
    heights = []
    try:
        while t < limit:
            best = None
            for dx in CANDS:
                items = plan + ([f"{t}:{dx}:50"] if dx else [])
                d, y, fin = play(items, t + horizon)
                score = rank(d, y, fin, abs(dx))
                if best is None or score < best[0]:
                    best = (score, dx, d, y, fin)
            _, dx, d, y, fin = best
            moves = [(t, dx)]
            # Stuck on a shelf where every single drag rises or dies: look two drags ahead, so a move
            # back (up the shelf) that leads to a way down can be found.
            if fin is None and len(heights) >= STUCK and heights[-STUCK] - y < STUCK_DROP:
                for dx1 in CANDS:
                    for dx2 in CANDS:
                        if not dx1 and not dx2:
                            continue
                        items = plan + ([f"{t}:{dx1}:50"] if dx1 else []) + ([f"{t + step}:{dx2}:50"] if dx2 else [])
                        d2, y2, fin2 = play(items, t + step + horizon)
                        score = rank(d2, y2, fin2, abs(dx1) + abs(dx2))
                        if score < best[0]:
                            best, moves = (score, dx2, d2, y2, fin2), [(t, dx1), (t + step, dx2)]
                _, dx, d, y, fin = best
            for mt, mdx in moves:
                if mdx:
                    plan.append(f"{mt}:{mdx}:50")
            last = (moves[-1][0], y)
            heights.append(y)
            print(f"{tag} t={t} moves={[m for _, m in moves]} deaths={d} y={y:.1f}", flush=True)
            if fin is not None:
                finished = fin
                break
            t = moves[-1][0] + step
        if finished is None:
            print(f"{tag} FAILED: the search did not finish the level by frame {limit}; "
                  f"the jelly was at y={last[1]:.1f} at frame {last[0]}", flush=True)
            return 1
        mk.write(trial, plan)
        rep = probe.run(a.level, trial, 1000, 400)
        done = [f for lv, f in rep.complete if lv == a.level]
        if not done:
            print(f"{tag} FAILED: the jelly finished at frame {finished} but no complete screen showed")
            return 1
        tap = -(-(done[0] + TAP_AFTER) // 6) * 6
        plan.append(f"next@{tap}")
        mk.write(a.out, plan, header(a.level, a.header))
        print(f"{tag} finished at frame {finished}, complete screen at {done[0]}, deaths {rep.deaths}: "
              + " ".join(plan), flush=True)
        return 0
    finally:
        if not a.scratch:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
