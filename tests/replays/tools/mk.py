# mk.py OUT PLAN... : writes an input script. PLAN items: "play@F" (play button tap at F), "next@F"
# (advance button tap at F), "F:dx[:frames[:dy]]" a drag of dx pixels right (negative left) starting
# at frame F over `frames` frames (default 40). Also imported by plan.py and remake.
import sys


def lines(items):
    out = []
    for item in items:
        if item.startswith("play@"):
            f = int(item[5:])
            out += [f"{f} touch down 0 270 190", f"{f + 1} touch up 0 270 190"]
        elif item.startswith("next@"):
            f = int(item[5:])
            out += [f"{f} touch down 0 270 210", f"{f + 1} touch up 0 270 210"]
        else:
            p = item.split(":")
            f, dx = int(p[0]), int(p[1])
            n = int(p[2]) if len(p) > 2 else 40
            dy = int(p[3]) if len(p) > 3 else 0
            x0 = 270 - dx // 2
            out.append(f"{f} drag {x0} 480 {x0 + dx} {480 + dy} {n}")
    return out


def last_frame(items):
    # The frame on which the last item's touches end.
    ends = []
    for item in items:
        if "@" in item:
            ends.append(int(item.split("@")[1]) + 1)
        else:
            p = item.split(":")
            ends.append(int(p[0]) + (int(p[2]) if len(p) > 2 else 40))
    return max(ends)


def write(path, items, header=()):
    with open(path, "w") as f:
        f.write("".join(h + "\n" for h in header) + "\n".join(lines(items)) + "\n")


if __name__ == "__main__":
    write(sys.argv[1], sys.argv[2:])
