# compose.py OUT LEVEL_SCRIPT... : chains level replays into one run. Each level script counts frames
# from the boot of a standalone run, where the level loads at frame 22; after an advance tap at frame
# A the next level loads at A + 16. The tap frames are moved to a multiple of 6 frames after the
# level load, so the 0.02 s physics steps fall on the same frames as in the standalone run.
# --title TEXT: the comment lines at the top of OUT.
import argparse

LOAD, AFTER_TAP = 22, 16


def compose(out, scripts, title=()):
    lines, offset = [f"# {t}" for t in title], 0
    for path in scripts:
        events = []
        for raw in open(path):
            s = raw.split("#")[0].strip()
            if not s:
                continue
            f, rest = s.split(" ", 1)
            events.append((int(f), rest))
        taps = [f for f, r in events if r.startswith("touch down 0 270 210")]
        if not taps:
            raise SystemExit(f"compose: {path} has no advance tap")
        lines.append(f"# level replay {path.split('/')[-1]} from frame {offset}")
        for f, r in events:
            lines.append(f"{f + offset} {r}")
        offset = taps[-1] + offset + AFTER_TAP - LOAD
        if offset % 6:
            raise SystemExit(f"compose: the advance tap of {path} is not on a multiple of 6 frames")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("scripts", nargs="+")
    ap.add_argument("--title", action="append", default=[])
    a = ap.parse_args()
    compose(a.out, a.scripts, a.title)
