#!/usr/bin/env python3
"""Draws the achievement banner's pictures: one vector sprite per achievement,
written to content/Achievements/<NAME>.json.

Every picture is a dark round badge with a ring in its group's colour and a
pictogram of the deed; tiered achievements carry one to four gold pips below it.
Coordinates are sprite units, the badge 0.96 across, the pivot at its centre.

Usage: python3 tools/achievement_pictures.py [--out CONTENT_DIR]
"""

import argparse
import json
import math
import os

INK = "#1E2228"
ACCENT = "#3D6FA8"
RED = "#C0392B"
GOLD = "#E8B923"
GOLD_LIGHT = "#FFE27A"
STONE = "#8D8A84"
STONE_SHADE = "#6B6862"
PARCHMENT = "#F2E6C8"
BROWN = "#5A4630"
WOOD = "#8A6238"
BLOOD = "#A31515"
DEAD = "#7C8C66"
DEAD_RAGS = "#4E5A3E"
HEAL = "#3FBF5F"
NIGHT = "#2A3A66"


def r(v):
    return round(v, 3)


def line(a, b, width=0.06, color=PARCHMENT, width_end=None):
    s = {"kind": "LINE", "points": [[r(a[0]), r(a[1])], [r(b[0]), r(b[1])]], "width": width, "color": color}
    if width_end is not None:
        s["widthEnd"] = width_end
    return s


def polyline(points, width=0.05, color=PARCHMENT):
    return {"kind": "POLYLINE", "points": [[r(x), r(y)] for x, y in points], "width": width, "color": color}


def circle(c, radius, color, filled=True, width=0.05):
    s = {"kind": "CIRCLE", "points": [[r(c[0]), r(c[1])]], "radius": r(radius), "color": color}
    if not filled:
        s["filled"] = False
        s["width"] = width
    return s


def polygon(points, color, filled=True, width=0.04):
    s = {"kind": "POLYGON", "points": [[r(x), r(y)] for x, y in points], "color": color}
    if not filled:
        s["filled"] = False
        s["width"] = width
    return s


def rect(x0, y0, x1, y1, color):
    return polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], color)


def star_points(cx, cy, outer, inner, n=5, turn=90.0):
    pts = []
    for i in range(2 * n):
        a = math.radians(turn + i * 180.0 / n)
        rad = outer if i % 2 == 0 else inner
        pts.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
    return pts


def arc(cx, cy, radius, a0, a1, steps=10):
    return [(cx + radius * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + radius * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


def badge(ring):
    return [circle((0, 0), 0.48, INK), circle((0, 0), 0.445, ring, filled=False, width=0.045)]


def pips(count, y=-0.33):
    gap = 0.1
    x0 = -gap * (count - 1) / 2
    return [polygon(star_points(x0 + i * gap, y, 0.05, 0.021), GOLD) for i in range(count)]


# --- pictograms (centred, about 0.6 across) -------------------------------------------

def sword(angle=45.0, scale=1.0, dx=0.0, dy=0.0):
    a = math.radians(angle)
    ux, uy = math.cos(a), math.sin(a)
    px, py = -uy, ux

    def at(t, s=0.0):
        return (dx + (ux * t + px * s) * scale, dy + (uy * t + py * s) * scale)
    return [line(at(-0.12), at(0.3), 0.07 * scale, "#D8DEE6", 0.03 * scale),
            line(at(-0.12, -0.09), at(-0.12, 0.09), 0.05 * scale, GOLD),
            line(at(-0.25), at(-0.13), 0.05 * scale, WOOD),
            circle(at(-0.27), 0.035 * scale, GOLD)]


def spear(angle=45.0, scale=1.0, dx=0.0, dy=0.0):
    a = math.radians(angle)
    ux, uy = math.cos(a), math.sin(a)
    px, py = -uy, ux

    def at(t, s=0.0):
        return (dx + (ux * t + px * s) * scale, dy + (uy * t + py * s) * scale)
    return [line(at(-0.32), at(0.2), 0.045 * scale, WOOD),
            polygon([at(0.36), at(0.19, 0.06), at(0.22), at(0.19, -0.06)], "#D8DEE6")]


def bow(dx=0.0, dy=0.0, scale=1.0):
    pts = [(dx + scale * x, dy + scale * y) for x, y in arc(0.12, 0, 0.3, 120, 240, 12)]
    top, bottom = pts[0], pts[-1]
    return [polyline(pts, 0.06 * scale, WOOD), line(top, bottom, 0.018 * scale, PARCHMENT),
            line((dx - 0.24 * scale, dy), (dx + 0.26 * scale, dy), 0.03 * scale, PARCHMENT),
            polygon([(dx + 0.3 * scale, dy), (dx + 0.22 * scale, dy + 0.05 * scale), (dx + 0.22 * scale, dy - 0.05 * scale)],
                    "#D8DEE6"),
            line((dx - 0.24 * scale, dy), (dx - 0.16 * scale, dy + 0.05 * scale), 0.025 * scale, RED),
            line((dx - 0.24 * scale, dy), (dx - 0.16 * scale, dy - 0.05 * scale), 0.025 * scale, RED)]


def staff(dx=0.0, dy=0.0, scale=1.0):
    return [line((dx - 0.14 * scale, dy - 0.3 * scale), (dx + 0.1 * scale, dy + 0.18 * scale), 0.05 * scale, WOOD),
            circle((dx + 0.13 * scale, dy + 0.24 * scale), 0.1 * scale, "#7FD4F0"),
            circle((dx + 0.1 * scale, dy + 0.27 * scale), 0.035 * scale, "#FFFFFF")]


def club(dx=0.0, dy=0.0, scale=1.0):
    return [line((dx - 0.2 * scale, dy - 0.26 * scale), (dx + 0.12 * scale, dy + 0.2 * scale), 0.06 * scale,
                 WOOD, 0.17 * scale),
            circle((dx + 0.04 * scale, dy + 0.12 * scale), 0.025 * scale, BROWN),
            circle((dx + 0.1 * scale, dy + 0.02 * scale), 0.02 * scale, BROWN)]


def pickaxe(dx=0.0, dy=0.0, scale=1.0):
    head = [(dx + x * scale, dy + y * scale) for x, y in arc(0.0, -0.02, 0.3, 40, 140, 10)]
    return [line((dx - 0.16 * scale, dy - 0.3 * scale), (dx + 0.06 * scale, dy + 0.26 * scale), 0.05 * scale, WOOD),
            polyline(head, 0.06 * scale, STONE)]


def shield(dx=0.0, dy=0.0, scale=1.0, color=ACCENT):
    pts = [(-0.15, 0.18), (0.15, 0.18), (0.15, 0.0), (0.0, -0.2), (-0.15, 0.0)]
    pts = [(dx + x * scale, dy + y * scale) for x, y in pts]
    return [polygon(pts, color), polygon(pts, PARCHMENT, filled=False, width=0.025 * scale)]


def drop(dx, dy, scale=1.0):
    return [polygon([(dx, dy + 0.09 * scale), (dx + 0.045 * scale, dy), (dx, dy - 0.04 * scale),
                     (dx - 0.045 * scale, dy)], BLOOD),
            circle((dx, dy - 0.005 * scale), 0.045 * scale, BLOOD)]


def figure(dx, dy, scale=1.0, color=PARCHMENT):
    return [circle((dx, dy + 0.13 * scale), 0.07 * scale, color),
            line((dx, dy + 0.05 * scale), (dx, dy - 0.1 * scale), 0.06 * scale, color),
            line((dx, dy - 0.1 * scale), (dx - 0.06 * scale, dy - 0.22 * scale), 0.05 * scale, color),
            line((dx, dy - 0.1 * scale), (dx + 0.06 * scale, dy - 0.22 * scale), 0.05 * scale, color),
            line((dx, dy + 0.02 * scale), (dx - 0.08 * scale, dy - 0.06 * scale), 0.045 * scale, color),
            line((dx, dy + 0.02 * scale), (dx + 0.08 * scale, dy - 0.06 * scale), 0.045 * scale, color)]


def flag(dy=0.02):
    return [line((-0.14, -0.24 + dy), (-0.14, 0.26 + dy), 0.04, PARCHMENT),
            polygon([(-0.12, 0.25 + dy), (0.2, 0.17 + dy), (-0.12, 0.07 + dy)], RED)]


def crown(dy=0.02, color=GOLD):
    pts = [(-0.22, -0.12), (0.22, -0.12), (0.24, 0.14), (0.12, 0.02), (0.0, 0.2), (-0.12, 0.02), (-0.24, 0.14)]
    pts = [(x, y + dy) for x, y in pts]
    return [polygon(pts, color), rect(-0.22, -0.17 + dy, 0.22, -0.1 + dy, GOLD_LIGHT),
            circle((0.0, -0.04 + dy), 0.035, RED), circle((-0.24, 0.15 + dy), 0.025, GOLD_LIGHT),
            circle((0.24, 0.15 + dy), 0.025, GOLD_LIGHT), circle((0.0, 0.21 + dy), 0.025, GOLD_LIGHT)]


def chevrons(dx=0.2, dy=0.16, color=GOLD):
    return [polyline([(dx - 0.09, dy - 0.04), (dx, dy + 0.05), (dx + 0.09, dy - 0.04)], 0.045, color),
            polyline([(dx - 0.09, dy - 0.12), (dx, dy - 0.03), (dx + 0.09, dy - 0.12)], 0.045, color)]


def moon(dx=0.0, dy=0.03, scale=1.0):
    return [circle((dx, dy), 0.2 * scale, "#F2EBC8"), circle((dx + 0.09 * scale, dy + 0.06 * scale), 0.18 * scale, INK)]


def skull(dx=0.0, dy=0.02, scale=1.0):
    return [circle((dx, dy + 0.04 * scale), 0.17 * scale, DEAD),
            rect(dx - 0.09 * scale, dy - 0.16 * scale, dx + 0.09 * scale, dy - 0.04 * scale, DEAD),
            circle((dx - 0.065 * scale, dy + 0.02 * scale), 0.045 * scale, INK),
            circle((dx + 0.065 * scale, dy + 0.02 * scale), 0.045 * scale, INK),
            line((dx - 0.04 * scale, dy - 0.13 * scale), (dx - 0.04 * scale, dy - 0.08 * scale), 0.02 * scale, INK),
            line((dx + 0.04 * scale, dy - 0.13 * scale), (dx + 0.04 * scale, dy - 0.08 * scale), 0.02 * scale, INK),
            line((dx, dy - 0.13 * scale), (dx, dy - 0.08 * scale), 0.02 * scale, INK)]


def gold_bag(dx=0.0, dy=0.0):
    return [circle((dx, dy - 0.06), 0.19, WOOD), polygon([(dx - 0.08, dy + 0.1), (dx + 0.08, dy + 0.1),
                                                         (dx + 0.12, dy + 0.2), (dx - 0.12, dy + 0.2)], WOOD),
            line((dx - 0.09, dy + 0.1), (dx + 0.09, dy + 0.1), 0.035, BROWN),
            circle((dx - 0.2, dy - 0.2), 0.07, GOLD), circle((dx - 0.2, dy - 0.2), 0.035, GOLD_LIGHT),
            circle((dx + 0.22, dy - 0.18), 0.06, GOLD), circle((dx + 0.22, dy - 0.18), 0.03, GOLD_LIGHT),
            circle((dx, dy - 0.06), 0.06, GOLD)]


def portrait(inner):
    frame = [(-0.22, -0.24), (0.22, -0.24), (0.22, 0.24), (-0.22, 0.24)]
    return [polygon(frame, NIGHT), polygon(frame, GOLD, filled=False, width=0.035)] + inner


def head(dx=0.0, dy=0.0, scale=1.0, color=PARCHMENT):
    return [circle((dx, dy + 0.06 * scale), 0.1 * scale, color),
            polygon([(dx - 0.16 * scale, dy - 0.2 * scale), (dx + 0.16 * scale, dy - 0.2 * scale),
                     (dx + 0.1 * scale, dy - 0.06 * scale), (dx - 0.1 * scale, dy - 0.06 * scale)], color)]


def statue():
    return [rect(-0.22, -0.26, 0.22, -0.16, STONE_SHADE), rect(-0.16, -0.16, 0.16, -0.1, STONE),
            polygon([(-0.1, -0.1), (0.1, -0.1), (0.07, 0.14), (-0.07, 0.14)], STONE),
            circle((0.0, 0.2), 0.07, STONE), line((-0.1, 0.0), (0.1, 0.0), 0.04, ACCENT)]


def barricade():
    shapes = [line((-0.26, -0.12), (0.26, 0.04), 0.06, WOOD), line((-0.26, 0.04), (0.26, -0.12), 0.06, WOOD)]
    for x in (-0.18, 0.0, 0.18):
        shapes.append(polygon([(x - 0.05, -0.24), (x + 0.05, -0.24), (x + 0.05, 0.12), (x, 0.24), (x - 0.05, 0.12)],
                              WOOD))
        shapes.append(line((x, -0.22), (x, 0.12), 0.015, BROWN))
    shapes.append(rect(-0.28, -0.28, 0.28, -0.22, STONE))
    return shapes


def heart(dx=0.0, dy=0.0, scale=1.0, color=HEAL):
    pts = []
    for i in range(24):
        t = math.tau * i / 24
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((dx + x * 0.014 * scale, dy + y * 0.014 * scale))
    return [polygon(pts, color)]


def crossed(shapes_a, shapes_b):
    return shapes_a + shapes_b


def slash():
    return [line((-0.3, -0.3), (0.3, 0.3), 0.07, RED)]


KIND_WEAPON = {
    "RIVOREZURA": lambda: sword(45),
    "ARCHER": lambda: bow(),
    "VEVOZAVA": lambda: bow(),
    "VUVIVAZU": lambda: shield(-0.06, -0.04, 1.1) + spear(60, 1.0, 0.04, 0.0),
    "VEVERORO": lambda: staff(),
    "GIANT": lambda: club(),
    "MINER": lambda: pickaxe(),
    "STATUE": lambda: statue(),
}


def pictures():
    p = {}
    for name, count in (("NORMAL", 1), ("HARD", 2), ("INSANE", 3)):
        p["FINISH_" + name] = badge(GOLD) + flag() + pips(count)
        p["WIN_%s_CROWN" % name] = badge(GOLD) + crown() + pips(count)
    for kind in ("RIVOREZURA", "ARCHER", "VUVIVAZU", "VEVERORO", "GIANT"):
        p["FIRST_KILL_AS_" + kind] = badge(RED) + KIND_WEAPON[kind]() + drop(0.2, -0.2)
    for kind in ("MINER", "VEVOZAVA", "RIVOREZURA", "VUVIVAZU", "VEVERORO", "STATUE", "GIANT"):
        p["FULL_" + kind] = badge(ACCENT) + KIND_WEAPON[kind]() + chevrons()
    p["DAMAGE_FROM_BEHIND"] = (badge(RED) + figure(0.1, 0.02, 1.3)
                               + [line((-0.32, 0.02), (-0.08, 0.02), 0.05, "#D8DEE6"),
                                  polygon([(-0.02, 0.02), (-0.1, 0.07), (-0.1, -0.03)], "#D8DEE6")]
                               + drop(0.02, -0.02, 0.8))
    p["THROW_A_SPEAR"] = (badge(ACCENT) + spear(25, 1.05, 0.05, 0.02)
                          + [line((-0.34, 0.12), (-0.18, 0.18), 0.025, PARCHMENT),
                             line((-0.36, 0.0), (-0.2, 0.06), 0.025, PARCHMENT),
                             line((-0.32, -0.12), (-0.16, -0.06), 0.025, PARCHMENT)])
    p["SWORD_JUMP"] = (badge(ACCENT) + sword(-90, 1.0, 0.0, 0.06)
                       + [polyline(arc(0.0, -0.1, 0.3, 160, 20, 12), 0.03, GOLD_LIGHT),
                          line((-0.16, -0.3), (0.16, -0.3), 0.04, STONE)])
    p["DROP_OFF_GOLD"] = badge(GOLD) + gold_bag()
    p["MAX_POPULATION"] = (badge(ACCENT) + figure(-0.18, -0.02, 0.9) + figure(0.18, -0.02, 0.9)
                           + figure(0.0, 0.04, 1.1) + [line((-0.3, -0.3), (0.3, -0.3), 0.03, GOLD)])
    ring = [circle((0.3 * math.cos(math.tau * i / 8), 0.3 * math.sin(math.tau * i / 8)), 0.035, GOLD) for i in range(8)]
    p["EIGHT_MINERS"] = badge(GOLD) + pickaxe(0.0, 0.0, 0.8) + ring
    p["PHALANX"] = badge(ACCENT) + [s for x in (-0.2, 0.0, 0.2) for s in spear(90, 0.85, x, 0.08)] + \
        [s for x in (-0.2, 0.0, 0.2) for s in shield(x, -0.08, 0.9)]
    p["ARCHER_CLAN"] = badge(ACCENT) + [s for a in (70, 90, 110) for s in arrow(a)]
    p["DONT_NEED_NO_UPGRADES"] = badge(RED) + chevrons(0.0, 0.06, GOLD) + slash()
    p["UNLOCK_ALL_AVATARS"] = badge(GOLD) + [s for x, y in ((-0.13, 0.13), (0.13, 0.13), (-0.13, -0.13), (0.13, -0.13))
                                             for s in head(x, y, 0.55)]
    p["UNLOCK_VEVOZAVA_AVATAR"] = badge(GOLD) + portrait(head(-0.04, -0.02) + bow(0.1, 0.0, 0.45))
    p["UNLOCK_VUVIVAZU_AVATAR"] = badge(GOLD) + portrait(head(-0.02, -0.02) + [
        polygon([(-0.1, 0.1), (0.06, 0.1), (-0.02, 0.22)], RED)] + spear(90, 0.6, 0.14, 0.02))
    p["UNLOCK_VEVERORO_AVATAR"] = badge(GOLD) + portrait(
        head(-0.04, -0.02) + [polygon([(-0.16, 0.06), (0.08, 0.06), (-0.04, 0.22)], ACCENT)] + staff(0.1, 0.0, 0.55))
    p["UNLOCK_GIANT_AVATAR"] = badge(GOLD) + portrait(head(0.0, -0.02, 1.25, STONE) + club(0.1, 0.04, 0.5))
    for days, count in ((1, 1), (5, 2), (10, 3), (20, 4)):
        p["ENDLESS_DEAD_%d_DAY" % days] = badge(NIGHT) + moon() + pips(count)
    p["ENDLESS_DEAD_KILL_100"] = badge(DEAD_RAGS) + skull() + pips(1)
    p["ENDLESS_DEAD_KILL_1000"] = badge(DEAD_RAGS) + skull() + pips(2)
    p["ENDLESS_DEAD_KILL_RUV_WITH_USER"] = badge(DEAD_RAGS) + skull(0.0, 0.06, 1.25) + sword(20, 1.0, 0.0, -0.12)
    p["ENDLESS_DEAD_BARRICADE"] = badge(NIGHT) + barricade()
    p["ENDLESS_DEAD_VAROZID_LIVES"] = badge(NIGHT) + moon(0.14, 0.16, 0.6) + heart(-0.04, -0.04, 1.1)
    return p


def arrow(angle):
    a = math.radians(angle)
    ux, uy = math.cos(a), math.sin(a)
    tip = (0.3 * ux, 0.3 * uy - 0.04)
    tail = (-0.28 * ux, -0.28 * uy - 0.04)
    px, py = -uy, ux
    return [line(tail, tip, 0.03, PARCHMENT),
            polygon([(tip[0] + 0.06 * ux, tip[1] + 0.06 * uy), (tip[0] + 0.04 * px, tip[1] + 0.04 * py),
                     (tip[0] - 0.04 * px, tip[1] - 0.04 * py)], "#D8DEE6"),
            line(tail, (tail[0] + 0.08 * ux + 0.04 * px, tail[1] + 0.08 * uy + 0.04 * py), 0.025, RED),
            line(tail, (tail[0] + 0.08 * ux - 0.04 * px, tail[1] + 0.08 * uy - 0.04 * py), 0.025, RED)]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "content"))
    args = parser.parse_args()
    folder = os.path.join(os.path.normpath(args.out), "Achievements")
    os.makedirs(folder, exist_ok=True)
    made = pictures()
    for name, shapes in sorted(made.items()):
        with open(os.path.join(folder, name + ".json"), "w", encoding="utf-8") as out:
            json.dump({"shapes": shapes, "pivot": [0, 0]}, out, indent=1)
            out.write("\n")
    print(f"wrote {len(made)} pictures under {folder}")


if __name__ == "__main__":
    main()
