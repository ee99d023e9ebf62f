#!/usr/bin/env python3
"""Writes the campaign menu: the scene "CampaignMenu", the menus' small vector
icons and one preview picture per campaign level.

  content/scenes/CampaignMenu.json   the save-slot list and the difficulty choice
  content/Interface/Menus/*.json     icons (back arrow, gem, difficulty marks, plus)
  content/Interface/LevelPreviews/LevelN.json
                                     the level's field at its time of day, 1.6 x 0.9 units

Layouts are at the reference resolution 1920 x 1080 with the canvas scaler in EXPAND
mode, so the canvas is never narrower than 1920 nor lower than 1080: everything is
anchored to the centre or to a corner and fits in 1920 x 1080.

Usage: python3 tools/campaign_scenes.py [--out CONTENT_DIR]
"""

import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import achievement_pictures as art
from achievement_pictures import (ACCENT, BROWN, GOLD, GOLD_LIGHT, INK, PARCHMENT, RED, STONE, STONE_SHADE, WOOD,
                                  circle, r)

RED_INK = "#6E1616"
TEXT = "#2B2118"
BUTTON = "#E0C68A"
DAY_TOP, DAY_HORIZON = "#6FA8DC", "#D6EAF5"
NIGHT_TOP, NIGHT_HORIZON = "#0B1630", "#2A3A66"
FAR_HILL, NEAR_HILL = "#8FB07A", "#5E8C3A"
EARTH, EARTH_STRIPE = "#B89C6C", "#A68A5C"
GEM = "#4FA3C7"
GEM_LIGHT = "#BFE6F5"

# What each campaign level's field shows: its time of day, the kinds the enemy
# fields (figures on the right), barricades, and how its gold lies.
LEVELS = {
    1: ("day", 2, False, "STANDARD"), 2: ("day", 3, False, "STANDARD"), 3: ("day", 3, False, "STANDARD"),
    4: ("night", 3, False, "STANDARD"), 5: ("day", 4, True, "STANDARD"), 6: ("day", 4, False, "LIMITED"),
    7: ("day", 4, False, "STANDARD"), 8: ("night", 5, False, "STANDARD"), 9: ("day", 5, False, "GOLD_RUSH"),
    10: ("day", 5, True, "STANDARD"), 11: ("day", 6, False, "STANDARD"), 12: ("night", 6, False, "STANDARD"),
}


# --- vector shapes (the achievement pictures' helpers, in ink by default) ------------

def line(a, b, width=0.06, color=INK):
    return art.line(a, b, width, color)


def polyline(points, width=0.05, color=INK):
    return art.polyline(points, width, color)


def polygon(points, color, color_end=None):
    s = art.polygon(points, color)
    if color_end:
        s["colorEnd"] = color_end
    return s


def box(x0, y0, x1, y1, color, color_end=None):
    return polygon([(x0, y1), (x1, y1), (x1, y0), (x0, y0)], color, color_end)


def hill(x0, x1, base, height, color, steps=16):
    pts = [(x0, base)]
    for i in range(steps + 1):
        t = i / steps
        pts.append((x0 + (x1 - x0) * t, base + height * math.sin(math.pi * t)))
    pts.append((x1, base))
    return polygon(pts, color)


def figure(x, y, scale, color, accent, facing=1, weapon=True):
    """A small stick figure standing at (x, y), 0.3 x scale tall."""
    s = scale
    w = 0.022 * s
    head = (x, y + 0.27 * s)
    neck = (x, y + 0.22 * s)
    hip = (x - 0.01 * s * facing, y + 0.1 * s)
    shapes = [
        line(neck, hip, w, color),
        line(hip, (x - 0.05 * s, y), w, color),
        line(hip, (x + 0.05 * s, y), w, color),
        line((x, y + 0.19 * s), (x + 0.07 * s * facing, y + 0.12 * s), w, color),
        circle(head, 0.035 * s, color),
        line((x - 0.02 * s, y + 0.17 * s), (x + 0.02 * s, y + 0.15 * s), w * 0.8, accent),
    ]
    if weapon:
        hand = (x + 0.07 * s * facing, y + 0.12 * s)
        shapes.append(line(hand, (hand[0] + 0.06 * s * facing, hand[1] + 0.12 * s), w * 0.7, STONE_SHADE))
    return shapes


def giant(x, y, scale, color, accent, facing=-1):
    s = scale
    w = 0.045 * s
    hip = (x, y + 0.2 * s)
    neck = (x + 0.01 * s * facing, y + 0.42 * s)
    return [
        line(hip, neck, w * 1.6, color),
        line(hip, (x - 0.07 * s, y), w, color),
        line(hip, (x + 0.07 * s, y), w, color),
        circle((neck[0] + 0.02 * s * facing, neck[1] + 0.07 * s), 0.06 * s, color),
        line((neck[0], neck[1] - 0.03 * s), (x + 0.16 * s * facing, y + 0.3 * s), w, color),
        line((x + 0.16 * s * facing, y + 0.3 * s), (x + 0.22 * s * facing, y + 0.5 * s), w * 1.4, WOOD),
        line((x - 0.05 * s, y + 0.33 * s), (x + 0.05 * s, y + 0.3 * s), w * 0.7, accent),
    ]


def statue(x, base, sash, facing):
    """A stone statue on its plinth, the side's sash across it."""
    shapes = [box(x - 0.11, base, x + 0.11, base + 0.06, STONE_SHADE),
              box(x - 0.08, base + 0.06, x + 0.08, base + 0.1, STONE)]
    body = base + 0.1
    shapes += [polygon([(x - 0.05, body), (x + 0.05, body), (x + 0.04, body + 0.2), (x - 0.04, body + 0.2)], STONE),
               circle((x, body + 0.25), 0.045, STONE),
               line((x + 0.04 * facing, body + 0.17), (x + 0.1 * facing, body + 0.26), 0.03, STONE),
               line((x - 0.045, body + 0.16), (x + 0.045, body + 0.06), 0.025, sash)]
    return shapes


def mine(x, y, gold=1.0):
    shapes = [polygon([(x - 0.07, y), (x + 0.07, y), (x + 0.05, y + 0.06), (x - 0.01, y + 0.08), (x - 0.06, y + 0.05)],
                      STONE_SHADE)]
    if gold > 0:
        shapes += [line((x - 0.04, y + 0.03), (x + 0.0, y + 0.05), 0.014, GOLD),
                   line((x + 0.01, y + 0.02), (x + 0.04, y + 0.04), 0.014, GOLD_LIGHT)]
    return shapes


def barricade(x, y):
    return [line((x - 0.05, y), (x + 0.05, y + 0.08), 0.02, WOOD),
            line((x - 0.05, y + 0.08), (x + 0.05, y), 0.02, WOOD),
            line((x - 0.06, y + 0.01), (x + 0.06, y + 0.01), 0.016, STONE_SHADE)]


def level_preview(level):
    time_of_day, enemy_kinds, barricades, gold = LEVELS[level]
    night = time_of_day == "night"
    w, h = 1.6, 0.9
    x0, y0, x1, y1 = -w / 2, -h / 2, w / 2, h / 2
    top, horizon = (NIGHT_TOP, NIGHT_HORIZON) if night else (DAY_TOP, DAY_HORIZON)
    far, near = ("#4E6A52", "#35502C") if night else (FAR_HILL, NEAR_HILL)
    earth, stripe = ("#7D6C52", "#6E5E46") if night else (EARTH, EARTH_STRIPE)
    shapes = [box(x0, y0, x1, y1, top, horizon)]
    if night:
        shapes.append(circle((0.48, 0.26), 0.08, "#E9EEF5"))
        shapes.append(circle((0.52, 0.29), 0.07, top))
        for sx, sy in ((-0.6, 0.33), (-0.3, 0.25), (0.05, 0.35), (0.25, 0.22), (-0.45, 0.18), (0.66, 0.12)):
            shapes.append(circle((sx, sy), 0.008, "#E9EEF5"))
    else:
        shapes.append(circle((0.5, 0.25), 0.085, GOLD_LIGHT))
        for cx, cy, cr in ((-0.52, 0.27, 0.045), (-0.46, 0.29, 0.055), (-0.4, 0.27, 0.04), (0.1, 0.33, 0.03),
                           (0.15, 0.34, 0.04), (0.2, 0.33, 0.03)):
            shapes.append(circle((cx, cy), cr, "#F4F8FB"))
    shapes.append(hill(x0, 0.3, -0.1, 0.22, far))
    shapes.append(hill(-0.1, x1, -0.12, 0.18, far))
    shapes.append(hill(x0, 0.1, -0.2, 0.14, near))
    shapes.append(hill(0.2, x1, -0.22, 0.12, near))
    field_top = -0.18
    shapes.append(box(x0, y0, x1, field_top, earth))
    for i in range(3):
        yy = field_top - 0.06 - i * 0.075
        shapes.append(box(x0, yy - 0.012, x1, yy + 0.012, stripe))
    shapes += statue(-0.64, field_top - 0.02, ACCENT, 1)
    shapes += statue(0.64, field_top - 0.02, RED, -1)
    # Gold: a field of it in a gold rush, little of it in a lean level.
    mines = {"STANDARD": [(-0.35, -0.3), (0.3, -0.3)], "LIMITED": [(0.0, -0.3)],
             "GOLD_RUSH": [(-0.4, -0.28), (-0.15, -0.36), (0.1, -0.28), (0.35, -0.36)]}[gold]
    for mx, my in mines:
        shapes += mine(mx, my)
    if barricades:
        shapes += barricade(-0.5, -0.4)
        shapes += barricade(0.5, -0.4)
    shapes += figure(-0.46, -0.27, 0.55, INK if not night else "#0E1014", ACCENT, 1)
    shapes += figure(-0.3, -0.4, 0.6, INK if not night else "#0E1014", ACCENT, 1)
    # One enemy figure per kind the level's enemy fields; the last level brings a giant.
    spots = [(0.42, -0.24), (0.3, -0.38), (0.18, -0.26), (0.1, -0.4), (0.46, -0.4), (0.24, -0.2)]
    for i in range(enemy_kinds):
        sx, sy = spots[i]
        if level == 12 and i == enemy_kinds - 1:
            shapes += giant(0.2, -0.4, 0.55, RED_INK, RED)
        else:
            shapes += figure(sx, sy, 0.55, RED_INK, RED, -1)
    shapes.append(polyline([(x0, y0), (x1, y0), (x1, y1), (x0, y1), (x0, y0)], 0.025, BROWN))
    return {"shapes": shapes, "pivot": [0, 0]}


# --- icons ---------------------------------------------------------------------------

def icon_back():
    return {"shapes": [line((0.3, 0.0), (-0.25, 0.0), 0.12, TEXT),
                       polyline([(0.0, 0.25), (-0.27, 0.0), (0.0, -0.25)], 0.12, TEXT)], "pivot": [0, 0]}


def icon_gem():
    return {"shapes": [polygon([(-0.3, 0.12), (-0.15, 0.3), (0.15, 0.3), (0.3, 0.12), (0.0, -0.32)], GEM),
                       polygon([(-0.15, 0.3), (0.15, 0.3), (0.08, 0.12), (-0.08, 0.12)], GEM_LIGHT),
                       polyline([(-0.3, 0.12), (-0.15, 0.3), (0.15, 0.3), (0.3, 0.12), (0.0, -0.32), (-0.3, 0.12)],
                                0.04, ACCENT),
                       line((-0.3, 0.12), (0.3, 0.12), 0.03, ACCENT)], "pivot": [0, 0]}


def icon_plus():
    return {"shapes": [circle((0, 0), 0.42, BUTTON),
                       circle((0, 0), 0.42, BROWN, filled=False, width=0.04),
                       line((0, -0.2), (0, 0.2), 0.09, BROWN), line((-0.2, 0), (0.2, 0), 0.09, BROWN)],
            "pivot": [0, 0]}


def icon_delete():
    return {"shapes": [line((-0.2, -0.2), (0.2, 0.2), 0.1, RED_INK), line((-0.2, 0.2), (0.2, -0.2), 0.1, RED_INK)],
            "pivot": [0, 0]}


def sword(cx, color):
    """An upright sword, 0.7 tall, its hilt at the bottom."""
    return [polygon([(cx - 0.045, -0.12), (cx + 0.045, -0.12), (cx + 0.045, 0.26), (cx, 0.36), (cx - 0.045, 0.26)],
                    color),
            line((cx - 0.11, -0.13), (cx + 0.11, -0.13), 0.05, BROWN),
            line((cx, -0.15), (cx, -0.3), 0.05, BROWN),
            circle((cx, -0.32), 0.035, GOLD)]


def icon_difficulty(count):
    """One, two or three swords: the harder the fight, the more steel, the redder."""
    shapes = [circle((0, 0), 0.5, PARCHMENT), circle((0, 0), 0.5, BROWN, filled=False, width=0.04)]
    colors = {1: [STONE_SHADE], 2: [STONE_SHADE, RED], 3: [STONE_SHADE, RED, RED_INK]}[count]
    places = {1: [0.0], 2: [-0.12, 0.12], 3: [-0.22, 0.0, 0.22]}[count]
    for color, cx in zip(colors, places):
        shapes += sword(cx, color)
    return {"shapes": shapes, "pivot": [0, 0]}


# --- interface nodes -----------------------------------------------------------------

def rect(anchor_min=(0.5, 0.5), anchor_max=None, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(margin=0):
    return rect((0, 0), (1, 1), (0, 0), (-2 * margin, -2 * margin))


def node(name, transform, components=(), children=(), active=True):
    n = {"name": name, "components": [transform] + list(components)}
    if children:
        n["children"] = list(children)
    if not active:
        n["active"] = False
    return n


def image(color, corner=0, outline=0, outline_color=BROWN, raycast=False, sprite=None):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if corner:
        c["cornerRadius"] = corner
    if outline:
        c["outlineWidth"] = outline
        c["outlineColor"] = outline_color
    if sprite:
        c["sprite"] = sprite
        c["preserveAspect"] = True
    return c


def picture(name, sprite, transform, color="#FFFFFF"):
    return node(name, transform, [image(color, sprite=sprite)])


def text(key=None, raw=None, size=36, bold=False, color=TEXT, align="CENTER", valign="MIDDLE"):
    c = {"type": "Text", "fontSize": size, "bold": bold, "alignment": align, "verticalAlignment": valign,
         "color": color, "raycastTarget": False}
    if key:
        c["key"] = key
    else:
        c["text"] = raw or ""
    return c


def label(name, transform, key=None, raw=None, size=36, bold=False, color=TEXT, align="CENTER", valign="MIDDLE"):
    return node(name, transform, [text(key, raw, size, bold, color, align, valign)])


def call(method, argument=None):
    c = {"type": "ButtonCall", "call": method}
    if argument is not None:
        c["argument"] = str(argument)
    return c


def button(name, transform, method, key=None, argument=None, color=BUTTON, size=36, children=(), extra=(),
           label_rect=None, active=True):
    kids = list(children)
    if key:
        kids.append(label("Label", label_rect or stretch(8), key=key, size=size, bold=True))
    components = [image(color, corner=18, outline=4, raycast=True), {"type": "Button"}]
    if method:
        components.append(call(method, argument))
    components += list(extra)
    return node(name, transform, components, kids, active)


def back_button(name, method, key, inset=(40, 36)):
    """The top-left back button of a screen: an arrow and a short label."""
    return button(name, rect((0, 1), pivot=(0, 1), pos=(inset[0], -inset[1]), size=(260, 110)), method,
                  children=[picture("Arrow", "Interface/Menus/Back", rect((0, 0.5), pos=(62, 0), size=(70, 70)))],
                  key=key, label_rect=rect((0, 0), (1, 1), pos=(50, 0), size=(-116, 0)))


def camera():
    return {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
            "components": [{"type": "Camera", "orthographicSize": 5}]}


def canvas(name, children, order=0):
    return {"name": name, "components": [
        {"type": "RectTransform"},
        {"type": "Canvas", "renderMode": "SCREEN_OVERLAY", "sortingOrder": order},
        {"type": "CanvasScaler", "referenceResolution": [1920, 1080], "screenMatchMode": "EXPAND"},
        {"type": "GraphicRaycaster"}], "children": children}


def menu_music():
    return {"name": "MenuMusic", "components": [
        {"type": "AudioSource", "clip": "Music/Menu", "loop": True, "playOnAwake": True, "mixerGroup": "Music",
         "volume": 0.8},
        {"type": "MenuMusic"}]}


def day_backdrop():
    """The campaign's sky over layered hills, reaching every edge at any shape."""
    return [
        node("Sky", stretch(), [image(DAY_HORIZON)], [
            node("High", rect((0, 0.55), (1, 1)), [image(DAY_TOP)]),
            node("Mid", rect((0, 0.4), (1, 0.55)), [image("#A3C9E8")]),
        ]),
        node("FarHill", rect((0.5, 0), pos=(-700, -900), size=(2000, 2000)), [image(FAR_HILL, corner=1000)]),
        node("FarHill2", rect((0.5, 0), pos=(900, -1000), size=(2200, 2200)), [image(FAR_HILL, corner=1100)]),
        node("NearHill", rect((0.5, 0), pos=(-300, -1500), size=(2400, 2400)), [image(NEAR_HILL, corner=1200)]),
        node("NearHill2", rect((0.5, 0), pos=(1300, -1450), size=(2000, 2000)), [image(NEAR_HILL, corner=1000)]),
    ]


# --- the campaign menu ---------------------------------------------------------------

SLOT_W, SLOT_H = 520, 640


def save_slot(index):
    x = (index - 1) * (SLOT_W + 60)
    previews = [picture("Level%d" % level, "Interface/LevelPreviews/Level%d" % level, stretch())
                for level in range(1, 13)]
    base = "CampaignMenuCanvas/CampaignMenu/PickSaveSlots/Slots/Slot%d/" % index
    frame = node("PreviewFrame", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -28), size=(464, 261)),
                 [image(PARCHMENT, corner=10, outline=4)], [
                     picture("NewCampaignPicture", "Interface/Menus/Plus", rect(size=(140, 140))),
                     node("LevelPreviews", stretch(4), [], previews),
                 ])
    confirm = node("ConfirmDeletion", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 20), size=(480, 200)),
                   [image(PARCHMENT, corner=14, outline=4, raycast=True)], [
                       label("Question", rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -10), size=(-20, 80)),
                             key="SLOT_DELETE_QUESTION", size=30, bold=True),
                       button("Yes", rect((0.5, 0), pivot=(0.5, 0), pos=(-110, 14), size=(200, 100)),
                              "SaveSlot.ConfirmDeletion", key="SLOT_DELETE_YES", color="#D9A48E"),
                       button("No", rect((0.5, 0), pivot=(0.5, 0), pos=(110, 14), size=(200, 100)),
                              "SaveSlot.CancelDeletion", key="SLOT_DELETE_NO"),
                   ], active=False)
    delete = button("DeleteButton", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 28), size=(280, 100)),
                    "SaveSlot.DeleteSaveSlot", key="SLOT_DELETE", size=32,
                    children=[picture("Cross", "Interface/Menus/Delete",
                                      rect((0, 0.5), pos=(46, 0), size=(56, 56)))],
                    label_rect=rect((0, 0), (1, 1), pos=(36, 0), size=(-96, 0)))
    slot = {
        "type": "SaveSlot",
        "deleteButton": base + "DeleteButton",
        "confirmDeletion": base + "ConfirmDeletion",
        "currentProgressText": base + "CurrentProgress",
        "campaignedFinishedText": base + "CampaignFinished",
        "titleText": base + "Title",
        "levelPreviews": base + "PreviewFrame/LevelPreviews",
    }
    return node("Slot%d" % index, rect(pos=(x, -10), size=(SLOT_W, SLOT_H)),
                [image(PARCHMENT, corner=24, outline=6, raycast=True), {"type": "Button"},
                 call("SaveSlot.OnButtonPress"), slot], [
                    frame,
                    label("Title", rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -300), size=(-40, 110)),
                          raw="", size=40, bold=True),
                    label("CampaignFinished", rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -300), size=(-40, 110)),
                          raw="", size=40, bold=True, color="#8A5A00"),
                    label("CurrentProgress", rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -410), size=(-40, 70)),
                          raw="", size=32),
                    delete,
                    confirm,
                ])


def difficulty_button(index, key):
    x = (index - 1) * 440
    return button(key, rect(pos=(x, -20), size=(380, 380)), "CampaignMenu.StartNewCampaignWithDifficulty",
                  argument=index, children=[
                      picture("Mark", "Interface/Menus/Difficulty%d" % (index + 1),
                              rect((0.5, 1), pivot=(0.5, 1), pos=(0, -34), size=(200, 200))),
                      label("Label", rect((0, 0), (1, 0), pivot=(0.5, 0), pos=(0, 40), size=(-20, 90)),
                            key=key, size=48, bold=True),
                  ])


def campaign_menu_scene():
    root = "CampaignMenuCanvas/CampaignMenu/"
    pick = node("PickSaveSlots", stretch(), [], [
        label("Heading", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -40), size=(1100, 110)),
              key="CAMPAIGN_MENU_TITLE", size=72, bold=True, color=TEXT),
        node("Slots", rect(pos=(0, -40), size=(3 * SLOT_W + 120, SLOT_H)), [], [save_slot(i) for i in range(3)]),
        back_button("BackToMainMenuButton", "CampaignMenu.BackToMainMenuButton", "CAMPAIGN_MENU_BACK"),
    ])
    difficulties = ["Normal", "Hard", "Insane"]
    choice = node("StartNewGame", stretch(), [], [
        node("Panel", rect(pos=(0, -30), size=(1480, 800)), [image(PARCHMENT, corner=32, outline=6)], [
            label("Heading", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -36), size=(1300, 100)),
                  key="CAMPAIGN_CHOOSE_DIFFICULTY", size=60, bold=True),
            node("Difficulties", rect(pos=(0, 0), size=(1300, 420)), [],
                 [difficulty_button(i, key) for i, key in enumerate(difficulties)]),
            label("SlotsFull", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 40), size=(1300, 100)),
                  key="CAMPAIGN_SLOTS_FULL", size=34, bold=True, color=RED_INK),
        ]),
        back_button("BackButton", "CampaignMenu.BackButton", "CAMPAIGN_MENU_BACK"),
    ], active=False)
    choice["children"][0]["children"][2]["active"] = False
    menu = {
        "type": "CampaignMenu",
        "pickSaveSlotsScreen": root + "PickSaveSlots",
        "startNewGameScreen": root + "StartNewGame",
        "backButton": root + "StartNewGame/BackButton",
        "backToMainMenuButton": root + "PickSaveSlots/BackToMainMenuButton",
        "difficultyButtons": [root + "StartNewGame/Panel/Difficulties/" + d for d in difficulties],
        "slotsFullMessage": root + "StartNewGame/Panel/SlotsFull",
    }
    ui = canvas("CampaignMenuCanvas", day_backdrop() + [node("CampaignMenu", stretch(), [menu], [pick, choice])])
    return {"objects": [camera(), menu_music(), ui]}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "content"))
    out = parser.parse_args().out
    for level in LEVELS:
        write(os.path.join(out, "Interface", "LevelPreviews", "Level%d.json" % level), level_preview(level))
    icons = {"Back": icon_back(), "Gem": icon_gem(), "Plus": icon_plus(), "Delete": icon_delete(),
             "Difficulty1": icon_difficulty(1), "Difficulty2": icon_difficulty(2), "Difficulty3": icon_difficulty(3)}
    for name, sprite in icons.items():
        write(os.path.join(out, "Interface", "Menus", name + ".json"), sprite)
    write(os.path.join(out, "scenes", "CampaignMenu.json"), campaign_menu_scene())


if __name__ == "__main__":
    main()
