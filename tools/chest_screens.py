#!/usr/bin/env python3
"""Writes the chest screens: the shop's chests tab, the chest-opening screen, the
chest skeleton and the opening panel's reveal sequence.

  content/Shop/ChestTab.json              the tab (owned chests, star chests, daily chest)
  content/OpenLootBox.json                the chest-opening screen (its own canvas, order 200)
  content/Skeletons/Chest.json            the chest: "stand", "shake" and "opening2"
  content/Interface/Chest/OpenSequence.json
                                          the animator behind the trigger "open": the chest
                                          pops in, shakes, opens, the four cards come one by
                                          one, then the close and open-next buttons
  content/Interface/Chest/*.json          small pictures (the key, the hourglass, the star)

The widgets find their parts by the names used here (see the components' headers),
so the screen also works as the hidden copy the shop holds. Layouts are at 1920 x
1080 with the scaler in EXPAND mode; the tab fills its slot of about 1780 x 670.

Usage: python3 tools/chest_screens.py [--out CONTENT_DIR]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from achievement_pictures import BROWN, GOLD, GOLD_LIGHT, INK, PARCHMENT, circle, line, polygon, polyline
from campaign_scenes import BUTTON, TEXT, button, call, canvas, image, label, node, picture, rect, stretch, write

WOOD, WOOD_LIGHT, WOOD_DARK = "#8A6238", "#A87848", "#6E4A2A"
CARD = "#FFF4D6"
GEM_BLUE = "#2F6F8F"
SHOP_ORDER = 200
EASE = [0.42, 0, 0.58, 1]
SKINNABLE = ["miner", "rivorezura", "archer", "vuvivazu", "castle_archer", "giant", "veveroro", "statue"]
# Seconds into the "Open" state: the chest opens, then each card follows.
CARD_TIMES = [2.0, 2.35, 2.7, 3.05]
CONTROLS_TIME = 3.5
SEQUENCE_LENGTH = 3.8


# --- the chest skeleton ----------------------------------------------------------------

def chest_skeleton():
    base = [polygon([(-0.7, 0), (0.7, 0), (0.7, 0.7), (-0.7, 0.7)], WOOD),
            line((-0.66, 0.24), (0.66, 0.24), 0.03, WOOD_DARK), line((-0.66, 0.47), (0.66, 0.47), 0.03, WOOD_DARK),
            line((-0.5, 0.02), (-0.5, 0.68), 0.1, GOLD), line((0.5, 0.02), (0.5, 0.68), 0.1, GOLD),
            line((-0.53, 0.6), (-0.47, 0.6), 0.03, GOLD_LIGHT), line((0.47, 0.6), (0.53, 0.6), 0.03, GOLD_LIGHT),
            polyline([(-0.7, 0), (0.7, 0), (0.7, 0.7), (-0.7, 0.7), (-0.7, 0)], 0.05, BROWN)]
    lid_outline = [(0, 0), (1.4, 0), (1.4, 0.18), (1.3, 0.3), (0.1, 0.3), (0, 0.18)]
    lid = [polygon(lid_outline, WOOD_LIGHT), line((0.2, 0.02), (0.2, 0.28), 0.1, GOLD),
           line((1.2, 0.02), (1.2, 0.28), 0.1, GOLD), line((0.12, 0.24), (1.28, 0.24), 0.025, GOLD_LIGHT),
           polyline(lid_outline + [(0, 0)], 0.05, BROWN)]
    lock = [polygon([(-0.11, -0.14), (0.11, -0.14), (0.11, 0.1), (0, 0.16), (-0.11, 0.1)], GOLD),
            circle((0, 0.02), 0.035, BROWN), line((0, 0.0), (0, -0.08), 0.03, BROWN)]
    glow = [circle((0, 0), 0.5, GOLD_LIGHT)]
    for i in range(7):
        x = -0.6 + i * 0.2
        glow.append(line((x * 0.4, 0.1), (x, 0.55 - abs(x) * 0.3), 0.05, GOLD_LIGHT))
    bones = [{"name": "root"}, {"name": "base", "parent": "root"},
             {"name": "lid", "parent": "base", "x": -0.7, "y": 0.7},
             {"name": "lock", "parent": "base", "y": 0.62},
             {"name": "glow", "parent": "base", "y": 0.75}]
    slots = [{"name": "glow", "bone": "glow", "attachment": "glow", "color": "#FFFFFF00"},
             {"name": "base", "bone": "base", "attachment": "base"},
             {"name": "lid", "bone": "lid", "attachment": "lid"},
             {"name": "lock", "bone": "lock", "attachment": "lock"}]
    skins = {"default": {"glow": {"glow": {"shapes": glow}}, "base": {"base": {"shapes": base}},
                         "lid": {"lid": {"shapes": lid}}, "lock": {"lock": {"shapes": lock}}}}

    def keys(kind, values, field):
        out = []
        for i, (t, v) in enumerate(values):
            k = {"time": t}
            if field == "angle":
                k["angle"] = v
            elif field == "scale":
                k["x"], k["y"] = v
            elif field == "xy":
                k["x"], k["y"] = v
            else:
                k["color"] = v
            if i + 1 < len(values):
                k["curve"] = EASE
            out.append(k)
        return out

    stand = {"duration": 0.5, "bones": {"base": {"scale": keys("scale", [(0, (1, 1)), (0.25, (1.0, 1.02)),
                                                                       (0.5, (1, 1))], "scale")}}}
    wiggle = [(0, 0), (0.12, -4), (0.25, 4), (0.38, -5), (0.5, 5), (0.62, -4), (0.75, 4), (0.88, -2), (1.0, 0)]
    shake = {"duration": 1.0, "bones": {
        "base": {"rotate": keys("rotate", wiggle, "angle")},
        "lid": {"rotate": keys("rotate", [(0, 0), (0.25, 3), (0.5, 0), (0.75, 4), (1.0, 0)], "angle")},
        "lock": {"rotate": keys("rotate", [(t, -a * 2) for t, a in wiggle], "angle")}}}
    opening = {"duration": 0.8, "bones": {
        # Flipped back and seen end-on, so the open lid stays low behind the chest.
        "lid": {"rotate": keys("rotate", [(0, 0), (0.3, 100), (0.45, 90), (0.8, 94)], "angle"),
                "scale": keys("scale", [(0, (1, 1)), (0.3, (0.3, 1)), (0.8, (0.3, 1))], "scale")},
        "base": {"scale": keys("scale", [(0, (1, 1)), (0.1, (1.04, 0.94)), (0.3, (1, 1))], "scale")},
        "lock": {"translate": keys("translate", [(0, (0, 0)), (0.2, (0, 0.06)), (0.8, (0, 0))], "xy")},
        "glow": {"scale": keys("scale", [(0, (0.3, 0.3)), (0.35, (1.1, 1.1)), (0.8, (1, 1))], "scale")}},
        "slots": {"glow": {"color": keys("color", [(0, "#FFFFFF00"), (0.3, "#FFFFFFFF"), (0.8, "#FFFFFFE0")],
                                         "color")}}}
    return {"defaultMix": 0, "bones": bones, "slots": slots, "skins": skins, "events": {},
            "animations": {"stand": stand, "shake": shake, "opening2": opening}}


# --- pictures ----------------------------------------------------------------------------

def icon_star():
    import math
    points = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        rr = 0.42 if i % 2 == 0 else 0.18
        points.append((rr * math.cos(a), rr * math.sin(a)))
    return {"shapes": [polygon(points, GOLD), polyline(points + [points[0]], 0.04, BROWN)], "pivot": [0, 0]}


def icon_hourglass():
    return {"shapes": [polygon([(-0.25, 0.38), (0.25, 0.38), (0.04, 0.0), (0.25, -0.38), (-0.25, -0.38),
                                (-0.04, 0.0)], CARD),
                       polygon([(-0.13, -0.3), (0.13, -0.3), (0, -0.12)], GOLD),
                       polygon([(-0.16, 0.3), (0.16, 0.3), (0.05, 0.12), (-0.05, 0.12)], GOLD),
                       line((-0.3, 0.4), (0.3, 0.4), 0.07, WOOD_DARK), line((-0.3, -0.4), (0.3, -0.4), 0.07, WOOD_DARK),
                       polyline([(-0.25, 0.38), (0.04, 0.0), (0.25, -0.38)], 0.03, BROWN),
                       polyline([(0.25, 0.38), (-0.04, 0.0), (-0.25, -0.38)], 0.03, BROWN)], "pivot": [0, 0]}


def icon_key():
    return {"shapes": [circle((-0.2, 0), 0.16, GOLD, filled=False, width=0.08), line((-0.05, 0), (0.38, 0), 0.08, GOLD),
                       line((0.28, 0), (0.28, -0.14), 0.07, GOLD), line((0.38, 0), (0.38, -0.1), 0.07, GOLD)],
            "pivot": [0, 0]}


# --- shared parts ----------------------------------------------------------------------

def chest_graphic(name, transform, animation="stand", extra=()):
    return node(name, transform, [{"type": "SkeletonGraphic", "skeletonData": "Skeletons/Chest",
                                   "animation": animation, "loop": True, "useUnscaledTime": True}] + list(extra))


def count_badge(name, transform, size=44):
    """A chest picture and the number owned beside it."""
    return node(name, transform, [image(CARD, corner=28, outline=4)], [
        picture("Icon", "Interface/Popups/Chest", rect((0, 0.5), pos=(52, 0), size=(74, 64))),
        label("Number", rect((0, 0), (1, 1), pos=(40, 0), size=(-96, 0)), raw="0", size=size, bold=True),
    ])


def panel(name, transform, children, color=PARCHMENT, components=()):
    return node(name, transform, [image(color, corner=30, outline=6)] + list(components), children)


# --- the chest-opening screen ------------------------------------------------------------

def item_card(index, x):
    previews = []
    for unit in SKINNABLE:
        components = [{"type": "SkeletonGraphic", "skeletonData": "Skeletons/Giant" if unit == "giant"
                       else "Skeletons/Humanoid", "initialSkin": "Ink", "loop": True, "useUnscaledTime": True},
                      {"type": "UnitSkinDisplay"}]
        children = []
        if unit == "statue":
            components = [{"type": "UnitSkinDisplay"}]
            children = [node("Statue", stretch(), [image("#FFFFFF")])]
        previews.append(node(unit, rect((0.5, 0), pivot=(0.5, 0), pos=(0, 10),
                                        size=(300, 300 if unit != "giant" else 310)), components, children,
                             active=False))
    return node("Card%d" % index, rect(pos=(x, 0), size=(380, 430)),
                [{"type": "ChestItemCard", "index": index}], [
        node("Frame", stretch(), [image(CARD, corner=26, outline=6)], [
            node("Band", rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -6), size=(-12, 22)), [image(GOLD, corner=8)]),
        ]),
        node("GemPanel", stretch(), [], [
            picture("Gem", "Interface/Menus/Gem", rect((0.5, 0.5), pos=(0, 50), size=(210, 210))),
            label("Amount", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 34), size=(340, 90)), raw="0", size=72, bold=True,
                  color=GEM_BLUE),
        ], active=False),
        node("ItemPanel", stretch(), [{"type": "CanvasGroup"}], [
            picture("Picture", "Interface/Popups/Chest", rect((0.5, 0.5), pos=(0, 40), size=(250, 250))),
            node("Badge", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 30), size=(130, 80)),
                 [image(GOLD, corner=40, outline=4)], [
                     label("Amount", stretch(), raw="1", size=52, bold=True)]),
        ], active=False),
        node("SkinPanel", stretch(), [], [
            node("Previews", rect((0.5, 0), (0.5, 0), pivot=(0.5, 0), pos=(0, 20), size=(320, 380)), [], previews),
        ], active=False),
        node("AlreadyOwned", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -36), size=(340, 70)),
             [image(BUTTON, corner=20, outline=3)], [
                 label("Label", stretch(6), key="CHEST_ALREADY_OWNED", size=30, bold=True)], active=False),
    ], active=False)


def open_sequence():
    """The "Open" state: the chest pops in, shakes and opens, the cards follow, then the buttons."""
    tracks = [
        {"target": "OpenMenu/Chest", "property": "scale",
         "keys": [{"time": 0, "value": 0.4, "curve": "ease"}, {"time": 0.25, "value": 1.08, "curve": "ease"},
                  {"time": 0.4, "value": 1}]},
        {"target": "OpenMenu/Controls", "property": "active",
         "keys": [{"time": 0, "value": False}, {"time": CONTROLS_TIME, "value": True}]},
        {"property": "method", "keys": [{"time": 0.3, "method": "StartChestAnimation"}]},
        {"target": "OpenMenu/Chest", "property": "method",
         "keys": [{"time": 1.55, "method": "PlaySound", "text": "CashGold"}]},
    ]
    for i, t in enumerate(CARD_TIMES):
        card = "OpenMenu/Cards/Card%d" % i
        tracks.append({"target": card, "property": "method", "keys": [{"time": t, "method": "Reveal"}]})
        tracks.append({"target": card, "property": "scale",
                       "keys": [{"time": t, "value": 0.3, "curve": "ease"}, {"time": t + 0.18, "value": 1.1,
                                                                             "curve": "ease"},
                                {"time": t + 0.3, "value": 1}]})
    return {"parameters": [{"name": "open", "type": "trigger"}], "default": "Idle",
            "states": [{"name": "Idle", "loop": True, "length": 1},
                       {"name": "Open", "length": SEQUENCE_LENGTH, "tracks": tracks}],
            "transitions": [{"from": "any", "to": "Open", "toSelf": True, "conditions": [{"parameter": "open"}]}]}


def open_loot_box():
    main = panel("MainPanel", rect(pos=(0, 0), size=(1000, 700)), [
        label("Title", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -40), size=(900, 100)), key="CHEST_SCREEN_TITLE",
              size=64, bold=True),
        chest_graphic("Chest", rect((0.5, 0.5), pivot=(0.5, 0), pos=(0, -120), size=(340, 260))),
        count_badge("Count", rect((0.5, 0), pivot=(0.5, 0), pos=(-230, 60), size=(260, 110))),
        button("OpenNext", rect((0.5, 0), pivot=(0.5, 0), pos=(150, 60), size=(380, 120)),
               "OpenLootBoxScreen.OpenLootBox", key="CHEST_OPEN", size=48, color=GOLD),
        label("NoneOwned", rect((0.5, 0), pivot=(0.5, 0), pos=(150, 60), size=(420, 120)), key="CHEST_NONE_OWNED",
              size=30),
        button("Close", rect((0, 1), pivot=(0, 1), pos=(30, -30), size=(110, 110)), "OpenLootBoxScreen.Close",
               children=[picture("Arrow", "Interface/Menus/Back", rect(size=(70, 70)))]),
    ])
    controls = node("Controls", stretch(), [], [
        button("Close", rect((0, 0), pivot=(0, 0), pos=(60, 40), size=(340, 120)), "OpenLootBoxScreen.Close",
               key="CHEST_CLOSE", size=48),
        count_badge("Count", rect((1, 0), pivot=(1, 0), pos=(-500, 45), size=(240, 110))),
        button("OpenNext", rect((1, 0), pivot=(1, 0), pos=(-60, 40), size=(400, 120)), "OpenLootBoxScreen.OpenLootBox",
               key="CHEST_OPEN_NEXT", size=48, color=GOLD),
    ], active=False)
    cards = node("Cards", rect(pos=(0, -130), size=(1660, 430)), [],
                 [item_card(i, (i - 1.5) * 415) for i in range(4)])
    opening = node("OpenMenu", stretch(), [], [
        node("Shade", stretch(), [image("#1E2228", raycast=True)]),
        label("Title", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -30), size=(1200, 100)), key="CHEST_OPENING_TITLE",
              size=60, bold=True, color=PARCHMENT),
        chest_graphic("Chest", rect((0.5, 0.5), pivot=(0.5, 0), pos=(0, 110), size=(330, 250)),
                      extra=[{"type": "AnimationChestEvent"}]),
        cards,
        controls,
    ], active=False)
    screen = canvas("OpenLootBox", [
        node("Backdrop", stretch(), [image("#1E2228B0", raycast=True)]),
        main,
        opening,
    ], order=SHOP_ORDER)
    screen["components"] += [{"type": "OpenLootBoxScreen"},
                             {"type": "Animator", "controller": "Interface/Chest/OpenSequence",
                              "updateMode": "UNSCALED"}]
    return screen


# --- the chests tab ---------------------------------------------------------------------

def daily_chest():
    skip = button("Skip", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 30), size=(420, 110)), "DailyChest.SkipUnlocking",
                  children=[
                      label("Label", rect((0, 0), (1, 1), pos=(-70, 0), size=(-160, 0)), key="DAILY_CHEST_SKIP",
                            size=38, bold=True),
                      picture("Gem", "Interface/Menus/Gem", rect((1, 0.5), pos=(-130, 0), size=(64, 64))),
                      label("Cost", rect((1, 0.5), pivot=(1, 0.5), pos=(-16, 0), size=(90, 80)), raw="0", size=38,
                            bold=True, color=GEM_BLUE),
                  ])
    time_rect = rect((0.5, 0), pivot=(0.5, 0), pos=(0, 170), size=(720, 70))
    states = [
        node("Waiting", stretch(), [], [
            picture("Hourglass", "Interface/Chest/Hourglass", rect((0.5, 0), pos=(0, 110), size=(90, 90))),
            label("Time", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 30), size=(720, 70)), raw="", size=36, bold=True),
        ], active=False),
        node("Ready", stretch(), [], [
            label("Line", time_rect, key="DAILY_CHEST_READY", size=34),
            button("Start", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 30), size=(420, 110)), "DailyChest.StartUnlocking",
                   key="DAILY_CHEST_START", size=42, color=GOLD),
        ], active=False),
        node("Unlocking", stretch(), [], [
            label("Time", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 232), size=(720, 56)), raw="", size=32, bold=True),
            node("Bar", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 164), size=(640, 48)), [image(CARD, corner=20,
                                                                                             outline=4)], [
                node("Fill", stretch(6), [dict(image(GOLD, corner=16), fillMethod="HORIZONTAL", fillOrigin="LEFT",
                                               fillAmount=1)])]),
            skip,
        ], active=False),
        node("Collect", stretch(), [], [
            label("Line", time_rect, key="DAILY_CHEST_UNLOCKED", size=34, bold=True),
            button("Collect", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 30), size=(420, 110)), "DailyChest.Collect",
                   key="DAILY_CHEST_COLLECT", size=42, color=GOLD),
        ], active=False),
    ]
    return panel("DailyChest", rect((1, 0.5), pivot=(1, 0.5), pos=(-20, 0), size=(860, 640)), [
        label("Title", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -24), size=(800, 80)), key="DAILY_CHEST_TITLE",
              size=52, bold=True),
        chest_graphic("Chest", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -120), size=(240, 180))),
    ] + states, components=[{"type": "DailyChest"}])


def chest_tab():
    owned = panel("Owned", rect((0, 0.5), pivot=(0, 0.5), pos=(20, 0), size=(860, 640)), [
        label("Title", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -24), size=(800, 80)), key="CHEST_TAB_TITLE",
              size=52, bold=True),
        chest_graphic("Chest", rect((0.5, 1), pivot=(0.5, 1), pos=(-150, -120), size=(280, 210))),
        count_badge("Count", rect((0.5, 1), pivot=(0.5, 1), pos=(190, -170), size=(260, 110)), size=52),
        button("OpenButton", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 150), size=(460, 120)), "ChestMenu.OpenLootBox",
               key="CHEST_OPEN", size=50, color=GOLD),
        node("CollectStarChests", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 24), size=(780, 110)),
             [image(CARD, corner=24, outline=4)], [
                 picture("Star", "Interface/Chest/Star", rect((0, 0.5), pos=(60, 0), size=(80, 80))),
                 label("Number", rect((0, 0.5), pivot=(0, 0.5), pos=(110, 0), size=(130, 80)), raw="0 x", size=44,
                       bold=True, align="LEFT"),
                 label("Line", rect((0, 0.5), pivot=(0, 0.5), pos=(240, 0), size=(250, 90)),
                       key="CHEST_STAR_CHESTS", size=30, align="LEFT"),
                 button("Collect", rect((1, 0.5), pivot=(1, 0.5), pos=(-14, 0), size=(270, 90)),
                        "ChestMenu.CollectStarChests", key="CHEST_COLLECT", size=38, color=GOLD),
             ], active=False),
        node("BuyChests", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 24), size=(780, 110)), [], [
            label("Line", stretch(), key="CHEST_HOW_TO_GET", size=30),
        ], active=False),
    ])
    return node("ChestTab", stretch(), [{"type": "ChestMenu"}], [owned, daily_chest()])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "content"))
    out = parser.parse_args().out
    write(os.path.join(out, "Skeletons", "Chest.json"), chest_skeleton())
    write(os.path.join(out, "Interface", "Chest", "OpenSequence.json"), open_sequence())
    for name, sprite in (("Star", icon_star()), ("Hourglass", icon_hourglass()), ("Key", icon_key())):
        write(os.path.join(out, "Interface", "Chest", name + ".json"), sprite)
    write(os.path.join(out, "OpenLootBox.json"), open_loot_box())
    write(os.path.join(out, "Shop", "ChestTab.json"), chest_tab())


if __name__ == "__main__":
    main()
