#!/usr/bin/env python3
"""Draws the tournament opponents' portraits and puts them in the match's speech bubble.

Writes one vector sprite per opponent to content/Tournament/Profiles/<Name>.json
(Name: the opponent kind, first letter upper case) and rebuilds the node
"PersonalityMessage" of content/scenes/Game.json: the bubble with a portrait frame
holding one portrait per opponent, named after the kind in lower case.

Every portrait is a round badge in the opponent's colour with a stick-figure head
and shoulders in ink, and one or two pieces that tell the opponent apart at a
glance (a bun and glasses, a helmet, a headset ...). Coordinates are sprite units,
the badge 0.96 across, the pivot at its centre.

Usage: python3 tools/tournament_profiles.py [--out CONTENT_DIR]
"""

import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from achievement_pictures import (  # noqa: E402  (the shared palette and shape helpers)
    ACCENT, BROWN, GOLD, GOLD_LIGHT, INK, NIGHT, PARCHMENT, RED, STONE, STONE_SHADE, WOOD, circle, polygon)
from achievement_pictures import line as _line, polyline as _polyline  # noqa: E402

DEEP_RED = "#6E1616"
TEXT = "#2B2118"
HILL = "#5E8C3A"
SUNSET = "#F2A65A"
PURPLE = "#3B2F5C"
WHITE = "#FFFFFF"


def line(a, b, width=0.05, color=INK):
    return _line(a, b, width, color)


def polyline(points, width=0.04, color=INK):
    return _polyline(points, width, color)


def arc(cx, cy, radius, a0, a1, steps=12):
    return [(cx + radius * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + radius * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


HEAD = (0.0, 0.08)
HEAD_R = 0.17


def badge(color):
    return [circle((0, 0), 0.48, color), circle((0, 0), 0.455, BROWN, filled=False, width=0.05)]


def bust(shirt=INK):
    """Shoulders and head, the look of our units: ink on the badge."""
    # Kept inside the badge's ring: nothing pokes out of the round frame.
    shoulders = polygon([(-0.2, -0.43)] + arc(0, -0.28, 0.3, 180, 0, 10) + [(0.2, -0.43)], shirt)
    return [shoulders, line((0, -0.1), (0, -0.02), 0.1, INK), circle(HEAD, HEAD_R, INK)]


def eyes(color=PARCHMENT):
    return [circle((-0.06, 0.1), 0.022, color), circle((0.06, 0.1), 0.022, color)]


def glasses(color=PARCHMENT):
    return [circle((-0.065, 0.1), 0.05, color, filled=False, width=0.022),
            circle((0.065, 0.1), 0.05, color, filled=False, width=0.022), line((-0.015, 0.1), (0.015, 0.1), 0.02, color)]


def shades():
    return [polygon([(-0.13, 0.13), (-0.01, 0.13), (-0.03, 0.07), (-0.11, 0.07)], ACCENT),
            polygon([(0.01, 0.13), (0.13, 0.13), (0.11, 0.07), (0.03, 0.07)], ACCENT),
            line((-0.15, 0.13), (0.15, 0.13), 0.02, PARCHMENT)]


def smile(color=PARCHMENT):
    return [polyline(arc(0, 0.05, 0.07, 200, 340, 6), 0.02, color)]


def helmet(color, visor=None):
    shapes = [polygon(arc(HEAD[0], HEAD[1] + 0.01, HEAD_R + 0.03, 0, 180, 14), color)]
    if visor:
        shapes.append(polygon([(-0.18, 0.08), (0.18, 0.08), (0.16, 0.0), (-0.16, 0.0)], visor))
    return shapes


def cap(color, backwards=False):
    brim = [(0.02, 0.16), (0.27, 0.16), (0.25, 0.13), (0.02, 0.13)] if not backwards else \
        [(-0.02, 0.16), (-0.25, 0.2), (-0.24, 0.16), (-0.02, 0.13)]
    return [polygon(arc(HEAD[0], HEAD[1] + 0.06, HEAD_R, 0, 180, 12), color), polygon(brim, color)]


def grandma():
    return badge(STONE) + bust(ACCENT) + [circle((0, 0.3), 0.09, PARCHMENT),
                                          polygon(arc(0, 0.12, HEAD_R + 0.02, 10, 170, 10), PARCHMENT)] + glasses(GOLD)


def cheerleader():
    shapes = badge(SUNSET) + bust(RED)
    shapes += [polygon(arc(0, 0.12, HEAD_R + 0.02, 0, 180, 10), GOLD), line((0.16, 0.2), (0.3, 0.02), 0.07, GOLD)]
    for cx in (-0.24, 0.24):
        shapes += [circle((cx, -0.3), 0.09, RED), circle((cx, -0.3), 0.055, GOLD_LIGHT)]
    return shapes + eyes() + smile()


def footballer():
    return badge(HILL) + bust(RED) + helmet(RED) + [
        polyline([(-0.12, 0.0), (0.0, -0.06), (0.12, 0.0)], 0.03, STONE), line((0, 0.28), (0, 0.1), 0.03, WHITE),
        circle((0.25, -0.27), 0.08, BROWN), line((0.21, -0.27), (0.29, -0.27), 0.02, WHITE)] + eyes()


def climber():
    shapes = badge("#6FA8DC") + bust(GOLD) + helmet(ACCENT) + [circle((0, 0.27), 0.04, GOLD_LIGHT)]
    shapes += [polyline(arc(0, -0.16, 0.2, 200, 340, 8), 0.04, RED)]
    return shapes + eyes()


def biker():
    return badge(STONE_SHADE) + bust(TEXT) + helmet(TEXT, visor=STONE) + [
        line((-0.24, -0.34), (-0.16, -0.24), 0.03, STONE), line((0.24, -0.34), (0.16, -0.24), 0.03, STONE)]


def goth():
    shapes = badge(PURPLE) + bust(TEXT)
    shapes += [polygon([(-0.2, 0.06)] + arc(0, 0.1, 0.2, 180, 0, 10)[1:-1] + [(0.2, -0.12), (0.1, 0.16), (-0.2, -0.14)],
                       TEXT)]
    return shapes + [circle((0.07, 0.05), 0.024, PARCHMENT), polyline([(-0.05, -0.02), (0.05, -0.02)], 0.025, DEEP_RED)]


def bro():
    return badge(ACCENT) + bust(RED) + cap(WHITE, backwards=True) + shades() + smile()


def skater():
    shapes = badge(HILL) + bust(ACCENT)
    shapes += [polygon(arc(0, 0.14, HEAD_R + 0.01, 0, 180, 12), GOLD), circle((0, 0.33), 0.04, RED)]
    shapes += [line((-0.26, -0.32), (0.26, -0.24), 0.05, WOOD), circle((-0.16, -0.35), 0.03, STONE),
               circle((0.16, -0.3), 0.03, STONE)]
    return shapes + eyes()


def nerd():
    return badge(PARCHMENT) + bust(ACCENT) + [polygon(arc(0, 0.12, HEAD_R + 0.015, 60, 180, 8) + [(-0.02, 0.2)], BROWN),
                                             line((-0.08, -0.3), (0.08, -0.3), 0.04, WHITE),
                                             line((0.05, -0.3), (0.05, -0.4), 0.03, RED)] + glasses(WHITE)


def gamer():
    shapes = badge(NIGHT) + bust(TEXT)
    shapes += [polyline(arc(0, 0.1, HEAD_R + 0.04, 10, 170, 10), 0.04, RED),
               polygon([(-0.23, 0.14), (-0.17, 0.14), (-0.17, 0.02), (-0.23, 0.02)], RED),
               polygon([(0.23, 0.14), (0.17, 0.14), (0.17, 0.02), (0.23, 0.02)], RED),
               line((-0.2, 0.04), (-0.08, -0.03), 0.02, STONE), circle((-0.07, -0.03), 0.02, RED)]
    return shapes + [circle((-0.06, 0.1), 0.022, "#3FBF5F"), circle((0.06, 0.1), 0.022, "#3FBF5F")]


def vornix():
    shapes = badge(DEEP_RED) + bust(TEXT) + helmet(STONE)
    shapes += [polygon([(-0.16, 0.2), (-0.3, 0.38), (-0.22, 0.18)], PARCHMENT),
               polygon([(0.16, 0.2), (0.3, 0.38), (0.22, 0.18)], PARCHMENT)]
    return shapes + [circle((-0.06, 0.08), 0.025, GOLD), circle((0.06, 0.08), 0.025, GOLD)]


def pro():
    crown = [(-0.14, 0.26), (-0.14, 0.36), (-0.07, 0.3), (0, 0.38), (0.07, 0.3), (0.14, 0.36), (0.14, 0.26)]
    return badge(GOLD) + bust(INK) + [polygon(crown, GOLD_LIGHT), polyline(crown + [crown[0]], 0.02, BROWN)] + \
        shades() + [polyline(arc(0, -0.16, 0.2, 200, 340, 8), 0.04, GOLD_LIGHT)]


def filler(number):
    colours = [STONE, HILL, ACCENT, SUNSET, PURPLE, "#6FA8DC", WOOD, STONE_SHADE, "#8FB07A", NIGHT]
    shirt = [RED, ACCENT, GOLD, HILL, WOOD][number % 5]
    return badge(colours[number % len(colours)]) + bust(shirt) + eyes()


def pictures():
    pics = {
        "Grandma": grandma(), "Cheerleader": cheerleader(), "Footballer": footballer(), "Climber": climber(),
        "Biker": biker(), "Goth": goth(), "Bro": bro(), "Skater": skater(), "Nerd": nerd(), "Gamer": gamer(),
        "Vornix": vornix(), "Pro": pro(), "Filler": filler(0),
    }
    for i in range(1, 10):
        pics["Filler%d" % i] = filler(i)
    return pics


def rect_transform(anchor_min, anchor_max, pivot, position, size):
    return {"type": "RectTransform", "anchorMin": anchor_min, "anchorMax": anchor_max, "pivot": pivot,
            "anchoredPosition": position, "sizeDelta": size}


def bubble(names):
    """The speech bubble: a portrait in a round frame, the line beside it."""
    portraits = [{"name": n.lower(), "active": False, "components": [
        rect_transform([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-12, -12]),
        {"type": "Image", "color": "#FFFFFF", "raycastTarget": False, "sprite": "Tournament/Profiles/" + n,
         "preserveAspect": True}]} for n in names]
    return {
        "name": "PersonalityMessage",
        "components": [
            rect_transform([1, 1], [1, 1], [1, 1], [-30, -130], [760, 150]),
            {"type": "PersonalityMessage", "personalityImages": "HudCanvas/Hud/PersonalityMessage/Contents/Portraits",
             "contents": "HudCanvas/Hud/PersonalityMessage/Contents"}],
        "active": False,
        "children": [{
            "name": "Contents",
            "components": [rect_transform([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])],
            "children": [
                {"name": "Bubble", "components": [
                    rect_transform([0, 0], [1, 1], [0.5, 0.5], [75, 0], [-150, 0]),
                    {"type": "Image", "color": "#FFFFFF", "cornerRadius": 30, "outlineWidth": 5,
                     "outlineColor": BROWN, "raycastTarget": False}],
                 "children": [{"name": "Text", "components": [
                     rect_transform([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-40, -20]),
                     {"type": "Text", "fontSize": 32, "bold": False, "alignment": "CENTER",
                      "verticalAlignment": "MIDDLE", "color": TEXT, "raycastTarget": False, "text": ""}]}]},
                {"name": "Portraits", "components": [
                    rect_transform([0, 0.5], [0, 0.5], [0, 0.5], [0, 0], [150, 150]),
                    {"type": "Image", "color": PARCHMENT, "cornerRadius": 75, "outlineWidth": 5,
                     "outlineColor": BROWN, "raycastTarget": False}],
                 "children": portraits}]}]}


def replace_node(node, name, new):
    for i, child in enumerate(node.get("children", [])):
        if child.get("name") == name:
            node["children"][i] = new
            return True
        if replace_node(child, name, new):
            return True
    return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "content"))
    args = parser.parse_args()
    folder = os.path.join(args.out, "Tournament", "Profiles")
    os.makedirs(folder, exist_ok=True)
    pics = pictures()
    for name, shapes in pics.items():
        with open(os.path.join(folder, name + ".json"), "w") as f:
            json.dump({"shapes": shapes}, f, indent=1)
            f.write("\n")
    scene_path = os.path.join(args.out, "scenes", "Game.json")
    with open(scene_path) as f:
        scene = json.load(f)
    new = bubble(pics.keys())
    if not any(replace_node(root, "PersonalityMessage", new) for root in scene["objects"]):
        raise SystemExit("Game.json has no node PersonalityMessage")
    with open(scene_path, "w") as f:
        json.dump(scene, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
