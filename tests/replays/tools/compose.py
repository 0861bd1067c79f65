# compose.py OUT LEVEL_SCRIPT... : chains level replays into one run. Each level script counts frames
# from the boot of a standalone run, where the level loads at frame 22; after an advance tap at frame
# A the next level loads at A + 16. The tap frames are moved to a multiple of 6 frames after the
# level load, so the 0.02 s physics steps fall on the same frames as in the standalone run.
import sys
LOAD, AFTER_TAP = 22, 16
out, scripts = sys.argv[1], sys.argv[2:]
lines, offset = [], 0
for i, path in enumerate(scripts):
    events = []
    for raw in open(path):
        s = raw.split("#")[0].strip()
        if not s: continue
        f, rest = s.split(" ", 1)
        events.append((int(f), rest))
    taps = [f for f, r in events if r.startswith("touch down 0 270 210")]
    lines.append(f"# level replay {path.split('/')[-1]} from frame {offset}")
    for f, r in events:
        lines.append(f"{f + offset} {r}")
    tap = taps[-1] + offset
    offset = tap + AFTER_TAP - LOAD
    assert (offset % 6) == 0, (path, offset)
open(out, "w").write("\n".join(lines) + "\n")
