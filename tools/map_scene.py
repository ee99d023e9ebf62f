#!/usr/bin/env python3
"""Writes the campaign map: the scene content/scenes/Map.json and the flag's
animations content/Map/Flag.json.

The map is a parchment landscape in world units under an orthographic camera of
half-height 5: the trail's 13 points (the camp, then levels 1 to 12) wind from left
to right inside x -6.2 .. 6.2 and y -2.6 .. 2.6, so a 4:3 view (x -6.67 .. 6.67)
holds them all and the screen's counters and buttons along the top and bottom edges
never cover a point, its flag or its play button. Decorations (sea, river, hills,
woods, mountains, the camp and the enemy's fortress) keep clear of the trail.

Usage: python3 tools/map_scene.py [--out CONTENT_DIR]
"""

import argparse
import json
import math
import os
import random

INK = "#1E2228"
ACCENT = "#3D6FA8"
RED = "#C0392B"
RED_DARK = "#6E1616"
GOLD = "#E8B923"
GOLD_LIGHT = "#FFE27A"
STONE = "#8D8A84"
STONE_SHADE = "#6B6862"
PARCHMENT = "#F2E6C8"
PARCHMENT_WORN = "#E8D8B0"
BROWN = "#5A4630"
TEXT = "#2B2118"
BUTTON = "#E0C68A"
BUTTON_PRESSED = "#C9A960"
HILL_FAR = "#8FB07A"
HILL_NEAR = "#5E8C3A"
WATER = "#A9C8D4"
WATER_EDGE = "#7FA3B5"
SNOW = "#F7F3EA"
WOOD = "#8A6238"

# The trail climbs and falls across the map; each point is far enough from its
# neighbours that the flag's banner (up and to the right of its pole) covers neither
# another point's level button nor the dots that lead to it.
ROWS = [-1.3, -0.6, 1.4, 1.3, 0.7, -0.3, -1.4, -1.3, -1.2, -1.1, 0.9, 1.0, 1.0]
POINTS = [(-6.1 + i * 11.1 / 12, y) for i, y in enumerate(ROWS)]  # the camp, then levels 1 to 12


def r(v):
    return round(v, 3)


def pts(seq):
    return [[r(x), r(y)] for x, y in seq]


def line(a, b, width=0.05, color=BROWN, width_end=None):
    s = {"kind": "LINE", "points": pts([a, b]), "width": width, "color": color}
    if width_end is not None:
        s["widthEnd"] = width_end
    return s


def polyline(seq, width=0.05, color=BROWN):
    return {"kind": "POLYLINE", "points": pts(seq), "width": width, "color": color}


def circle(c, radius, color, filled=True, width=0.04):
    s = {"kind": "CIRCLE", "points": pts([c]), "radius": r(radius), "color": color, "filled": filled}
    if not filled:
        s["width"] = width
    return s


def polygon(seq, color, filled=True, width=0.04, color_end=None):
    s = {"kind": "POLYGON", "points": pts(seq), "color": color, "filled": filled}
    if not filled:
        s["width"] = width
    if color_end:
        s["gradient"] = True
        s["colorEnd"] = color_end
    return s


def ellipse(c, rx, ry, steps=28, start=0.0, end=2 * math.pi):
    return [(c[0] + rx * math.cos(start + (end - start) * i / steps), c[1] + ry * math.sin(start + (end - start) * i / steps))
            for i in range(steps + 1)]


def node(name, components=None, children=None, position=None, active=None, scale=None):
    n = {"name": name}
    if active is not None:
        n["active"] = active
    if position is not None or scale is not None:
        t = {}
        if position is not None:
            t["position"] = [r(v) for v in position]
        if scale is not None:
            t["scale"] = scale
        n["transform"] = t
    n["components"] = components or []
    if children:
        n["children"] = children
    return n


def sprite(shapes, layer="Background", order=0):
    return {"type": "SpriteRenderer", "sortingLayer": layer, "sortingOrder": order, "shapes": shapes}


# --- the trail's clearance -------------------------------------------------------

def segment_distance(p, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(p[0] - (ax + t * dx), p[1] - (ay + t * dy))


def on_land(p, margin=0.7):
    return p[0] > -7.3 + 0.55 + margin


def clear_of_trail(p, margin):
    if not on_land(p):
        return False
    if any(segment_distance(p, POINTS[i], POINTS[i + 1]) < margin for i in range(len(POINTS) - 1)):
        return False
    # The flag above each point and its play button below it.
    return all(not (abs(p[0] - x) < margin + 0.5 and y - 1.3 - margin < p[1] < y + 1.6 + margin) for x, y in POINTS)


# --- the landscape -----------------------------------------------------------------

def landscape(rng):
    shapes = [polygon([(-14, -6), (14, -6), (14, 6), (-14, 6)], PARCHMENT)]
    # Worn patches of old paper.
    for _ in range(26):
        c = (rng.uniform(-12.5, 12.5), rng.uniform(-5.2, 5.2))
        rad = rng.uniform(0.5, 1.6)
        shapes.append(polygon(ellipse(c, rad, rad * rng.uniform(0.5, 0.9), 20), PARCHMENT_WORN + "80"))
    # The western sea and its shore.
    shore = [(-7.3 + 0.35 * math.sin(y * 1.7) + 0.2 * math.sin(y * 4.1), y) for y in [i * 0.25 - 6 for i in range(49)]]
    shapes.append(polygon([(-14, -6)] + shore + [(-14, 6)], WATER))
    shapes.append(polyline(shore, 0.06, WATER_EDGE))
    for i in range(16):
        x = rng.uniform(-12.5, -8.2)
        y = rng.uniform(-5.0, 5.0)
        shapes.append(polyline([(x, y), (x + 0.18, y + 0.08), (x + 0.36, y), (x + 0.54, y + 0.08)], 0.035, WATER_EDGE))
    # The river from the northern hills to the south, under the trail between levels 6 and 7.
    river = [(1.6 + 0.5 * math.sin(t * 2.4) + 0.12 * math.sin(t * 7.0), 5.6 - t * 11.2) for t in [i / 40 for i in range(41)]]
    river = [(x - 1.4 if y < -0.4 else x, y) for x, y in river]
    shapes.append(polyline(river, 0.42, WATER_EDGE))
    shapes.append(polyline(river, 0.3, WATER))
    return shapes


def hills(rng):
    shapes = []
    spots = [(-3.6, 3.7), (-0.6, 3.3), (4.8, 3.6), (6.9, 1.9), (-7.2, 3.4), (7.8, -2.4), (-0.2, -3.9),
             (2.3, -3.6), (-4.2, -3.2), (9.4, 3.5), (-9.6, -3.8), (1.5, 3.9), (6.6, -3.9)]
    for c in spots:
        if not clear_of_trail(c, 0.3):
            continue
        w = rng.uniform(0.8, 1.3)
        h = w * rng.uniform(0.45, 0.6)
        base = ellipse(c, w, h, 24, 0, math.pi)
        shapes.append(polygon(base, HILL_FAR))
        shapes.append(polyline(base, 0.045, HILL_NEAR))
        # Hatching on the shaded side.
        for k in range(3):
            x = c[0] + w * (0.2 + 0.18 * k)
            shapes.append(line((x, c[1] + 0.06), (x - 0.12, c[1] + h * (0.55 - 0.12 * k)), 0.03, HILL_NEAR))
    return shapes


def trees(rng):
    shapes = []
    woods = [(-3.6, -1.9), (-0.8, 1.8), (2.0, -0.5), (4.9, 1.8), (-5.9, 2.6), (6.2, 1.2), (-3.7, 0.6),
             (1.1, -3.0), (4.6, -2.6), (7.4, 0.3), (-6.6, -3.3), (8.6, -1.0), (-1.0, 3.9), (3.2, 3.4)]
    for c in woods:
        for _ in range(7):
            p = (c[0] + rng.uniform(-0.55, 0.55), c[1] + rng.uniform(-0.35, 0.35))
            if not clear_of_trail(p, 0.35):
                continue
            s = rng.uniform(0.8, 1.1)
            shapes.append(line((p[0], p[1] - 0.05 * s), (p[0], p[1] + 0.18 * s), 0.05, BROWN))
            shapes.append(circle((p[0], p[1] + 0.3 * s), 0.17 * s, HILL_NEAR))
            shapes.append(circle((p[0] - 0.05 * s, p[1] + 0.35 * s), 0.07 * s, HILL_FAR))
    return sorted(shapes, key=lambda s: -s["points"][0][1])


def mountains(rng):
    shapes = []
    ranges = [(5.2, 3.3), (6.5, 3.1), (7.6, 2.9), (8.3, 3.9), (-1.9, -3.6), (-2.9, -3.8), (10.2, 1.4),
              (10.9, -2.2), (-10.1, 1.5)]
    for c in ranges:
        if not clear_of_trail(c, 0.6):
            continue
        w = rng.uniform(0.55, 0.8)
        h = w * rng.uniform(1.05, 1.35)
        left, top, right = (c[0] - w, c[1]), (c[0], c[1] + h), (c[0] + w, c[1])
        shapes.append(polygon([left, top, right], STONE))
        shapes.append(polygon([top, right, (c[0] + w * 0.15, c[1])], STONE_SHADE))
        cap = 0.3
        shapes.append(polygon([(c[0] - w * cap, c[1] + h * (1 - cap)), top, (c[0] + w * cap, c[1] + h * (1 - cap)),
                               (c[0] + w * 0.1, c[1] + h * 0.62), (c[0] - w * 0.08, c[1] + h * 0.66)], SNOW))
        shapes.append(polygon([left, top, right], BROWN, False, 0.04))
    return shapes


def camp():
    x, y = POINTS[0]
    x += 0.25
    y -= 0.95
    return [
        polygon([(x - 0.45, y - 0.3), (x, y + 0.35), (x + 0.45, y - 0.3)], ACCENT),
        polygon([(x - 0.12, y - 0.3), (x, y - 0.02), (x + 0.12, y - 0.3)], INK),
        polygon([(x - 0.45, y - 0.3), (x, y + 0.35), (x + 0.45, y - 0.3)], INK, False, 0.04),
        line((x, y + 0.35), (x, y + 0.62), 0.035, BROWN),
        polygon([(x, y + 0.62), (x + 0.26, y + 0.55), (x, y + 0.48)], ACCENT),
    ]


def fortress():
    x, y = POINTS[-1]
    x += 0.75
    y -= 1.25
    shapes = [polygon([(x - 0.6, y - 0.5), (x + 0.6, y - 0.5), (x + 0.6, y + 0.2), (x - 0.6, y + 0.2)], STONE)]
    for tx in (x - 0.6, x + 0.35):
        shapes.append(polygon([(tx, y - 0.5), (tx + 0.25, y - 0.5), (tx + 0.25, y + 0.55), (tx, y + 0.55)], STONE_SHADE))
        for k in range(3):
            bx = tx + k * 0.09
            shapes.append(polygon([(bx, y + 0.55), (bx + 0.06, y + 0.55), (bx + 0.06, y + 0.65), (bx, y + 0.65)], STONE_SHADE))
        shapes.append(line((tx + 0.125, y + 0.65), (tx + 0.125, y + 0.95), 0.03, BROWN))
        shapes.append(polygon([(tx + 0.125, y + 0.95), (tx + 0.36, y + 0.88), (tx + 0.125, y + 0.81)], RED))
    shapes.append(polygon([(x - 0.12, y - 0.5), (x - 0.12, y - 0.15), (x, y - 0.05), (x + 0.12, y - 0.15), (x + 0.12, y - 0.5)],
                          WOOD))
    shapes.append(polygon([(x - 0.6, y - 0.5), (x + 0.6, y - 0.5), (x + 0.6, y + 0.2), (x - 0.6, y + 0.2)], BROWN, False, 0.035))
    return shapes


def compass():
    c = (-8.1, 0.6)
    shapes = [circle(c, 0.55, BROWN, False, 0.035), circle(c, 0.42, BROWN + "80", False, 0.02)]
    for k in range(4):
        a = k * math.pi / 2
        tip = (c[0] + 0.7 * math.cos(a), c[1] + 0.7 * math.sin(a))
        side1 = (c[0] + 0.12 * math.cos(a + math.pi / 2), c[1] + 0.12 * math.sin(a + math.pi / 2))
        side2 = (c[0] + 0.12 * math.cos(a - math.pi / 2), c[1] + 0.12 * math.sin(a - math.pi / 2))
        shapes.append(polygon([side1, tip, side2, c], RED if k == 1 else BROWN))
    shapes.append(circle(c, 0.06, GOLD))
    return shapes


# --- the trail's objects -----------------------------------------------------------

def crown():
    w, b, t = 0.145, -0.07, 0.085
    outline = [(-w, b), (w, b), (w + 0.02, t), (w * 0.5, t - 0.07), (0, t + 0.05), (-w * 0.5, t - 0.07), (-w - 0.02, t)]
    return [
        polygon(outline, GOLD),
        polygon([(-w, b), (w, b), (w, b + 0.05), (-w, b + 0.05)], GOLD_LIGHT),
        polygon(outline, BROWN, False, 0.025),
        circle((0, t + 0.07), 0.03, RED),
        circle((-w - 0.02, t + 0.02), 0.025, GOLD_LIGHT),
        circle((w + 0.02, t + 0.02), 0.025, GOLD_LIGHT),
    ]


def map_points():
    children = []
    for i, (x, y) in enumerate(POINTS):
        if i == 0:
            look = [circle((0, 0), 0.22, BROWN), circle((0, 0), 0.155, ACCENT), circle((0, 0), 0.06, PARCHMENT)]
            children.append(node("Start", [sprite(look, "Stage", 0)], position=(x, y, 0)))
            continue
        look = [circle((0, -0.03), 0.23, BROWN + "55"), circle((0, 0), 0.22, BROWN), circle((0, 0), 0.165, BUTTON)]
        children.append(node(f"Level{i}", [sprite(look, "Stage", 0)],
                             [node("Crown", [sprite(crown(), "Stage", 1)], position=(0, 0.01, 0), active=False)],
                             position=(x, y, 0)))
    return node("MapPoints", [], children)


# The play button is the flag's banner: this box around the pole's foot, world units.
BANNER = (0.05, 0.62, 1.6, 1.52)  # left, bottom, right, top


def flag():
    left, bottom, right, top = BANNER
    look = [
        circle((0, 0), 0.12, BROWN + "66"),
        line((0, 0), (0, top + 0.1), 0.07, BROWN),
        circle((0, top + 0.14), 0.06, GOLD),
    ]
    w, h = (right - left) * 50, (top - bottom) * 50  # half sizes in canvas units
    cloth = [(-w, h), (w, h), (w - 18, 0), (w, -h), (-w, -h)]
    button = node("PlayButton", [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": "#FFFFFF", "shapes": [polygon(cloth, ACCENT), polygon(cloth, INK, False, 4)]},
        {"type": "Button", "normalColor": "#FFFFFF", "pressedColor": "#C9C9C9"},
        {"type": "ButtonCall", "call": "MapTrail.PlayButton"},
    ], [
        node("Icon", [
            {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "anchoredPosition": [28, 0],
             "sizeDelta": [36, 40]},
            {"type": "Image", "color": "#FFFFFF", "raycastTarget": False,
             "shapes": [polygon([(-13, -17), (17, 0), (-13, 17)], GOLD), polygon([(-13, -17), (17, 0), (-13, 17)], INK,
                                                                               False, 3)]},
        ]),
        node("Label", [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-64, 0],
             "anchoredPosition": [18, 2]},
            {"type": "Text", "key": "MAP_PLAY", "text": "Play", "fontSize": 34, "bold": True, "color": PARCHMENT,
             "raycastTarget": False},
        ]),
    ])
    canvas = node("PlayCanvas", [
        {"type": "RectTransform", "sizeDelta": [r(2 * w), r(2 * h)]},
        {"type": "Canvas", "renderMode": "WORLD", "sortingOrder": 2},
        {"type": "GraphicRaycaster"},
    ], [button], position=((left + right) / 2, (bottom + top) / 2, 0), scale=[0.01, 0.01, 1])
    return node("Flag", [
        sprite(look, "Foreground", 0),
        {"type": "Animator", "controller": "Map/Flag"},
        {"type": "AudioSource", "clip": "Sounds/MapFlag_1", "playOnAwake": False, "mixerGroup": "UI", "volume": 0.9},
    ], [canvas], position=(POINTS[1][0], POINTS[1][1], 0))


def world(rng):
    background = landscape(rng) + hills(rng) + mountains(rng) + trees(rng) + camp() + fortress() + compass()
    dot = node("Dot", [sprite([circle((0, 0), 0.08, BROWN), circle((-0.02, 0.02), 0.03, "#8A7358")], "Default", 0)],
               position=(0, 0, 0))
    return node("Map", [
        {"type": "MapTrail", "firstDot": "Map/Dots/Dot", "SPACING": 0.3, "RANDOMNESS": 0.03, "rate": 0.35,
         "playButton": "Map/Flag", "marchingSound": "Map/MarchingSound", "mapPoints": "Map/MapPoints"},
    ], [
        node("Landscape", [sprite(background, "Background", 0)]),
        node("Dots", [], [dot]),
        map_points(),
        flag(),
        node("MarchingSound", [{"type": "AudioSource", "clip": "Sounds/MapMarch_1", "loop": True, "playOnAwake": False,
                                "mixerGroup": "UI", "volume": 0.8}]),
    ])


# --- the screen --------------------------------------------------------------------

def rect(anchor, position, size, pivot=None):
    t = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "anchoredPosition": list(position),
         "sizeDelta": list(size)}
    if pivot:
        t["pivot"] = list(pivot)
    return t


def stretch(inset=(0, 0), offset=(0, 0)):
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-inset[0], -inset[1]],
            "anchoredPosition": list(offset)}


def text(name, key, fallback, size, anchor_rect, bold=True, color=TEXT, align="CENTER"):
    return node(name, [anchor_rect, {"type": "Text", "key": key, "text": fallback, "fontSize": size, "bold": bold,
                                     "color": color, "alignment": align, "raycastTarget": False}])


def raw_text(name, value, size, anchor_rect, color=TEXT, align="CENTER"):
    return node(name, [anchor_rect, {"type": "Text", "text": value, "fontSize": size, "bold": True, "color": color,
                                     "alignment": align, "raycastTarget": False}])


def icon(name, shapes, anchor_rect):
    return node(name, [anchor_rect, {"type": "Image", "color": "#FFFFFF", "raycastTarget": False, "shapes": shapes}])


def panel(radius=24):
    return {"type": "Image", "color": PARCHMENT, "cornerRadius": radius, "outlineWidth": 5, "outlineColor": BROWN}


def button_look(radius=28):
    return [{"type": "Image", "color": BUTTON, "cornerRadius": radius, "outlineWidth": 5, "outlineColor": BROWN},
            {"type": "Button", "normalColor": "#FFFFFF", "pressedColor": "#E4D3AD"}]


def notice(name):
    return node(name, [rect((1, 1), (-8, -8), (56, 56)),
                       {"type": "Image", "color": "#FFFFFF", "raycastTarget": False,
                        "shapes": [circle((0, 0), 28, BROWN), circle((0, 0), 23, RED)]}],
                [raw_text("Mark", "!", 36, stretch(), "#FFFFFF")], active=False)


def gem(size):
    s = size
    outline = [(-0.5 * s, 0.2 * s), (-0.25 * s, 0.5 * s), (0.25 * s, 0.5 * s), (0.5 * s, 0.2 * s), (0, -0.5 * s)]
    return [polygon(outline, ACCENT), polygon([(-0.25 * s, 0.5 * s), (0.25 * s, 0.5 * s), (0, 0.2 * s)], "#7FA8D8"),
            polygon([(-0.5 * s, 0.2 * s), (0.5 * s, 0.2 * s), (0, -0.5 * s)], "#2E5A8C"), polygon(outline, INK, False, 3)]


def upgrade_star(size):
    s = size / 2
    star = []
    for k in range(10):
        a = math.pi / 2 + k * math.pi / 5
        rad = s if k % 2 == 0 else s * 0.45
        star.append((rad * math.cos(a), rad * math.sin(a)))
    return [polygon(star, GOLD), polygon(star, BROWN, False, 3), circle((0, 0), s * 0.18, GOLD_LIGHT)]


def helmet(size):
    s = size / 2
    dome = ellipse((0, -0.1 * s), 0.75 * s, 0.85 * s, 20, 0, math.pi)
    return [polygon(dome, STONE), polygon([(-0.75 * s, -0.1 * s), (0.75 * s, -0.1 * s), (0.75 * s, -0.35 * s),
                                           (-0.75 * s, -0.35 * s)], STONE_SHADE),
            line((0, -0.35 * s), (0, -0.8 * s), 5, STONE_SHADE), polygon(dome, INK, False, 3),
            line((0, 0.75 * s), (0.35 * s, 0.95 * s), 6, RED)]


def bag(size):
    s = size / 2
    body = ellipse((0, -0.2 * s), 0.7 * s, 0.65 * s, 24)
    return [polygon(body, WOOD), polygon([(-0.3 * s, 0.4 * s), (0.3 * s, 0.4 * s), (0.45 * s, 0.75 * s),
                                          (-0.45 * s, 0.75 * s)], WOOD),
            line((-0.35 * s, 0.4 * s), (0.35 * s, 0.4 * s), 6, BROWN), polygon(body, INK, False, 3),
            circle((0, -0.2 * s), 0.25 * s, GOLD), circle((-0.06 * s, -0.14 * s), 0.09 * s, GOLD_LIGHT)]


def arrow_left(size):
    s = size / 2
    return [line((0.55 * s, 0), (-0.45 * s, 0), 12, INK), line((-0.55 * s, 0), (-0.05 * s, 0.5 * s), 12, INK),
            line((-0.55 * s, 0), (-0.05 * s, -0.5 * s), 12, INK)]


def counter(name, shapes, x):
    return node(name, [rect((1, 1), (x, -84), (240, 96)), panel(48)], [
        icon("Icon", shapes, rect((0, 0.5), (52, 0), (70, 70))),
        raw_text("Count", "0", 48, {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                    "sizeDelta": [-110, 0], "anchoredPosition": [40, 2]}, TEXT, "CENTER"),
    ])


def nav_button(name, anchor, x, label_key, fallback, shapes, call, notice_name):
    return node(name, [rect(anchor, (x, 110), (330, 130))] + button_look() + [{"type": "ButtonCall", "call": call}], [
        icon("Icon", shapes, rect((0, 0.5), (70, 0), (90, 90))),
        text("Label", label_key, fallback, 44, {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                                "sizeDelta": [-130, 0], "anchoredPosition": [55, 2]}),
        notice(notice_name),
    ])


def canvas(name, order, children, components=None):
    return node(name, [
        {"type": "RectTransform"},
        {"type": "Canvas", "renderMode": "SCREEN_OVERLAY", "sortingOrder": order},
        {"type": "CanvasScaler", "referenceResolution": [1920, 1080], "screenMatchMode": "EXPAND"},
        {"type": "GraphicRaycaster"},
    ] + (components or []), children)


def screen():
    back = node("BackButton", [rect((0, 1), (100, -100), (120, 120))] + button_look(60) +
                [{"type": "ButtonCall", "call": "MapMenu.Back"}],
                [icon("Icon", arrow_left(64), rect((0.5, 0.5), (0, 0), (64, 64)))])
    title = node("Title", [rect((0.5, 1), (0, -84), (520, 96)), panel(48)],
                 [text("Label", "MAP_TITLE", "Campaign", 48, stretch((40, 0), (0, 2)))])
    counters = [counter("Gems", gem(58), -164), counter("UpgradePoints", upgrade_star(62), -424)]
    # A tap on the gem counter opens the shop on its gem panel.
    counters[0]["components"][1]["raycastTarget"] = True
    counters[0]["components"] += [{"type": "Button", "normalColor": "#FFFFFF", "pressedColor": "#E4D3AD"},
                                  {"type": "ButtonCall", "call": "GemShopButton.GoToGemShop"},
                                  {"type": "GemShopButton"}]
    armory = nav_button("ArmoryButton", (0, 0), 205, "MAP_ARMORY", "Armory", helmet(80), "MapMenu.LoadArmory",
                        "UpgradePointsNotice")
    shop = nav_button("ShopButton", (1, 0), -205, "MAP_SHOP", "Shop", bag(80), "MapMenu.LoadShop", "GemsNotice")
    menu = {"type": "MapMenu", "gemsText": "MapCanvas/Gems/Count", "upgradePointsText": "MapCanvas/UpgradePoints/Count",
            "gemsToSpendNotification": "MapCanvas/ShopButton/GemsNotice",
            "upgradePointsToSpendNotification": "MapCanvas/ArmoryButton/UpgradePointsNotice"}
    return canvas("MapCanvas", 0, [back, title] + counters + [armory, shop], [menu])


def finished_campaign():
    level_button = node("LevelButton", [
        {"type": "RectTransform", "sizeDelta": [76, 76]},
        {"type": "Image", "color": "#FFFFFF",
         "shapes": [circle((0, 0), 32, GOLD, False, 7), circle((0, 0), 37, BROWN, False, 3)]},
        {"type": "Button", "normalColor": "#FFFFFF", "pressedColor": "#C9A960"},
    ], [
        node("Tag", [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                      "anchoredPosition": [0, -22], "sizeDelta": [56, 40]},
                     {"type": "Image", "color": PARCHMENT, "cornerRadius": 14, "outlineWidth": 3, "outlineColor": BROWN,
                      "raycastTarget": False}],
             [node("Label", [stretch(), {"type": "Text", "text": "", "fontSize": 30, "bold": True, "color": TEXT,
                                         "raycastTarget": False}])]),
    ])
    buttons = node("LevelButtons", [
        {"type": "RectTransform", "sizeDelta": [100, 100]},
        {"type": "Canvas", "renderMode": "WORLD", "sortingOrder": 1},
        {"type": "GraphicRaycaster"},
    ], [level_button], position=(0, 0, 0), scale=[0.01, 0.01, 1])
    close = node("Close", [rect((1, 0.5), (-56, 0), (80, 80))] + button_look(40) +
                 [{"type": "ButtonCall", "call": "TapToPlayAnyLevelOnlyShowOnce.Close"}],
                 [icon("Cross", [line((-16, -16), (16, 16), 9, INK), line((-16, 16), (16, -16), 9, INK)],
                       rect((0.5, 0.5), (0, 0), (40, 40)))])
    hint = node("Hint", [rect((0.5, 0), (0, 104), (900, 124)), panel(30), {"type": "TapToPlayAnyLevelOnlyShowOnce"}], [
        icon("Crown", [dict(s, points=[[p[0] * 200, p[1] * 200] for p in s["points"]],
                            **({"radius": s["radius"] * 200} if "radius" in s else {}),
                            **({"width": s["width"] * 200} if "width" in s else {})) for s in crown()],
             rect((0, 0.5), (62, -4), (80, 80))),
        node("Label", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-240, -16],
                        "anchoredPosition": [-6, 0]},
                       {"type": "Text", "key": "MAP_TAP_ANY_LEVEL", "text": "Tap any level to play it again",
                        "fontSize": 34, "color": TEXT, "wrap": True, "raycastTarget": False}]),
        close,
    ])
    return node("FinishedCampaign", [
        {"type": "CampaignFinishedMap", "buttonPrefab": "FinishedCampaign/LevelButtons/LevelButton",
         "mapPoints": "Map/MapPoints", "flag": "Map/Flag"},
    ], [buttons, canvas("HintCanvas", 5, [hint])])


def flag_controller():
    return {
        "parameters": [{"name": "FlagArrived", "type": "trigger"}],
        "default": "Idle",
        "states": [
            {"name": "Idle", "loop": True, "length": 1, "tracks": [{"property": "scale", "keys": [{"time": 0, "value": 1}]}]},
            {"name": "Arrive", "length": 0.6, "tracks": [{"property": "scale", "keys": [
                {"time": 0, "value": [0.2, 0.2], "curve": "ease"},
                {"time": 0.28, "value": [1.15, 1.15], "curve": "ease"},
                {"time": 0.45, "value": [0.95, 0.95], "curve": "ease"},
                {"time": 0.6, "value": [1, 1]}]}]},
        ],
        "transitions": [
            {"from": "any", "to": "Arrive", "toSelf": True, "conditions": [{"parameter": "FlagArrived"}]},
            {"from": "Arrive", "to": "Idle", "exitTime": 1},
        ],
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "content"))
    args = parser.parse_args()
    out = os.path.normpath(args.out)
    rng = random.Random(20)
    camera = node("Main Camera", [{"type": "Camera", "orthographicSize": 5, "backgroundColor": PARCHMENT}],
                  position=(0, 0, -10))
    camera["tag"] = "MainCamera"
    # After a match, a rewarded video now and then (the ad decides whether it is due).
    forced_ad = node("ShowForcedAd", [{"type": "ShowForcedAd"}])
    scene = {"objects": [camera, world(rng), screen(), finished_campaign(), forced_ad]}
    os.makedirs(os.path.join(out, "scenes"), exist_ok=True)
    os.makedirs(os.path.join(out, "Map"), exist_ok=True)
    with open(os.path.join(out, "scenes", "Map.json"), "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    with open(os.path.join(out, "Map", "Flag.json"), "w") as f:
        json.dump(flag_controller(), f, indent=2)
        f.write("\n")
    print("wrote", os.path.join(out, "scenes", "Map.json"))


if __name__ == "__main__":
    main()
