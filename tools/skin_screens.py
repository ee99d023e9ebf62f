#!/usr/bin/env python3
"""Writes the skin screens' templates:

  content/Shop/SkinTab.json          the shop's skins tab (it fills its slot in "Shop")
  select_skin_menu()                 the two-step skin menu, which tools/armory_scene.py
                                     writes into the armory scene (written out whole,
                                     so its first skin card can be copied)
  content/Skeletons/SkinItems.json   the item skeleton: every piece a skin dresses,
                                     one slot each, laid out by unit kind, piece and
                                     upgrade level, so a skin's pieces fill one grid

The pieces are copied from the units' own skeleton (Skeletons/Humanoid), so the
items shown are the ones worn. Run this after changing that skeleton's pieces.

Usage: python3 tools/skin_screens.py [--out CONTENT_DIR]
"""

import argparse
import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from campaign_scenes import (BROWN, BUTTON, GOLD, PARCHMENT, TEXT, button, image, label, node, picture,  # noqa: E402
                             rect, stretch, write)

TAB = "Shop/Frame/Content/SkinMenu/"  # paths from the shop template's root
KINDS = [("MINER", "miner"), ("RIVOREZURA", "rivorezura"), ("ARCHER", "archer"), ("VUVIVAZU", "vuvivazu"),
         ("VEVERORO", "veveroro")]
CARD_COUNT = 4  # the largest kind has three skins
BOX_COUNT = 4   # the longest description has two lines
PANEL_LIGHT = "#E7D7AF"
GREEN = "#3FBF5F"
PIECE_SLOTS = ["weapon", "bag", "helm", "Quiver1", "Arrow1"]


def shapes(list_, raycast=False):
    return {"type": "Image", "shapes": list_, "raycastTarget": raycast}


def circle(c, radius, color, filled=True, width=0):
    s = {"kind": "CIRCLE", "points": [list(c)], "radius": radius, "color": color, "filled": filled}
    if not filled:
        s["width"] = width
    return s


def line(a, b, width, color):
    return {"kind": "LINE", "points": [list(a), list(b)], "width": width, "color": color}


def polygon(points, color):
    return {"kind": "POLYGON", "points": [list(p) for p in points], "color": color}


def check_mark():
    return [circle((0, 0), 26, GREEN), circle((0, 0), 26, "#2B6B3A", False, 4),
            line((-12, 0), (-3, -10), 7, "#FFFFFF"), line((-3, -10), (14, 12), 7, "#FFFFFF")]


def star():
    pts = []
    import math
    for k in range(10):
        radius = 26 if k % 2 == 0 else 11
        a = math.pi / 2 + k * math.pi / 5
        pts.append((round(radius * math.cos(a), 1), round(radius * math.sin(a), 1)))
    return [polygon(pts, GOLD)]


def kind_picture(kind):
    """A large pictogram of the chosen kind, about 140 units across."""
    ink, wood, stone, accent = "#1E2228", "#8A5A2B", "#8D8A84", "#3D6FA8"
    if kind == "miner":
        return [line((-50, -60), (30, 40), 12, wood), polygon([(0, 44), (30, 64), (70, 52), (46, 30), (10, 30)], stone)]
    if kind == "rivorezura":
        return [line((-50, -50), (44, 48), 16, stone), line((-58, -18), (-18, -58), 12, BROWN), line((-68, -68), (-50, -50), 12, wood)]
    if kind == "archer":
        return [line((-20, -66), (-20, 66), 4, ink), {"kind": "LINE", "points": [[-20, 66], [30, 30], [40, 0], [30, -30], [-20, -66]],
                                                     "width": 9, "color": wood},
                line((-40, 0), (60, 0), 5, ink), polygon([(60, 8), (76, 0), (60, -8)], stone)]
    if kind == "vuvivazu":
        return [line((-60, -60), (44, 44), 9, wood), polygon([(38, 38), (66, 66), (54, 30)], stone),
                polygon([(-30, 40), (20, 40), (16, -10), (-5, -40), (-26, -10)], accent)]
    if kind == "veveroro":
        return [polygon([(-60, -30), (60, -30), (20, -14), (0, 66), (-20, -14)], accent), line((-60, -30), (60, -30), 9, ink),
                circle((0, 66), 8, GOLD)]
    raise ValueError(kind)


def gem(transform):
    return picture("Gem", "Interface/Menus/Gem", transform)


def unit_preview(index, kind):
    w = 112
    x = -2 * (w + 8) + index * (w + 8)
    figure = node("Figure", rect((0, 0), (1, 1), (0, 0), (-10, -34)), [
        {"type": "SkeletonGraphic", "skeletonData": "Skeletons/Humanoid", "initialSkin": "Ink", "animation": "Stand",
         "loop": True, "useUnscaledTime": True}])
    figure["components"][0]["pivot"] = [0.5, 0.5]
    figure["components"][0]["anchoredPosition"] = [0, -10]
    selected_star = node("Star", rect((0.5, 1), pos=(0, -22), size=(52, 52)), [shapes(star())], active=False)
    here = TAB + "Units/" + kind.capitalize() + "/"
    return node(kind.capitalize(), rect((0.5, 0.5), pos=(x, 0), size=(w, 230)),
                [image(PARCHMENT, corner=18, outline=4, raycast=True), {"type": "Button"},
                 {"type": "UnitSkinDisplay", "skeleton": here + "Figure", "selectedStar": here + "Star"}],
                [figure, selected_star])


def skin_card(index):
    column, row = index % 2, index // 2
    w, h = 250, 300
    x = -(w + 20) / 2 + column * (w + 20)
    y = (h + 20) / 2 - row * (h + 20)
    here = TAB + "Skins/Card%d/" % index
    return node("Card%d" % index, rect((0.5, 0.5), pos=(x, y), size=(w, h)), [
        image(PARCHMENT, corner=22, outline=4, raycast=True), {"type": "Button"},
        {"type": "SkinCard", "skinImage": here + "Icon", "glow": here + "Glow", "checkBox": here + "Check",
         "costDisplay": here + "Cost", "gemCost": here + "Cost/Value"}], [
        node("Glow", rect((0.5, 1), pos=(0, -110), size=(200, 180)), [{"type": "Image", "color": "#FFE27AA0",
                                                                       "raycastTarget": False}], [
            node("Halo", stretch(-8), [{"type": "Image", "color": "#FFE27A00", "cornerRadius": 24, "outlineWidth": 8,
                                        "outlineColor": GOLD, "raycastTarget": False}])], active=False),
        node("Icon", rect((0.5, 1), pos=(0, -110), size=(200, 180)), [shapes([])]),
        node("Check", rect((1, 1), pos=(-34, -34), size=(60, 60)), [shapes(check_mark())], active=False),
        node("Cost", rect((0.5, 0), pos=(0, 44), size=(170, 64)), [image(BUTTON, corner=30, outline=3)], [
            gem(rect((0, 0.5), pos=(38, 0), size=(48, 48))),
            label("Value", rect((0, 0), (1, 1), pos=(28, 0), size=(-76, 0)), raw="0", size=40, bold=True),
        ]),
    ])


def description_box(index):
    here = TAB + "SelectedSkin/Descriptions/Line%d/" % index
    return node("Line%d" % index, rect((0, 1), pos=(0, 0), size=(520, 62), pivot=(0, 1)), [
        image(PANEL_LIGHT, corner=14), {"type": "SkinDescriptionBox", "description": here + "Text"}], [
        label("Text", stretch(10), raw="", size=28, color=TEXT, align="LEFT")])


def selected_panel():
    here = TAB + "SelectedSkin/"
    descriptions = node("Descriptions", rect((0, 1), (1, 1), pos=(0, -96), size=(-40, 270), pivot=(0.5, 1)), [
        {"type": "VerticalLayoutGroup", "spacing": 8, "childAlignment": "UPPER_CENTER"}],
        [description_box(k) for k in range(BOX_COUNT)])
    items = node("Items", rect((0.5, 0), pos=(0, 150), size=(500, 150), pivot=(0.5, 0)), [
        {"type": "SkeletonGraphic", "skeletonData": "Skeletons/SkinItems", "pixelsPerUnit": 100,
         "useUnscaledTime": True}])
    buy = button("BuyButton", rect((0.5, 0), pos=(-100, 24), size=(300, 110), pivot=(0.5, 0)), None,
                 key="SKINS_BUY", color=GOLD, size=44, label_rect=rect((0, 0), (1, 1), pos=(0, 0), size=(-16, -16)))
    cost = node("Cost", rect((0.5, 0), pos=(160, 42), size=(200, 74), pivot=(0.5, 0)),
                [image(BUTTON, corner=34, outline=3)], [
                    gem(rect((0, 0.5), pos=(40, 0), size=(54, 54))),
                    label("Value", rect((0, 0), (1, 1), pos=(30, 0), size=(-80, 0)), raw="0", size=42, bold=True)])
    equip = button("EquipButton", rect((0.5, 0), pos=(0, 24), size=(340, 110), pivot=(0.5, 0)), None,
                   key="SKINS_EQUIP", size=44, active=False)
    notice = node("NoEquipNotice", rect((0.5, 0), pos=(0, 24), size=(520, 110), pivot=(0.5, 0)),
                  [image(PANEL_LIGHT, corner=18, outline=3)],
                  [label("Text", stretch(12), key="SKINS_NO_EQUIP_IN_MATCH", size=30, bold=True)], active=False)
    return node("SelectedSkin", rect((1, 0), (1, 1), pos=(0, 0), size=(560, 0), pivot=(1, 0.5)), [
        image(PARCHMENT, corner=26, outline=5),
        {"type": "SelectedSkinPanel", "title": here + "Title", "descriptionTransform": here + "Descriptions",
         "displayItemSkeleton": here + "Items", "equipButton": here + "EquipButton", "buyButton": here + "BuyButton",
         "costDisplay": here + "Cost", "cost": here + "Cost/Value", "skinShop": TAB.rstrip("/"),
         "noEquipDuringActiveGame": here + "NoEquipNotice"}], [
        label("Title", rect((0, 1), (1, 1), pos=(0, -50), size=(-40, 80)), raw="", size=48, bold=True),
        descriptions, items, buy, cost, equip, notice])


def skin_tab():
    units = node("Units", rect((0, 1), pos=(310, -130), size=(620, 250)), [],
                 [unit_preview(k, kind) for k, (_, kind) in enumerate(KINDS)])
    images = node("SelectedImage", rect((0, 0), pos=(150, 100), size=(160, 160)), [],
                  [node(kind, stretch(), [shapes(kind_picture(kind))], active=(k == 0)) for k, (_, kind) in enumerate(KINDS)])
    chosen = node("Chosen", rect((0, 0), pos=(230, 0), size=(460, 400), pivot=(0.5, 0)),
                  [image(PANEL_LIGHT, corner=22, outline=4)], [
                      label("Heading", rect((0.5, 1), pos=(0, -40), size=(420, 60)), key="SKINS_CHOOSE_UNIT", size=30),
                      images,
                      label("UnitTitle", rect((0, 0), (1, 0), pos=(0, 230), size=(-30, 70)), raw="MINER", size=44, bold=True),
                  ])
    statue = node("Statue", rect((0, 0), pos=(568, 0), size=(170, 400), pivot=(0.5, 0)), [
        {"type": "Image", "color": "#FFFFFF", "raycastTarget": False}], [
        node("SashBadge", rect((0.5, 0), pos=(0, 30), size=(170, 70), pivot=(0.5, 0)),
             [image(GOLD, corner=20, outline=3), {"type": "SkinSash"}],
             [label("Text", stretch(6), key="SKINS_SASH_BONUS", size=28, bold=True)], active=False)])
    skins = node("Skins", rect((0.5, 0), (0.5, 1), pos=(40, 0), size=(540, 0)), [],
                 [skin_card(k) for k in range(CARD_COUNT)])
    shop = {"type": "SkinShop", "selectedImage": TAB + "Chosen/SelectedImage", "selectedUnitTitle": TAB + "Chosen/UnitTitle",
            "selectedSkinPanel": TAB + "SelectedSkin", "statuePicture": TAB + "Statue",
            "units": [k for k, _ in KINDS]}
    return node("SkinTab", stretch(), [shop], [units, chosen, statue, skins, selected_panel()])


# --- The item skeleton --------------------------------------------------------------

def shape_bounds(list_):
    xs, ys = [], []
    for s in list_:
        pad = s.get("radius", 0) if s["kind"] == "CIRCLE" else max(s.get("width", 0), s.get("widthEnd", 0)) / 2
        for x, y in s["points"]:
            xs += [x - pad, x + pad]
            ys += [y - pad, y + pad]
    return min(xs), min(ys), max(xs), max(ys)


def piece_cell(name):
    """(kind, piece, level) of an attachment name such as "miner_pickaxe_viking_3"."""
    parts = name.split("_")
    return parts[0], parts[1], int(parts[-1])


def item_skeleton(humanoid):
    default = humanoid["skins"]["default"]
    pieces = {}
    for slot in PIECE_SLOTS:
        for name, attachment in default.get(slot, {}).items():
            try:
                kind, piece, level = piece_cell(name)
            except ValueError:
                continue
            if attachment.get("shapes"):
                pieces[name] = (kind, piece, level, attachment)
    rows = {}
    for kind, piece, _, _ in pieces.values():
        rows.setdefault(kind, [])
        if piece not in rows[kind]:
            rows[kind].append(piece)
    cell = 1.0
    bones, slots, skin = [{"name": "root"}], [], {}
    for name in sorted(pieces):
        kind, piece, level, attachment = pieces[name]
        columns = 1 + max(lv for k, p, lv, _ in pieces.values() if k == kind)
        row = rows[kind].index(piece)
        count = len(rows[kind])
        x0, y0, x1, y1 = shape_bounds(attachment["shapes"])
        size = max(x1 - x0, y1 - y0, 1e-3)
        scale = min(1.0, 0.82 * cell / size)
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        x = (level - (columns - 1) / 2) * cell
        y = (count - 1 - row + 0.5) * cell
        bones.append({"name": name, "parent": "root", "x": round(x - scale * cx, 4), "y": round(y - scale * cy, 4),
                      "scaleX": round(scale, 4), "scaleY": round(scale, 4)})
        slots.append({"name": name, "bone": name, "attachment": name})
        skin[name] = {name: attachment}
    return {"bones": bones, "slots": slots, "skins": {"default": skin}, "animations": {}}


# --- The two-step menu ------------------------------------------------------------

STEP_UNITS = [("MINER", "Miner"), ("RIVOREZURA", "Rivorezura"), ("ARCHER", "Archer"), ("VUVIVAZU", "Vuvivazu"),
              ("VEVERORO", "Veveroro"), ("CASTLE_ARCHER", "CastleArcher"), ("GIANT", "Giant"), ("STATUE", "Statue")]


def display_figure(statue_picture=None):
    comps = [{"type": "SkeletonGraphic", "skeletonData": "Skeletons/Humanoid", "initialSkin": "Ink", "animation": "Stand",
              "loop": True, "useUnscaledTime": True}]
    return node("Figure", rect((0.5, 0), pos=(0, 0), size=(150, 210), pivot=(0.5, 0)), comps)


def unit_step_card(index, unit, name):
    w, h = 200, 300
    x = (index - (len(STEP_UNITS) - 1) / 2) * (w + 14)
    return node(name, rect((0.5, 0.5), pos=(x, -10), size=(w, h)), [
        image(PARCHMENT, corner=22, outline=4, raycast=True), {"type": "Button"},
        {"type": "SelectUnitToSkinCard", "unit": unit}], [
        node("Preview", rect((0.5, 0), pos=(0, 70), size=(170, 210), pivot=(0.5, 0)),
             [{"type": "UnitSkinDisplay", "skeleton": "SkinMenuPanel/Shade/Panel/SelectUnit/Cards/%s/Preview/Figure" % name,
               "statuePicture": "SkinMenuPanel/Shade/Panel/SelectUnit/Cards/%s/Preview/Picture" % name}], [
                 display_figure(),
                 node("Picture", stretch(), [{"type": "Image", "color": "#FFFFFF", "raycastTarget": False,
                                              "enabled": False}])]),
        label("Name", rect((0, 0), (1, 0), pos=(0, 36), size=(-16, 56)), key="SKINS_UNIT_" + unit, size=28, bold=True),
    ])


def skin_step_piece():
    """The card's SkinItemCard: the skin's piece in the top-left corner (its frame
    stands in while there is no piece) and the worn skin's check in the top-right."""
    return node("Item", stretch(), [{"type": "SkinItemCard"}], [
        node("Frame", rect((0, 1), pos=(16, -16), size=(92, 92), pivot=(0, 1)), [
            image(PANEL_LIGHT, corner=46, outline=3), {"type": "Mask", "showMaskGraphic": True}], [
            node("Icon", stretch(4), [shapes([])])]),
        node("Equipped", rect((1, 1), pos=(-40, -40), size=(60, 60)), [shapes(check_mark())], active=False),
    ])


def skin_step_card():
    # The worn skin's card is not a button, yet keeps its colours: its check says why.
    card_button = {"type": "Button", "disabledColor": "#FFFFFFFF"}
    return node("SkinCard0", rect((0, 1), pos=(0, 0), size=(330, 620), pivot=(0, 1)), [
        image(PARCHMENT, corner=22, outline=4, raycast=True), card_button, {"type": "SelectSkinCard"}], [
        node("Preview", rect((0.5, 1), pos=(0, -16), size=(200, 220), pivot=(0.5, 1)),
             [{"type": "UnitSkinDisplay"}], [
                 display_figure(),
                 node("Picture", stretch(), [{"type": "Image", "color": "#FFFFFF", "raycastTarget": False,
                                              "enabled": False}])]),
        skin_step_piece(),
        label("Title", rect((0, 1), (1, 1), pos=(0, -268), size=(-20, 56)), raw="", size=34, bold=True),
        label("Description", rect((0, 1), (1, 1), pos=(0, -304), size=(-30, 190), pivot=(0.5, 1)), raw="", size=26,
              valign="TOP"),
        button("SelectButton", rect((0.5, 0), pos=(0, 20), size=(260, 96), pivot=(0.5, 0)), None, key="SKINS_EQUIP",
               size=40, active=False),
        button("BuyButton", rect((0.5, 0), pos=(0, 20), size=(260, 96), pivot=(0.5, 0)), None, color=GOLD, children=[
            gem(rect((0, 0.5), pos=(50, 0), size=(54, 54))),
            label("Price", rect((0, 0), (1, 1), pos=(30, 0), size=(-90, 0)), raw="0", size=40, bold=True)],
            active=False),
    ])


def select_skin_menu():
    """A child of the armory's canvas; its paths start there."""
    root = "SkinMenuPanel/Shade/Panel/"
    unit_step = node("SelectUnit", stretch(), [], [
        label("Heading", rect((0.5, 1), pos=(0, -60), size=(1200, 80)), key="SKINS_CHOOSE_UNIT", size=44, bold=True),
        node("Cards", stretch(), [], [unit_step_card(k, u, n) for k, (u, n) in enumerate(STEP_UNITS)])])
    skin_step = node("SelectSkin", stretch(), [], [
        label("Heading", rect((0.5, 1), pos=(0, -60), size=(1200, 80)), key="SKINS_CHOOSE_SKIN", size=44, bold=True),
        node("Cards", rect((0.5, 0.5), pos=(0, -45), size=(1400, 620)),
             [{"type": "HorizontalLayoutGroup", "spacing": 24, "childAlignment": "UPPER_CENTER"}], [skin_step_card()]),
    ], active=False)
    panel = node("Panel", rect((0.5, 0.5), pos=(0, 0), size=(1800, 760)), [image(PARCHMENT, corner=36, outline=8)], [
        unit_step, skin_step,
        button("BackButton", rect((0, 1), pos=(40, -36), size=(220, 96), pivot=(0, 1)), "SelectSkinMenu.Back",
               key="SKINS_BACK", size=38),
    ])
    shade = node("Shade", stretch(), [{"type": "Image", "color": "#1E2228A0", "raycastTarget": True}], [panel],
                 active=False)
    # The menu itself stays active, so the armory's button reaches it while it is hidden.
    return node("SkinMenuPanel", stretch(), [
        {"type": "SelectSkinMenu", "shade": "SkinMenuPanel/Shade", "selectUnit": root + "SelectUnit",
         "selectSkin": root + "SelectSkin"}], [shade])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "content"))
    out = parser.parse_args().out
    write(os.path.join(out, "Shop", "SkinTab.json"), skin_tab())
    with open(os.path.join(out, "Skeletons", "Humanoid.json")) as f:
        humanoid = json.load(f)
    write(os.path.join(out, "Skeletons", "SkinItems.json"), item_skeleton(humanoid))


if __name__ == "__main__":
    main()
