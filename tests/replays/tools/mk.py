# mk.py OUT PLAN... : writes an input script. PLAN items: "tap@F" (play/advance button tap at F),
# "F:dx[:frames[:dy]]" a drag of dx pixels right (negative left) starting at frame F.
import sys
out = sys.argv[1]
lines = []
for item in sys.argv[2:]:
    if item.startswith("play@"):
        f = int(item[5:]); lines += [f"{f} touch down 0 270 190", f"{f+1} touch up 0 270 190"]
    elif item.startswith("next@"):
        f = int(item[5:]); lines += [f"{f} touch down 0 270 210", f"{f+1} touch up 0 270 210"]
    else:
        p = item.split(":")
        f, dx = int(p[0]), int(p[1]); n = int(p[2]) if len(p) > 2 else 40; dy = int(p[3]) if len(p) > 3 else 0
        x0 = 270 - dx // 2
        lines.append(f"{f} drag {x0} 480 {x0+dx} {480+dy} {n}")
open(out, "w").write("\n".join(lines) + "\n")
