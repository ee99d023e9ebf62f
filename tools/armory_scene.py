#!/usr/bin/env python3
"""Writes the armory scene, content/scenes/Armory.json, and the animator of its
"max" badges, content/Interface/ArmoryFullyUpgraded.json.

The screen at the reference size 1920 x 1080: the top bar (back, title, shop and
skin buttons, the points counter), the army standing on its strip of field with the
selected upgrade's panel beside it, two rows of upgrade cards, and the ready button.
The bars and the cards keep to the top and the bottom edges, so a taller (4:3) or a
wider (21:9) screen only adds sky.

Usage: python3 tools/armory_scene.py [--out CONTENT_DIR]
"""

import argparse
import json
import os
import sys

sys.dont_write_bytecode = True  # the import below leaves no cache in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from skin_screens import select_skin_menu  # noqa: E402
from achievement_pictures import (ACCENT, BROWN, GOLD, GOLD_LIGHT, INK, RED, STONE, STONE_SHADE, WOOD,  # noqa: E402
                                  PARCHMENT, circle, line, polygon, r)

TEXT = "#2B2118"
BUTTON = "#E0C68A"
EARTH = "#B89C6C"
EARTH_STRIPE = "#A68A5C"

# The upgrade cards in reading order: key, icon, minLevel. A card shows while the
# campaign level is above its minLevel, from the level its unit kind joins the army.
CARDS = [
    ("miner_bag", "bag", 0),
    ("miner_pickaxe", "pickaxe", 0),
    ("rivorezura_sword", "sword", 0),
    ("rivorezura_speed", "crest", 0),
    ("castle_archer", "castle", 0),
    ("statue_health", "statue", 0),
    ("statue_income", "crown", 0),
    ("vevozava_arrow", "quiver", 1),
    ("vuvivazu_helmet", "helm", 4),
    ("vuvivazu_spear", "spear", 4),
    ("vuvivazu_shield", "shield", 4),
    ("veveroro_summon", "hat", 6),
    ("veveroro_stun", "staff", 6),
    ("giant_health", "giant", 9),
]
BARRICADE = "endless_barricade"

CARD_W, CARD_H, CARD_GAP = 214, 160, 10
COLUMNS = 8
CARDS_BOTTOM = 170  # the cards' lower edge above the screen's bottom

# The army from left to right: field name, skeleton, animation, slot width, figure height.
ARMY = [
    ("castleArcher", "Skeletons/Humanoid", "Stand", 140, 240),
    ("miner", "Skeletons/Humanoid", "Stand", 125, 230),
    ("rivorezura", "Skeletons/Humanoid", "Stand", 125, 230),
    ("archer", "Skeletons/Humanoid", "Stand", 125, 230),
    ("vuvivazu", "Skeletons/Humanoid", "Stand", 135, 230),
    ("veveroro", "Skeletons/Humanoid", "Stand", 125, 230),
    ("giant", "Skeletons/Giant", "Giant-Stand", 200, 230),
]
STATUE_W, STATUE_H = 240, 360
ARMY_BOTTOM = 560  # the field line the army stands on, above the screen's bottom


# --- Scene building blocks -------------------------------------------------------

def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), anchor_max=None, pivot=None):
    t = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
         "anchoredPosition": [r(pos[0]), r(pos[1])], "sizeDelta": [r(size[0]), r(size[1])]}
    if pivot:
        t["pivot"] = list(pivot)
    return t


def stretch(left=0, bottom=0, right=0, top=0, amin=(0, 0), amax=(1, 1)):
    """Fills the span of its anchors less the margins."""
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
            "anchoredPosition": [r((left - right) / 2), r((bottom - top) / 2)],
            "sizeDelta": [r(-(left + right)), r(-(bottom + top))]}


def node(name, components, children=None, active=True, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    o["components"] = components
    if children:
        o["children"] = children
    return o


def panel(color=PARCHMENT, radius=24, outline=4, outline_color=BROWN, target=False):
    c = {"type": "Image", "color": color, "raycastTarget": target}
    if radius:
        c["cornerRadius"] = radius
    if outline:
        c["outlineWidth"] = outline
        c["outlineColor"] = outline_color
    return c


def shapes_image(shapes, target=False):
    return {"type": "Image", "shapes": shapes, "raycastTarget": target}


def text(key, size=32, bold=False, color=TEXT, align="CENTER", valign="MIDDLE", raw=None):
    t = {"type": "Text", "fontSize": size, "bold": bold, "alignment": align, "verticalAlignment": valign,
         "color": color, "raycastTarget": False}
    if key:
        t["key"] = key
    if raw is not None:
        t["text"] = raw
    return t


def button(call, argument=None, face=BUTTON, radius=22, selected_look=False):
    comps = [panel(face, radius, 4, BROWN, True), {"type": "Button", "interactable": True}]
    if selected_look:
        # The selected card is not interactable and should look pressed, not faded.
        comps[1]["disabledColor"] = "#E5E1B3"
    bc = {"type": "ButtonCall", "call": call}
    if argument is not None:
        bc["argument"] = argument
    comps.append(bc)
    return comps


def labelled_button(name, transform, call, key, size=40, face=BUTTON, icon=None, argument=None):
    children = []
    if icon:
        children.append(node("Icon", [rect((-transform["sizeDelta"][0] / 2 + 50, 0), (64, 64)), shapes_image(icon)]))
        children.append(node("Label", [stretch(90, 0, 14, 0), text(key, size, True)]))
    else:
        children.append(node("Label", [stretch(10, 0, 10, 0), text(key, size, True)]))
    return node(name, [transform] + button(call, argument, face), children)


# --- Pictures (vector shapes in rect units, origin at the rect's pivot) ----------

def icon(kind):
    """A pictogram about 70 units across, centred on the origin."""
    if kind == "bag":
        return [polygon([(-24, -26), (24, -26), (30, 4), (12, 18), (-12, 18), (-30, 4)], WOOD),
                line((-12, 18), (12, 18), 6, BROWN), circle((0, -4), 9, GOLD), circle((3, -1), 3, GOLD_LIGHT)]
    if kind == "pickaxe":
        return [line((-22, -28), (16, 20), 7, WOOD),
                polygon([(-8, 22), (10, 32), (34, 26), (22, 14), (4, 14)], STONE),
                line((0, 18), (30, 28), 3, STONE_SHADE)]
    if kind == "sword":
        return [line((-24, -24), (22, 24), 8, STONE, 4), line((-28, -8), (-10, -28), 6, BROWN),
                line((-34, -34), (-24, -24), 6, WOOD), line((0, 2), (20, 22), 2, "#FFFFFF")]
    if kind == "crest":
        return [polygon([(-22, -18), (22, -18), (20, 6), (0, 18), (-20, 6)], STONE),
                line((-22, -18), (22, -18), 5, STONE_SHADE),
                polygon([(0, 18), (-6, 34), (18, 34), (26, 22)], RED)]
    if kind == "castle":
        return [polygon([(-30, -30), (30, -30), (30, 10), (-30, 10)], STONE),
                polygon([(-30, 10), (-18, 10), (-18, 20), (-30, 20)], STONE),
                polygon([(-6, 10), (6, 10), (6, 20), (-6, 20)], STONE),
                polygon([(18, 10), (30, 10), (30, 20), (18, 20)], STONE),
                polygon([(-8, -30), (8, -30), (8, -12), (-8, -12)], WOOD),
                line((-16, 30), (16, 30), 4, INK), circle((0, 26), 6, INK)]
    if kind == "statue":
        return [polygon([(-26, -32), (26, -32), (22, -22), (-22, -22)], STONE_SHADE),
                polygon([(-14, -22), (14, -22), (10, 18), (-10, 18)], STONE),
                circle((0, 26), 9, STONE), line((-14, 0), (14, 6), 5, ACCENT),
                line((24, -8), (24, 22), 4, INK), polygon([(24, 24), (30, 14), (18, 14)], INK)]
    if kind == "crown":
        return [polygon([(-28, -16), (28, -16), (32, 18), (16, 2), (0, 24), (-16, 2), (-32, 18)], GOLD),
                line((-28, -16), (28, -16), 5, "#B8901A"), circle((0, -4), 5, RED),
                circle((-16, -6), 3, GOLD_LIGHT), circle((16, -6), 3, GOLD_LIGHT)]
    if kind == "quiver":
        return [polygon([(-12, -30), (12, -30), (16, 14), (-16, 14)], WOOD),
                line((-8, 14), (-14, 32), 3, INK), line((0, 14), (0, 34), 3, INK), line((8, 14), (14, 32), 3, INK),
                polygon([(-18, 30), (-10, 34), (-14, 26)], RED), polygon([(-4, 34), (4, 34), (0, 28)], RED),
                polygon([(10, 34), (18, 30), (14, 26)], RED)]
    if kind == "helm":
        return [polygon([(-24, -20), (24, -20), (22, 6), (10, 20), (-10, 20), (-22, 6)], STONE),
                line((0, 20), (0, -20), 4, STONE_SHADE),
                polygon([(-4, 20), (4, 20), (8, 34), (-20, 30)], ACCENT)]
    if kind == "spear":
        return [line((-28, -30), (20, 22), 5, WOOD), polygon([(16, 18), (30, 32), (24, 14)], STONE),
                polygon([(30, 32), (34, 22), (24, 24)], STONE_SHADE)]
    if kind == "shield":
        return [polygon([(-24, 20), (24, 20), (22, -8), (0, -30), (-22, -8)], ACCENT),
                polygon([(-24, 20), (24, 20), (22, -8), (0, -30), (-22, -8)], BROWN, False, 4),
                line((0, 16), (0, -24), 4, GOLD), line((-18, 6), (18, 6), 4, GOLD)]
    if kind == "hat":
        return [polygon([(-30, -18), (30, -18), (10, -10), (0, 32), (-10, -10)], ACCENT),
                line((-30, -18), (30, -18), 5, INK), circle((0, 32), 4, GOLD)]
    if kind == "staff":
        return [line((-16, -32), (10, 20), 5, WOOD), circle((12, 24), 10, "#6FA8DC"),
                circle((12, 24), 10, ACCENT, False, 3), line((22, 34), (28, 40), 3, GOLD_LIGHT),
                line((2, 34), (-2, 40), 3, GOLD_LIGHT)]
    if kind == "giant":
        return [circle((0, 22), 11, INK), line((0, 12), (0, -10), 14, INK), line((0, 6), (-22, -8), 8, INK),
                line((0, 6), (20, 14), 8, INK), line((20, 14), (30, 32), 10, WOOD, 16),
                line((0, -10), (-10, -32), 9, INK), line((0, -10), (10, -32), 9, INK)]
    if kind == "barricade":
        return [polygon([(-32, -28), (32, -28), (28, 6), (-28, 6)], STONE),
                line((-32, -10), (32, -10), 3, STONE_SHADE), line((-4, 6), (-4, -28), 3, STONE_SHADE),
                line((-26, 4), (-14, 30), 6, WOOD), line((-2, 4), (8, 32), 6, WOOD), line((20, 4), (28, 28), 6, WOOD)]
    if kind == "coin":
        return [circle((0, 0), 26, GOLD), circle((0, 0), 26, "#B8901A", False, 4), circle((-8, 8), 6, GOLD_LIGHT)]
    if kind == "back":
        return [polygon([(-26, 0), (4, 24), (4, 10), (26, 10), (26, -10), (4, -10), (4, -24)], TEXT)]
    if kind == "bagshop":
        return [polygon([(-22, -24), (22, -24), (26, 12), (-26, 12)], ACCENT),
                line((-10, 12), (-10, 22), 5, BROWN), line((10, 12), (10, 22), 5, BROWN),
                line((-10, 22), (10, 22), 5, BROWN), circle((0, -6), 8, GOLD)]
    if kind == "skin":
        return [circle((0, 22), 10, INK), line((0, 12), (0, -12), 6, INK), line((0, -12), (-10, -30), 6, INK),
                line((0, -12), (10, -30), 6, INK), polygon([(-16, 10), (16, 10), (10, -14), (-10, -14)], GOLD)]
    raise ValueError(kind)


def scaled(shapes, k):
    out = []
    for shape in shapes:
        shape = dict(shape, points=[[r(x * k), r(y * k)] for x, y in shape["points"]])
        for field in ("width", "widthEnd", "radius"):
            if field in shape:
                shape[field] = r(shape[field] * k)
        out.append(shape)
    return out


# --- The screen's parts ----------------------------------------------------------

def sky_bands(name, top, horizon, hills_far, hills_near, extra=None, active=True):
    """A mode background: the sky in bands from the top colour to the horizon's,
    hills across the whole width, and the field the army stands on."""
    def mix(a, b, t):
        ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
        cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
        return "#" + "".join("%02X" % round(x + (y - x) * t) for x, y in zip(ca, cb))
    bands = []
    count = 8
    for k in range(count):
        lo, hi = 1 - (k + 1) / count, 1 - k / count
        bands.append(node("Band%d" % k, [
            {"type": "RectTransform", "anchorMin": [0, r(lo)], "anchorMax": [1, r(hi) + 0.002], "sizeDelta": [0, 0]},
            {"type": "Image", "color": mix(top, horizon, k / (count - 1)), "raycastTarget": False}]))
    wide = 1500  # half-width of the hills: covers 21:9
    far = [(-wide, -60)] + [(x, 40 + 36 * ((x // 180) % 3)) for x in range(-wide, wide + 1, 180)] + [(wide, -60)]
    near = [(-wide, -60)] + [(x, 10 + 30 * (((x + 90) // 240) % 2)) for x in range(-wide, wide + 1, 240)] + [(wide, -60)]
    hills = node("Hills", [rect((0, 470), (100, 100), (0.5, 0)),
                           shapes_image([polygon(far, hills_far), polygon(near, hills_near)])])
    children = [node("Sky", [stretch()], bands)] + (extra or []) + [hills]
    return node(name, [stretch()], children, active)


def backgrounds():
    moon = node("Moon", [rect((-260, -200), (10, 10), (1, 1)),
                         shapes_image([circle((0, 0), 60, "#E8E4D0"), circle((22, 14), 52, "#14213F")])])
    stars = node("Stars", [rect((0, -160), (10, 10), (0.5, 1)),
                           shapes_image([circle((x, y), 3, "#D6EAF5") for x, y in
                                         [(-900, 10), (-640, -60), (-420, 30), (-120, -40), (180, 20), (460, -70),
                                          (720, 0), (980, -30), (-1100, -80), (1150, 40)]])])
    sun = node("Sun", [rect((-420, 560), (10, 10), (0.5, 0)), shapes_image([circle((0, 0), 130, "#F6C26B")])])
    return [
        sky_bands("StandardModeBackground", "#6FA8DC", "#D6EAF5", "#8FB07A", "#5E8C3A"),
        sky_bands("TournamentModeBackground", "#3B2F5C", "#F2A65A", "#7A7A5A", "#4E6A32", [sun], False),
        sky_bands("EndlessModeBackground", "#0B1630", "#2A3A66", "#2E4030", "#1F2E22", [moon, stars], False),
    ]


def top_bar():
    children = [
        labelled_button("BackButton", rect((30, -20), (130, 96), (0, 1), pivot=(0, 1)), "ArmoryMenu.MapButton", None,
                        icon=None),
        node("Title", [rect((180, -20), (540, 96), (0, 1), pivot=(0, 1)), panel(),
                       ], [node("Label", [stretch(), text("ARMORY_TITLE", 56, True)])]),
        node("Points", [rect((-30, -20), (300, 96), (1, 1), pivot=(1, 1)), panel()], [
            node("Coin", [rect((52, 0), (64, 64), (0, 0.5)), shapes_image(icon("coin"))]),
            node("Label", [stretch(96, 0, 110, 0), text("ARMORY_POINTS", 32, False, BROWN, "LEFT")]),
            node("Value", [rect((-20, 0), (110, 80), (1, 0.5), pivot=(1, 0.5)), text(None, 52, True, TEXT, "RIGHT", raw="0")]),
        ]),
        labelled_button("SkinButton", rect((-350, -20), (220, 96), (1, 1), pivot=(1, 1)), "ArmoryMenu.SkinButton",
                        "ARMORY_SKINS", 36, icon=icon("skin")),
        labelled_button("ShopButton", rect((-590, -20), (220, 96), (1, 1), pivot=(1, 1)), "ArmoryMenu.ShopButton",
                        "ARMORY_SHOP", 36, icon=icon("bagshop")),
        # The army is on show here, so dressing it opens over the armory.
        labelled_button("DressButton", rect((-830, -20), (220, 96), (1, 1), pivot=(1, 1)), "SelectSkinMenu.Open",
                        "ARMORY_DRESS", 36, icon=icon("skin")),
    ]
    # The back button's arrow.
    children[0]["children"] = [node("Icon", [stretch(), shapes_image(icon("back"))])]
    return node("TopBar", [stretch(amin=(0, 1), amax=(1, 1), bottom=-140)], children)


def army():
    """The previews on their strip of field, centred over the cards."""
    total = STATUE_W + sum(w for _, _, _, w, _ in ARMY)
    x = -total / 2
    children = [node("Ground", [rect((0, 0), (total + 20, 40), (0.5, 0), pivot=(0.5, 1)),
                                panel(EARTH, 20, 4, EARTH_STRIPE)])]
    children.append(node("Statue", [rect((x + STATUE_W / 2, 0), (STATUE_W, STATUE_H), (0.5, 0), pivot=(0.5, 0)),
                                    {"type": "Image", "color": "#FFFFFF", "raycastTarget": False}]))
    x += STATUE_W
    for field, skeleton, animation, width, height in ARMY:
        centre = x + width / 2
        figure = node(field[0].upper() + field[1:], [
            rect((centre, 0), (width, height), (0.5, 0), pivot=(0.5, 0)),
            {"type": "SkeletonGraphic", "skeletonData": skeleton, "initialSkin": "Ink", "animation": animation,
             "loop": True, "useUnscaledTime": True}])
        if field == "castleArcher":
            wall = node("Wall", [rect((centre, 0), (width - 10, 70), (0.5, 0), pivot=(0.5, 0)),
                                 panel(STONE, 6, 3, STONE_SHADE)])
            figure["components"][0]["anchoredPosition"][1] = 66
            figure["components"][0]["sizeDelta"][1] = height - 20
            children.append(wall)
        children.append(figure)
        x += width
    return node("Army", [rect((-330, ARMY_BOTTOM), (total, 400), (0.5, 0), pivot=(0.5, 0))], children)


def info_panel():
    upgrade = node("UpgradeButton", [rect((0, 26), (340, 100), (0.5, 0), pivot=(0.5, 0))] +
                   button("ArmoryMenu.Upgrade"), [node("Label", [stretch(10, 0, 80, 0), text("ARMORY_UPGRADE", 40, True)])])
    upgrade["children"].append(node("Cost", [rect((-46, 0), (56, 56), (1, 0.5)),
                                             shapes_image([circle((0, 0), 24, GOLD), circle((0, 0), 24, BROWN, False, 3)])],
                                    [node("Value", [stretch(), text(None, 30, True, TEXT, raw="1")])]))
    return node("InfoPanel", [rect((-40, ARMY_BOTTOM - 40), (500, 420), (1, 0), pivot=(1, 0)), panel()], [
        node("Title", [stretch(24, 310, 24, 20), text(None, 40, True, TEXT, raw="")]),
        node("Description", [stretch(28, 140, 28, 120), text(None, 30, False, BROWN, "LEFT", "TOP", raw="")]),
        upgrade,
    ])


def gauge(steps):
    ticks = [line((-90 + 180 * k / steps, -9), (-90 + 180 * k / steps, 9), 3, BROWN) for k in range(1, steps)]
    children = [node("Fill", [stretch(), {"type": "Image", "color": GOLD, "cornerRadius": 9, "fillMethod": "HORIZONTAL",
                                          "fillOrigin": "LEFT", "fillAmount": 0, "raycastTarget": False}],
                     tag="UpgradeFill")]
    if ticks:  # an image without shapes would draw a plain rectangle
        children.append(node("Ticks", [stretch(), shapes_image(ticks)]))
    return node("Gauge", [rect((0, 12), (180, 18), (0.5, 0), pivot=(0.5, 0)), panel("#6B5A40", 9, 0)], children)


def card(name, key, picture, position, steps=3, barricade=False):
    title_key = "Endless Barricade Title" if barricade else TITLES[key]
    body = [
        node("Icon", [rect((0, -34), (80, 50), (0.5, 1)), shapes_image(scaled(icon(picture), 0.7))]),
        node("Title", [stretch(6, 30, 6, 58), text(title_key, 28, True)]),
        gauge(steps),
        node("Cost", [rect((-30, -30), (44, 44), (1, 1)),
                      shapes_image([circle((0, 0), 19, GOLD), circle((0, 0), 19, BROWN, False, 3)])],
             [node("Value", [stretch(), text(None, 28, True, TEXT, raw="1")])]),
    ]
    comps = [rect(position, (CARD_W, CARD_H), (0.5, 0), pivot=(0.5, 0))] + \
        button("ArmoryMenu.SelectUpgrade", key, selected_look=True)
    if barricade:
        comps.append({"type": "EndlessDeadsBarricadeUpgrade"})
        return node(name, comps, body, active=False)
    badge = node("MaxBadge", [rect((-8, -8), (84, 44), (1, 1), pivot=(1, 1)),
                              {"type": "Animator", "controller": "Interface/ArmoryFullyUpgraded",
                               "updateMode": "UNSCALED"}], [
        node("Badge", [stretch(), panel(GOLD, 20, 3, BROWN)],
             [node("Label", [stretch(), text("ARMORY_MAX", 28, True)])])], active=False)
    body.append(badge)
    # Scene references are name paths from the scene's roots.
    here = "ArmoryCanvas/Cards/" + name + "/"
    comps.append({"type": "UpgradeBox", "disableOnceUpgraded": [here + "Cost"], "enableOnceUpgraded": [here + "MaxBadge"]})
    return node(name, comps, body)


TITLES = {
    "miner_bag": "Miner Bag", "miner_pickaxe": "Miner Pick Axe", "statue_income": "Statue Crown",
    "statue_health": "Statue Size", "castle_archer": "Castle Archer", "rivorezura_sword": "Rivorezura Sword",
    "rivorezura_speed": "Rivorezura Helmet", "vevozava_arrow": "Vevozava Quiver", "vuvivazu_helmet": "Vuvivazu Helmet",
    "vuvivazu_spear": "Vuvivazu Spear", "vuvivazu_shield": "Vuvivazu Shield", "veveroro_summon": "Veveroro Hat",
    "veveroro_stun": "Veveroro Staff", "giant_health": "Giant Growth",
}


def card_position(index):
    row, column = divmod(index, COLUMNS)
    width = COLUMNS * CARD_W + (COLUMNS - 1) * CARD_GAP
    x = -width / 2 + CARD_W / 2 + column * (CARD_W + CARD_GAP)
    y = CARDS_BOTTOM + (1 - row) * (CARD_H + CARD_GAP)
    return (x, y)


def cards():
    children = []
    for index, (key, picture, _) in enumerate(CARDS):
        children.append(card("Card_" + key, key, picture, card_position(index), 4 if key == "rivorezura_sword" else 3))
    children.append(card("Card_" + BARRICADE, BARRICADE, "barricade", card_position(len(CARDS)), 1, True))
    return node("Cards", [stretch()], children)


def bottom_bar():
    ready = labelled_button("ReadyButton", rect((-40, 30), (360, 120), (1, 0), pivot=(1, 0)),
                            "ArmoryMenu.ReadyButton", "ARMORY_READY", 52, face=GOLD)
    hint = node("Hint", [rect((40, 30), (1000, 120), (0, 0), pivot=(0, 0))],
                [node("Label", [stretch(), text("ARMORY_HINT", 30, False, PARCHMENT, "LEFT",
                                                raw=None) | {"effect": "OUTLINE", "effectColor": TEXT,
                                                             "effectDistance": 2}])])
    return node("BottomBar", [stretch()], [hint, ready])


def reminder():
    return node("PointsLeftReminder", [stretch(), {"type": "Image", "color": "#1E2228A0", "raycastTarget": True}], [
        node("Panel", [rect((0, 0), (820, 380)), panel()], [
            node("Coin", [rect((0, -30), (80, 80), (0.5, 1), pivot=(0.5, 1)), shapes_image(icon("coin"))]),
            node("Message", [stretch(40, 150, 40, 120), text("ARMORY_POINTS_LEFT", 38, True)]),
            labelled_button("OkButton", rect((0, 30), (260, 100), (0.5, 0), pivot=(0.5, 0)),
                            "ArmoryMenu.HidePointsReminder", "ARMORY_OK", 40),
        ])], active=False)


def scene():
    canvas_children = backgrounds() + [army(), info_panel(), cards(), top_bar(), bottom_bar(), reminder(),
                                       select_skin_menu()]
    upgrade_buttons = [{"button": "ArmoryCanvas/Cards/Card_" + key, "upgrade": key, "minLevel": level}
                       for key, _, level in CARDS]
    c = "ArmoryCanvas/"
    menu = {
        "type": "ArmoryMenu",
        "description": c + "InfoPanel/Description", "title": c + "InfoPanel/Title",
        "upgradePoints": c + "TopBar/Points/Value",
        "endlessDeadsBarricadeUpgrade": c + "Cards/Card_" + BARRICADE,
        "standardModeBackground": c + "StandardModeBackground",
        "tournamentModeBackground": c + "TournamentModeBackground",
        "endlessModeBackground": c + "EndlessModeBackground",
        "statuePicture": c + "Army/Statue",
        "audioSource": ".",
        "upgradeButtons": upgrade_buttons,
        "youHavePointsLeftToSpend": c + "PointsLeftReminder",
    }
    for field, *_ in ARMY:
        menu[field] = c + "Army/" + field[0].upper() + field[1:]
    return {"objects": [
        node("Main Camera", [{"type": "Camera", "orthographicSize": 5}], tag="MainCamera") | {
            "transform": {"position": [0, 0, -10]}},
        node("Armory", [menu, {"type": "AudioSource", "clip": "Sounds/BUTTON_Spring_Press_mono_1", "volume": 0.8,
                               "mixerGroup": "UI", "playOnAwake": False}]),
        node("ArmoryCanvas", [{"type": "RectTransform"},
                              {"type": "Canvas", "renderMode": "SCREEN_OVERLAY", "sortingOrder": 10},
                              {"type": "CanvasScaler", "referenceResolution": [1920, 1080],
                               "screenMatchMode": "EXPAND"},
                              {"type": "GraphicRaycaster"}], canvas_children),
    ]}


def badge_animator():
    return {
        "parameters": [{"name": "FullyUpgraded", "type": "trigger"}],
        "default": "Shown",
        "states": [
            {"name": "Shown", "tracks": []},
            {"name": "FullyUpgraded", "length": 0.6, "tracks": [
                {"target": "Badge", "property": "scale", "keys": [
                    {"time": 0, "value": 0.2}, {"time": 0.35, "value": 1.25, "curve": "ease"},
                    {"time": 0.6, "value": 1, "curve": "ease"}]}]},
        ],
        "transitions": [{"from": "any", "to": "FullyUpgraded", "conditions": [{"parameter": "FullyUpgraded"}]}],
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "content"))
    args = parser.parse_args()
    with open(os.path.join(args.out, "scenes", "Armory.json"), "w") as f:
        json.dump(scene(), f, indent=1)
        f.write("\n")
    with open(os.path.join(args.out, "Interface", "ArmoryFullyUpgraded.json"), "w") as f:
        json.dump(badge_animator(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
