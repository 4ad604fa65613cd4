#!/usr/bin/env python3
"""Draws the selection rectangle's 32 x 32 pointer pictures as XPM files.

Each picture is black strokes with a white outline on a transparent ground; the hot
spot is the centre (16, 16). Run it again after changing a shape."""
import math
import os

SIZE = 32
C = 15.5  # centre of the 32 x 32 grid, in pixel-centre coordinates


def seg_dist(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    wx, wy = px - ax, py - ay
    L = vx * vx + vy * vy
    t = 0 if L == 0 else max(0.0, min(1.0, (wx * vx + wy * vy) / L))
    dx, dy = px - (ax + t * vx), py - (ay + t * vy)
    return math.hypot(dx, dy)


def arrow(angle_deg, length=12, head=5, both=False, start=0):
    """Segments of an arrow from the centre (or from `start` along it) pointing at angle."""
    a = math.radians(angle_deg)
    ux, uy = math.cos(a), -math.sin(a)
    tip = (C + ux * length, C + uy * length)
    base = (C + ux * start, C + uy * start) if not both else (C - ux * length, C - uy * length)
    segs = [(base, tip)]

    def headat(p, dx, dy):
        for s in (+1, -1):
            ha = math.atan2(-dy, dx) + math.pi + s * math.radians(40)
            segs.append((p, (p[0] + math.cos(ha) * head, p[1] - math.sin(ha) * head)))

    headat(tip, ux, uy)
    if both:
        headat(base, -ux, -uy)
    return segs


def lock():
    segs = []
    # body
    for y in (17, 27):
        segs.append(((9, y), (22, y)))
    for x in (9, 22):
        segs.append(((x, 17), (x, 27)))
    # shackle
    pts = [(11.5 + 4 * (1 - math.cos(t / 10 * math.pi)), 11 - 5 * math.sin(t / 10 * math.pi)) for t in range(11)]
    segs.append(((11.5, 17), (11.5, 11)))
    segs.append(((19.5, 17), (19.5, 11)))
    for p, q in zip(pts, pts[1:]):
        segs.append((p, q))
    segs.append(((15.5, 21), (15.5, 23)))
    return segs


def move():
    segs = []
    for ang in (0, 90, 180, 270):
        segs += arrow(ang, length=12, head=4)
    return segs


SHAPES = {
    "MOVETO": move(),
    "NORTHEAST": arrow(45, start=-9),
    "SOUTHWEST": arrow(225, start=-9),
    "SOUTHWESTNORTHEAST": arrow(45, both=True),
    "NORTHWEST": arrow(135, start=-9),
    "SOUTHEAST": arrow(315, start=-9),
    "NORTHWESTSOUTHEAST": arrow(135, both=True),
    "EAST": arrow(0, start=-10),
    "WEST": arrow(180, start=-10),
    "EASTWEST": arrow(0, both=True),
    "NORTH": arrow(90, start=-10),
    "SOUTH": arrow(270, start=-10),
    "NORTHSOUTH": arrow(90, both=True),
    "LOCK": lock(),
}


def render(segs):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            d = min(seg_dist(x, y, *a, *b) for a, b in segs)
            row.append("." if d <= 0.75 else ("#" if d <= 1.9 else " "))
        rows.append("".join(row))
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, segs in SHAPES.items():
        rows = render(segs)
        var = name.lower()
        with open(os.path.join(here, name + ".xpm"), "w") as f:
            f.write("/* XPM */\nstatic const char *%s[] = {\n" % var)
            f.write('"%d %d 3 1 16 16",\n' % (SIZE, SIZE))
            f.write('"  c None",\n". c #000000",\n"# c #FFFFFF",\n')
            f.write(",\n".join('"%s"' % r for r in rows))
            f.write("\n};\n")


if __name__ == "__main__":
    main()
