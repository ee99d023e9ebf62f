#!/usr/bin/env python3
"""Draws the tournament opponents' full figures, shown large on the bracket screen.

Writes one vector sprite per opponent to content/Tournament/Characters/<Name>Full.json
(Name as in tools/tournament_profiles.py). Each figure stands on a rounded panel in
the colour of the opponent's portrait badge and wears the same pieces as its portrait
(the head pieces are the portrait's own, moved onto the figure's head), so the small
round portrait in the bracket and the figure beside it read as one person; props
(pompoms, a cane, a skateboard, a trophy ...) add what the whole body can show.

The panel fixes every figure's bounds to the same 1.0 x 1.26 sprite units (the bracket's
picture frame keeps that shape), the pivot at its centre, the feet at -0.5.

Usage: python3 tools/tournament_characters.py [--out CONTENT_DIR]
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tournament_profiles as profile  # noqa: E402  (the portraits' pieces and colours)
from achievement_pictures import (  # noqa: E402
    ACCENT, BROWN, GOLD, GOLD_LIGHT, INK, NIGHT, PARCHMENT, RED, STONE, STONE_SHADE, WOOD, circle, polygon, r)

DEEP_RED = profile.DEEP_RED
TEXT = profile.TEXT
HILL = profile.HILL
SUNSET = profile.SUNSET
PURPLE = profile.PURPLE
WHITE = profile.WHITE
SKY = "#6FA8DC"
GREEN = "#3FBF5F"

HALF_W, HALF_H = 0.5, 0.63
FEET = -0.5
HIPS = (0.0, -0.1)
NECK = (0.0, 0.3)
HEAD = (0.0, 0.42)
HEAD_R = 0.1
SHOULDER_L, SHOULDER_R = (-0.07, 0.26), (0.07, 0.26)
LIMB = 0.06

# The portrait's head (profile.HEAD, profile.HEAD_R) lands on the figure's head.
HEAD_SCALE = HEAD_R / profile.HEAD_R
HEAD_OFFSET = (HEAD[0] - profile.HEAD[0] * HEAD_SCALE, HEAD[1] - profile.HEAD[1] * HEAD_SCALE)


def line(a, b, width=LIMB, color=INK):
    return profile.line(a, b, width, color)


def polyline(points, width=0.04, color=INK):
    return profile.polyline(points, width, color)


def on_head(shapes):
    """Portrait head pieces moved and scaled onto the figure's head."""
    s, (dx, dy) = HEAD_SCALE, HEAD_OFFSET
    out = []
    for shape in shapes:
        moved = dict(shape)
        moved["points"] = [[r(dx + s * x), r(dy + s * y)] for x, y in shape["points"]]
        if "radius" in shape:
            moved["radius"] = r(shape["radius"] * s)
        if "width" in shape:
            moved["width"] = r(shape["width"] * s)
        out.append(moved)
    return out


def rounded_rect(x0, y0, x1, y1, radius, steps=6):
    corners = [(x1 - radius, y1 - radius, 0), (x0 + radius, y1 - radius, 90), (x0 + radius, y0 + radius, 180),
               (x1 - radius, y0 + radius, 270)]
    points = []
    for cx, cy, a in corners:
        points += profile.arc(cx, cy, radius, a, a + 90, steps)
    return points


def backdrop(color):
    outline = rounded_rect(-HALF_W, -HALF_H, HALF_W, HALF_H, 0.1)
    return [polygon(outline, color),
            # A pale glow behind the figure keeps ink readable on the dark panels.
            circle((0, 0.05), 0.42, PARCHMENT + "40"),
            polygon([(x, FEET + 0.32 * (y - FEET)) for x, y in profile.arc(0, FEET, 0.34, 0, 360, 20)], "#00000030"),
            polygon(outline, BROWN, filled=False, width=0.035)]


def arms_at(hand_l, hand_r, color=INK, elbow_l=None, elbow_r=None):
    shapes = []
    for shoulder, elbow, hand in ((SHOULDER_L, elbow_l, hand_l), (SHOULDER_R, elbow_r, hand_r)):
        if elbow:
            shapes += [line(shoulder, elbow, LIMB, color), line(elbow, hand, LIMB, color)]
        else:
            shapes.append(line(shoulder, hand, LIMB, color))
    return shapes


def body(shirt, hands=((-0.17, -0.06), (0.17, -0.06)), elbows=(None, None), legs=INK, sleeves=None, skirt=None,
         long_coat=None, stance=0.13):
    """The stick figure: legs, a shirt over the body line, arms, neck; the head comes after."""
    feet = [(-stance, FEET), (stance, FEET)]
    shapes = [line((HIPS[0] - 0.03, HIPS[1]), feet[0], LIMB, legs), line((HIPS[0] + 0.03, HIPS[1]), feet[1], LIMB, legs),
              line((feet[0][0] - 0.05, FEET), feet[0], 0.05, INK), line(feet[1], (feet[1][0] + 0.05, FEET), 0.05, INK),
              line(HIPS, NECK, LIMB, INK)]
    if long_coat:
        shapes.append(polygon([(-0.1, 0.29), (0.1, 0.29), (0.17, -0.36), (-0.17, -0.36)], long_coat))
    if skirt:
        shapes.append(polygon([(-0.08, -0.04), (0.08, -0.04), (0.15, -0.2), (-0.15, -0.2)], skirt))
    shapes.append(polygon([(-0.1, 0.29), (0.1, 0.29), (0.08, -0.1), (-0.08, -0.1)], shirt))
    shapes += arms_at(hands[0], hands[1], sleeves or INK, elbows[0], elbows[1])
    shapes += [line((0, 0.3), (0, 0.36), 0.07, INK), circle(HEAD, HEAD_R, INK)]
    return shapes


def grandma():
    dress = body(ACCENT, hands=((-0.16, -0.06), (0.2, -0.12)), long_coat=ACCENT, stance=0.09)
    cane = [line((0.21, -0.1), (0.25, FEET), 0.035, WOOD), polyline(profile.arc(0.17, -0.1, 0.05, 0, 180, 6), 0.035, WOOD)]
    head = on_head([circle((0, 0.3), 0.09, PARCHMENT), polygon(profile.arc(0, 0.12, profile.HEAD_R + 0.02, 10, 170, 10),
                                                               PARCHMENT)] + profile.glasses(GOLD))
    return backdrop(STONE) + dress + cane + head


def cheerleader():
    figure = body(RED, hands=((-0.27, 0.5), (0.27, 0.5)), elbows=((-0.18, 0.36), (0.18, 0.36)), skirt=GOLD)
    poms = []
    for cx in (-0.28, 0.28):
        poms += [circle((cx, 0.52), 0.075, RED), circle((cx, 0.52), 0.045, GOLD_LIGHT)]
    head = on_head([polygon(profile.arc(0, 0.12, profile.HEAD_R + 0.02, 0, 180, 10), GOLD),
                    line((0.16, 0.2), (0.3, 0.02), 0.07, GOLD)] + profile.eyes() + profile.smile())
    return backdrop(SUNSET) + figure + poms + head


def footballer():
    figure = body(RED, hands=((-0.18, -0.04), (0.12, 0.06)), elbows=(None, (0.2, 0.14)), legs=WHITE)
    pads = [polygon([(-0.16, 0.3), (0.16, 0.3), (0.14, 0.2), (-0.14, 0.2)], RED), line((0, 0.26), (0, 0.0), 0.03, WHITE)]
    ball = [polygon([(x * 0.09 + 0.12, y * 0.055 + 0.04) for x, y in profile.arc(0, 0, 1, 0, 360, 16)], BROWN),
            line((0.08, 0.04), (0.16, 0.04), 0.015, WHITE)]
    head = on_head(profile.helmet(RED) + [polyline([(-0.12, 0.0), (0.0, -0.06), (0.12, 0.0)], 0.03, STONE),
                                          line((0, 0.28), (0, 0.1), 0.03, WHITE)] + profile.eyes())
    return backdrop(HILL) + figure + pads + ball + head


def climber():
    figure = body(GOLD, hands=((-0.2, 0.1), (0.22, 0.5)), elbows=((-0.18, 0.12), (0.2, 0.36)), legs=TEXT)
    rope = [polyline(profile.arc(0, 0.08, 0.15, 200, 340, 8) + [(0.06, 0.26)], 0.035, RED),
            line((0.22, 0.5), (0.24, 0.62), 0.03, RED)]
    axe = [line((-0.2, 0.1), (-0.2, -0.22), 0.035, STONE_SHADE), line((-0.28, 0.1), (-0.14, 0.1), 0.04, STONE)]
    head = on_head(profile.helmet(ACCENT) + [circle((0, 0.27), 0.04, GOLD_LIGHT)] + profile.eyes())
    return backdrop(SKY) + figure + rope + axe + head


def biker():
    figure = body(TEXT, hands=((-0.18, -0.05), (0.18, -0.05)), legs=TEXT, stance=0.15)
    jacket = [line((-0.05, 0.26), (-0.04, -0.08), 0.02, STONE), line((0.05, 0.26), (0.04, -0.08), 0.02, STONE),
              circle((-0.18, -0.06), 0.04, TEXT), circle((0.18, -0.06), 0.04, TEXT),
              line((-0.17, FEET + 0.02), (-0.1, FEET + 0.02), 0.07, TEXT), line((0.1, FEET + 0.02), (0.17, FEET + 0.02), 0.07, TEXT)]
    head = on_head(profile.helmet(TEXT, visor=STONE))
    return backdrop(STONE_SHADE) + figure + jacket + head


def goth():
    figure = body(TEXT, hands=((-0.14, -0.08), (0.14, -0.08)), long_coat=TEXT, stance=0.1)
    trim = [polyline([(-0.17, -0.36), (0.17, -0.36)], 0.02, DEEP_RED), circle((0, 0.22), 0.025, DEEP_RED)]
    hair = [polygon([(-0.2, 0.06)] + profile.arc(0, 0.1, 0.2, 180, 0, 10)[1:-1] + [(0.2, -0.12), (0.1, 0.16), (-0.2, -0.14)],
                    TEXT)]
    head = on_head(hair + [circle((0.07, 0.05), 0.024, PARCHMENT), polyline([(-0.05, -0.02), (0.05, -0.02)], 0.025, DEEP_RED)])
    return backdrop(PURPLE) + figure + trim + head


def bro():
    figure = body(RED, hands=((-0.18, -0.05), (0.2, 0.42)), elbows=(None, (0.27, 0.22)), legs=ACCENT)
    muscle = [circle((0.24, 0.28), 0.05, INK)]
    head = on_head(profile.cap(WHITE, backwards=True) + profile.shades() + profile.smile())
    return backdrop(ACCENT) + figure + muscle + head


def skater():
    figure = body(ACCENT, hands=((-0.27, 0.08), (0.27, 0.08)), elbows=((-0.16, 0.16), (0.16, 0.16)), stance=0.16)
    board = [line((-0.3, FEET - 0.03), (0.3, FEET - 0.03), 0.05, WOOD), circle((-0.2, FEET - 0.08), 0.03, STONE),
             circle((0.2, FEET - 0.08), 0.03, STONE)]
    head = on_head([polygon(profile.arc(0, 0.14, profile.HEAD_R + 0.01, 0, 180, 12), GOLD), circle((0, 0.33), 0.04, RED)]
                   + profile.eyes())
    return backdrop(HILL) + figure + board + head


def nerd():
    figure = body(ACCENT, hands=((-0.1, 0.06), (0.1, 0.06)), elbows=((-0.17, 0.1), (0.17, 0.1)), legs=BROWN)
    book = [polygon([(-0.13, 0.0), (0.13, 0.0), (0.13, 0.14), (-0.13, 0.14)], RED), line((0, 0.0), (0, 0.14), 0.015, BROWN),
            line((0.03, 0.22), (0.03, 0.16), 0.02, WHITE)]
    head = on_head([polygon(profile.arc(0, 0.12, profile.HEAD_R + 0.015, 60, 180, 8) + [(-0.02, 0.2)], BROWN)]
                   + profile.glasses(WHITE))
    return backdrop(PARCHMENT) + figure + book + head


def gamer():
    figure = body(TEXT, hands=((-0.07, 0.06), (0.07, 0.06)), elbows=((-0.16, 0.08), (0.16, 0.08)), legs=NIGHT)
    hood = [polyline(profile.arc(0, 0.36, 0.13, 200, 340, 8), 0.05, TEXT)]
    pad = [polygon([(-0.12, 0.02), (0.12, 0.02), (0.1, 0.1), (-0.1, 0.1)], STONE_SHADE), circle((-0.06, 0.06), 0.02, RED),
           circle((0.06, 0.06), 0.02, GREEN)]
    head = on_head([polyline(profile.arc(0, 0.1, profile.HEAD_R + 0.04, 10, 170, 10), 0.04, RED),
                    polygon([(-0.23, 0.14), (-0.17, 0.14), (-0.17, 0.02), (-0.23, 0.02)], RED),
                    polygon([(0.23, 0.14), (0.17, 0.14), (0.17, 0.02), (0.23, 0.02)], RED),
                    circle((-0.06, 0.1), 0.022, GREEN), circle((0.06, 0.1), 0.022, GREEN)])
    return backdrop(NIGHT) + hood + figure + pad + head


def vornix():
    figure = body(TEXT, hands=((-0.18, -0.05), (0.23, 0.14)), elbows=(None, (0.2, 0.04)), legs=TEXT, stance=0.16)
    armour = [polygon([(-0.17, 0.3), (-0.06, 0.3), (-0.1, 0.2), (-0.2, 0.22)], STONE),
              polygon([(0.17, 0.3), (0.06, 0.3), (0.1, 0.2), (0.2, 0.22)], STONE)]
    blade = [line((0.23, 0.14), (0.31, 0.55), 0.05, STONE), line((0.18, 0.15), (0.29, 0.12), 0.035, GOLD)]
    head = on_head(profile.helmet(STONE) + [polygon([(-0.16, 0.2), (-0.3, 0.38), (-0.22, 0.18)], PARCHMENT),
                                            polygon([(0.16, 0.2), (0.3, 0.38), (0.22, 0.18)], PARCHMENT),
                                            circle((-0.06, 0.08), 0.025, GOLD), circle((0.06, 0.08), 0.025, GOLD)])
    return backdrop(DEEP_RED) + figure + armour + blade + head


def pro():
    figure = body(INK, hands=((-0.18, -0.05), (0.24, 0.36)), elbows=(None, (0.24, 0.16)))
    chain = [polyline(profile.arc(0, 0.2, 0.08, 200, 340, 8), 0.025, GOLD_LIGHT)]
    cup = [polygon([(0.16, 0.38), (0.32, 0.38), (0.28, 0.28), (0.2, 0.28)], GOLD), line((0.24, 0.28), (0.24, 0.22), 0.03, GOLD),
           line((0.19, 0.2), (0.29, 0.2), 0.035, GOLD_LIGHT)]
    crown = [(-0.14, 0.26), (-0.14, 0.36), (-0.07, 0.3), (0, 0.38), (0.07, 0.3), (0.14, 0.36), (0.14, 0.26)]
    head = on_head([polygon(crown, GOLD_LIGHT), polyline(crown + [crown[0]], 0.02, BROWN)] + profile.shades())
    return backdrop(GOLD) + figure + chain + cup + head


def filler(number):
    colours = [STONE, HILL, ACCENT, SUNSET, PURPLE, SKY, WOOD, STONE_SHADE, "#8FB07A", NIGHT]
    shirt = [RED, ACCENT, GOLD, HILL, WOOD][number % 5]
    return backdrop(colours[number % len(colours)]) + body(shirt) + on_head(profile.eyes())


def figures():
    """One full figure per portrait, under the portrait's name."""
    drawn = {f.__name__.capitalize(): f for f in (grandma, cheerleader, footballer, climber, biker, goth, bro, skater, nerd,
                                                  gamer, vornix, pro)}
    pics = {}
    for name in profile.pictures():
        if name.startswith("Filler"):
            pics[name] = filler(int(name[len("Filler"):] or 0))
        elif name in drawn:
            pics[name] = drawn[name]()
        else:
            raise SystemExit("no full figure drawn for the portrait " + name)
    return pics


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))
    out = parser.parse_args().out
    folder = os.path.join(out, "Tournament", "Characters")
    os.makedirs(folder, exist_ok=True)
    for name, shapes in figures().items():
        with open(os.path.join(folder, name + "Full.json"), "w") as f:
            json.dump({"shapes": shapes}, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
