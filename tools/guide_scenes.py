#!/usr/bin/env python3
"""Writes the game guide, the debug scene and the intro comic:
content/scenes/GameGuide.json, content/scenes/Debug.json, content/scenes/Intro.json
and the comic's animator, content/Interface/IntroComic.json.

All at the reference size 1920 x 1080 with the EXPAND scaler: the guide's tabs keep to
the left edge and its page fills the rest, the debug buttons and the comic's panels keep
to the middle, so a wider (21:9) or taller (4:3) screen only adds background.

Usage: python3 tools/guide_scenes.py [--out CONTENT_DIR]
"""

import argparse
import json
import os
import re
import sys

sys.dont_write_bytecode = True  # the imports below leave no cache in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from achievement_pictures import (ACCENT, BROWN, GOLD, GOLD_LIGHT, INK, RED, STONE, STONE_SHADE,  # noqa: E402
                                  PARCHMENT, circle, line, polygon)
from armory_scene import (BUTTON, EARTH, EARTH_STRIPE, TEXT, button, icon, labelled_button, node, panel,  # noqa: E402
                          rect, scaled, shapes_image, sky_bands, stretch, text)
from menu_scenes import figure, statue_shapes  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
CREW = "#3B2F5C"  # the dusk of the menus

# The unit pages in the order the kinds join the army: page, template, pose, tab icon.
# The figures that reach far to the right with their weapon stand smaller, clear of the text.
FIGURE_SIZES = {"Giant": (340, 430), "Control": (380, 470), "Vuvivazu": (300, 400)}
# The spearman's spear reaches far to the right: he stands further left, clear of the text.
FIGURE_X = {"Vuvivazu": 220}
UNITS = [
    ("Miner", "Miner", "Mine", "pickaxe"),
    ("Rivorezura", "Rivorezura", "Attack", "sword"),
    ("Vevozava", "Archer", "Vevozava-Hold", "quiver"),
    ("Vuvivazu", "Vuvivazu", "Stand", "shield"),
    ("Veveroro", "Veveroro", "Veveroro-Attack", "staff"),
    ("Giant", "Giant", "", "giant"),
]
# The pages after the kinds: page, tab icon.
OTHER_PAGES = [("Stances", "castle"), ("Powers", "crown"), ("Control", "crest")]
PAGES_PATH = "Canvas/Pages/"
TAB_KEYS = {"Control": "GUIDE_CONTROL_TAB"}  # the page's own title is too long for its tab

# The powers on their page: name and description keys (the shop's own texts), icon.
POWERS = [
    ("Gold Rush", "Your miners dig twice as fast for a short while.", "coin"),
    ("Rage", "Your swordsmen strike harder and faster until the rage burns out.", "sword"),
    ("Arrow Rain", "A volley of arrows falls on the enemy front line.", "quiver"),
    ("Madness", "Your spearmen charge without fear or pause.", "spear"),
    ("Diziv Healer", "A Diziv healer joins your army and mends the wounded.", "hat"),
    ("Statue Turret", "Your statue fires on every enemy that comes close.", "statue"),
    ("Golden Spearmen", "Summons a squad of golden spearmen.", "shield"),
    ("The Elite", "Summons the elite guard to fight at your side.", "helm"),
    ("The Ancient Giant", "Wakes the ancient giant, who crushes all before him.", "giant"),
]
STANCES = [("STANCE_ATTACK", "GUIDE_STANCE_ATTACK", "sword"), ("STANCE_DEFEND", "GUIDE_STANCE_DEFEND", "shield"),
           ("STANCE_GARRISON", "GUIDE_STANCE_GARRISON", "castle")]


def canvas(children, name="Canvas", extra=None):
    return node(name, [{"type": "RectTransform"}, {"type": "Canvas", "renderMode": "SCREEN_OVERLAY", "sortingOrder": 0},
                       {"type": "CanvasScaler", "referenceResolution": [1920, 1080], "screenMatchMode": "EXPAND"},
                       {"type": "GraphicRaycaster"}] + (extra or []), children)


def camera(color=CREW, name="Main Camera", active=True):
    o = node(name, [{"type": "Camera", "orthographicSize": 5, "backgroundColor": color}], tag="MainCamera",
             active=active)
    o["transform"] = {"position": [0, 0, -10]}
    return o


def back_button(call):
    b = labelled_button("BackButton", rect((30, -20), (130, 96), (0, 1), pivot=(0, 1)), call, None)
    b["children"] = [node("Icon", [stretch(), shapes_image(icon("back"))])]
    return b


def title(key, width=620):
    return node("Title", [rect((180, -20), (width, 96), (0, 1), pivot=(0, 1)), panel()],
                [node("Label", [stretch(), text(key, 52, True)])])


def coin_badge(pos, anchor=(0, 0), pivot=(0, 0)):
    """The gold price: a coin and the number beside it (the number comes from the template)."""
    return node("Cost", [rect(pos, (230, 80), anchor, pivot=pivot), panel(BUTTON, 30, 4, BROWN)], [
        node("Coin", [rect((44, 0), (60, 60), (0, 0.5)), shapes_image(scaled(icon("coin"), 0.9))]),
        node("Value", [stretch(84, 0, 16, 0), text(None, 44, True, TEXT, "LEFT", raw="0")]),
    ])


# --- The game guide ----------------------------------------------------------------

def unit_page(page, template, pose):
    path = PAGES_PATH + "Panel_" + page + "/"
    figure_node = node("Figure", [
        rect((FIGURE_X.get(page, 280), 190), FIGURE_SIZES.get(page, (420, 560)), (0, 0), pivot=(0.5, 0)),
        {"type": "SkeletonGraphic", "skeletonData": "Skeletons/Humanoid", "initialSkin": "Ink", "animation": "Stand",
         "loop": True, "useUnscaledTime": True},
        {"type": "GameGuideFigure", "unit": template, "animation": pose, "cost": path + "Cost/Value"}])
    ground = node("Ground", [rect((300, 150), (460, 44), (0, 0), pivot=(0.5, 0)), panel(EARTH, 22, 4, EARTH_STRIPE)])
    key = "GUIDE_" + page.upper()
    return node("Panel_" + page, [stretch(), panel()], [
        ground, figure_node, coin_badge((185, 40)),
        node("Name", [stretch(580, 0, 60, 60, amin=(0, 1), amax=(1, 1)) | {"sizeDelta": [-640, 90],
                                                                              "anchoredPosition": [260, -90]},
                      text(key, 64, True, TEXT, "LEFT")]),
        node("Role", [stretch(amin=(0, 1), amax=(1, 1)) | {"sizeDelta": [-640, 50], "anchoredPosition": [260, -160]},
                      text(key + "_ROLE", 34, True, ACCENT, "LEFT")]),
        node("Description", [stretch(580, 120, 60, 210), text(key + "_DESCRIPTION", 36, False, TEXT, "LEFT", "TOP")]),
        node("Tip", [stretch(580, 40, 60, 0, amin=(0, 0), amax=(1, 0)) | {"sizeDelta": [-640, 110],
                                                                            "anchoredPosition": [260, 95]},
                     panel("#E9D9B0", 18, 0)],
             [node("Label", [stretch(24, 0, 24, 0), text(key + "_TIP", 30, False, BROWN, "LEFT")])]),
    ], active=False, tag="Panel")


def heading(key):
    return node("Heading", [stretch(amin=(0, 1), amax=(1, 1)) | {"sizeDelta": [-80, 90], "anchoredPosition": [0, -70]},
                            text(key, 60, True)])


def stances_page():
    cells = []
    for i, (name_key, body_key, picture) in enumerate(STANCES):
        x = (i - 1) / 3
        cells.append(node("Stance_" + name_key.split("_")[1].title(), [
            {"type": "RectTransform", "anchorMin": [0.5 + x - 0.15, 0.12], "anchorMax": [0.5 + x + 0.15, 0.8],
             "sizeDelta": [0, 0]}, panel("#E9D9B0", 24, 3, BROWN)], [
            node("Icon", [rect((0, -110), (160, 160), (0.5, 1)), shapes_image(scaled(icon(picture), 1.9))]),
            node("Name", [rect((0, -240), (380, 70), (0.5, 1)), text(name_key, 48, True)]),
            node("Description", [stretch(30, 30, 30, 290), text(body_key, 32, False, TEXT, "CENTER", "TOP")]),
        ]))
    intro = node("Lead", [stretch(amin=(0, 0.8), amax=(1, 0.9), left=60, right=60), text("GUIDE_STANCES_LEAD", 34)])
    return node("Panel_Stances", [stretch(), panel()], [heading("GUIDE_STANCES")] + [intro] + cells,
                active=False, tag="Panel")


def powers_page():
    cells = []
    for i, (name_key, body_key, picture) in enumerate(POWERS):
        row, column = divmod(i, 3)
        x0, x1 = column / 3, (column + 1) / 3
        y1 = 0.84 - row * 0.26
        cells.append(node("Power_" + re.sub(r"[^A-Za-z]", "", name_key), [
            {"type": "RectTransform", "anchorMin": [x0, y1 - 0.24], "anchorMax": [x1, y1], "sizeDelta": [-40, 0]},
            panel("#E9D9B0", 20, 3, BROWN)], [
            node("Icon", [rect((70, 0), (100, 100), (0, 0.5)), shapes_image(scaled(icon(picture), 1.2))]),
            node("Name", [stretch(140, 0, 20, 0, amin=(0, 0.6), amax=(1, 1)), text(name_key, 34, True, TEXT, "LEFT")]),
            node("Description", [stretch(140, 10, 20, 0, amin=(0, 0), amax=(1, 0.62)),
                                 text(body_key, 28, False, BROWN, "LEFT", "TOP")]),
        ]))
    return node("Panel_Powers", [stretch(), panel()], [heading("GUIDE_POWERS")] + cells, active=False, tag="Panel")


def control_page():
    path = PAGES_PATH + "Panel_Control/"
    star = node("Star", [rect((270, 720), (120, 120), (0, 0)),
                         shapes_image([polygon(star_points(0, 0, 54, 24), GOLD), polygon(star_points(0, 0, 54, 24),
                                                                                            BROWN, False, 4)])])
    hero = node("Figure", [rect((270, 190), FIGURE_SIZES["Control"], (0, 0), pivot=(0.5, 0)),
                           {"type": "SkeletonGraphic", "skeletonData": "Skeletons/Humanoid", "initialSkin": "Ink",
                            "animation": "Stand", "loop": True, "useUnscaledTime": True},
                           {"type": "GameGuideFigure", "unit": "Rivorezura", "animation": "Control-Unit1"}])
    ground = node("Ground", [rect((300, 150), (460, 44), (0, 0), pivot=(0.5, 0)), panel(EARTH, 22, 4, EARTH_STRIPE)])
    steps = []
    for i in range(3):
        steps.append(node("Step%d" % (i + 1), [
            stretch(580, 0, 60, 0, amin=(0, 0.62 - i * 0.2), amax=(1, 0.8 - i * 0.2)), panel("#E9D9B0", 18, 0)], [
            node("Number", [rect((50, 0), (70, 70), (0, 0.5)), panel(GOLD, 35, 3, BROWN)],
                 [node("Label", [stretch(), text(None, 40, True, TEXT, raw=str(i + 1))])]),
            node("Label", [stretch(110, 0, 20, 0), text("GUIDE_CONTROL_STEP%d" % (i + 1), 32, False, TEXT, "LEFT")]),
        ]))
    name = node("Name", [stretch(amin=(0, 1), amax=(1, 1)) | {"sizeDelta": [-640, 90], "anchoredPosition": [260, -90]},
                         text("GUIDE_CONTROL", 60, True, TEXT, "LEFT")])
    del path
    return node("Panel_Control", [stretch(), panel()], [ground, hero, star, name] + steps, active=False, tag="Panel")


def star_points(cx, cy, outer, inner, n=5):
    import math
    pts = []
    for k in range(2 * n):
        radius = outer if k % 2 == 0 else inner
        a = math.radians(90 + 180 * k / n)
        pts.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
    return pts


def tabs():
    entries = [(page, icon_name) for page, _, _, icon_name in UNITS] + OTHER_PAGES
    children = []
    for i, (page, icon_name) in enumerate(entries):
        b = labelled_button("Tab_" + page, rect((30, -150 - i * 96), (320, 86), (0, 1), pivot=(0, 1)),
                            "GameGuide.PickPanel", TAB_KEYS.get(page, "GUIDE_" + page.upper()), 34, icon=scaled(icon(icon_name), 0.8),
                            argument=PAGES_PATH + "Panel_" + page)
        children.append(b)
    return node("Tabs", [stretch()], children)


def game_guide():
    pages = [unit_page(page, template, pose) for page, template, pose, _ in UNITS]
    pages += [stances_page(), powers_page(), control_page()]
    top = node("TopBar", [stretch()], [
        back_button("GameGuide.BackButton"), title("GUIDE_TITLE"),
        labelled_button("CreditsButton", rect((-30, -20), (320, 96), (1, 1), pivot=(1, 1)), "GameGuide.OpenCredits",
                        "GUIDE_CREDITS", 38),
    ])
    # The page keeps clear of the tabs on the left and the bar on top.
    page_area = node("Pages", [stretch(390, 40, 40, 140)], pages)
    background = sky_bands("Background", "#6FA8DC", "#D6EAF5", "#8FB07A", "#5E8C3A")
    return {"objects": [
        camera("#6FA8DC"),
        node("GameGuide", [{"type": "GameGuide", "defaultPanel": PAGES_PATH + "Panel_Miner"}]),
        canvas([background, page_area, tabs(), top]),
    ]}


# --- The debug scene ---------------------------------------------------------------

def level_names(content):
    root = os.path.join(content, "Levels")
    names = []
    for folder, _, files in os.walk(root):
        for f in files:
            if f.endswith(".json"):
                rel = os.path.relpath(os.path.join(folder, f[:-5]), root).replace(os.sep, "/")
                names.append(rel)

    def natural(name):
        return [int(p) if p.isdigit() else p.lower() for p in re.split(r"(\d+)", name)]
    return sorted(names, key=natural)


def debug_scene(content):
    # Bound in code, one copy per level, so it carries no call of its own.
    template = node("LevelButton", [rect((0, 0), (480, 80), (0, 1), pivot=(0, 1)), panel(BUTTON, 18, 4, BROWN, True),
                                    {"type": "Button", "interactable": True}],
                    [node("Label", [stretch(10, 0, 10, 0), text(None, 24, True, TEXT, raw="Level")])])
    levels = node("Levels", [rect((50, -170), (3 * 496, 900), (0, 1), pivot=(0, 1))], [template])
    actions = [("ResetButton", "DebugController.ResetCampaign", "DEBUG_RESET_CAMPAIGN"),
               ("NextLevelButton", "DebugController.NextLevel", "DEBUG_NEXT_LEVEL"),
               ("GemsButton", "DebugController.AddGems", "DEBUG_ADD_GEMS"),
               ("HackGemsButton", "HackGems.Give", "DEBUG_HACK_GEMS"),
               ("TestOpponentButton", "DebugController.TestGamerPersonality", "DEBUG_TEST_OPPONENT"),
               ("IntroButton", "DebugController.PlayIntro", "DEBUG_INTRO"),
               ("MainMenuButton", "DebugController.BackToMainMenu", "DEBUG_MAIN_MENU")]
    buttons = []
    for i, (name, call, key) in enumerate(actions):
        b = labelled_button(name, rect((-30, -170 - i * 110), (340, 96), (1, 1), pivot=(1, 1)), call, key, 32)
        buttons.append(b)
    controller = {"type": "DebugController", "levelContent": "Canvas/Levels", "buttonPrefab": "Canvas/Levels/LevelButton",
                  "levelNames": level_names(content), "columns": 3}
    header = node("Title", [rect((50, -40), (700, 100), (0, 1), pivot=(0, 1)), panel()],
                  [node("Label", [stretch(), text("DEBUG_TITLE", 52, True)])])
    return {"objects": [
        camera("#2A3A66"),
        node("Debug", [controller, {"type": "HackGems"}]),
        canvas([header, levels] + buttons),
    ]}


# --- The intro comic ---------------------------------------------------------------

PANEL_W, PANEL_H = 840, 400
COMIC_PANELS = [
    # name, centre, caption key
    ("Panel1", (-440, 245), "INTRO_CAPTION_1"),
    ("Panel2", (440, 245), "INTRO_CAPTION_2"),
    ("Panel3", (-440, -185), "INTRO_CAPTION_3"),
    ("Panel4", (440, -185), "INTRO_CAPTION_4"),
]


def comic_frame(name, pos, size, caption, art, active=False, sky="#F2A65A"):
    """A comic panel: a dusky sky, the art, the ground, and its caption in a parchment box."""
    w, h = size
    body = [node("Sky", [stretch(6, 6, 6, 6), {"type": "Image", "color": sky, "raycastTarget": False,
                                              "cornerRadius": 14}]),
            node("Ground", [stretch(6, 6, 6, 0, amin=(0, 0), amax=(1, 0)) | {"sizeDelta": [-12, 90],
                                                                              "anchoredPosition": [0, 51]},
                            {"type": "Image", "color": EARTH, "raycastTarget": False}])]
    body += art
    body.append(node("Caption", [rect((0, -16), (w - 80, 70), (0.5, 1), pivot=(0.5, 1)), panel(PARCHMENT, 12, 3, BROWN)],
                     [node("Label", [stretch(16, 0, 16, 0), text(caption, 32, True)])]))
    return node(name, [rect(pos, size), panel("#FFFFFF", 18, 6, INK)], body, active=active)


def mine_art(pos):
    return node("Mine", [rect(pos, (10, 10), (0.5, 0)), shapes_image([
        polygon([(-110, 0), (-80, 70), (-20, 110), (50, 100), (100, 60), (120, 0)], STONE_SHADE),
        polygon([(-80, 0), (-55, 55), (0, 85), (60, 70), (90, 0)], STONE),
        line((-40, 30), (-10, 60), 8, GOLD), line((20, 20), (50, 50), 8, GOLD), circle((-5, 35), 7, GOLD_LIGHT)])])


def statue(name, template, pos, scale=0.8):
    return node(name, [rect(pos, (152 * scale, 328 * scale), (0.5, 0), pivot=(0.5, 0)),
                       {"type": "Image", "color": "#FFFFFF", "raycastTarget": False,
                        "shapes": scaled(statue_shapes(template), scale)}])


def comic():
    miner = ["weapon=miner_pickaxe_0", "bag=miner_bag_0"]
    sword = ["weapon=rivorezura_sword_0", "helm=rivorezura_helm_0"]
    spear = ["weapon=vuvivazu_spear_0", "helm=vuvivazu_helm_0", "Arrow1=vuvivazu_shield_0"]
    panel1 = [statue("OurStatue", "Statues/Statue.json", (-250, 90)),
              statue("TheirStatue", "Statues/EnemyStatue.json", (250, 90)),
              node("Sun", [rect((0, 150), (10, 10), (0.5, 0)), shapes_image([circle((0, 0), 70, "#F8C77A")])])]
    big = (190, 215)
    panel2 = [mine_art((120, 90)), figure("Miner", (-90, 90), "Mine", "Ink", miner, size=big)]
    panel3 = [statue("TheirStatue", "Statues/EnemyStatue.json", (330, 90), 0.7)] + \
             [figure("Red%d" % i, (-200 + i * 130, 90), "Run", "Crimson", sword if i % 2 else spear, flip=True,
                     size=big, time_scale=1.0 + 0.07 * i) for i in range(3)]
    panel4 = [statue("OurStatue", "Statues/Statue.json", (-300, 90), 0.7),
              figure("Sword", (-80, 90), "Stand-Guard", "Ink", sword, size=big),
              figure("Spear", (110, 90), "Stand-Guard", "Ink", spear, size=big)]
    arts = [panel1, panel2, panel3, panel4]
    frames = [comic_frame(name, pos, (PANEL_W, PANEL_H), caption, art, sky="#F2A65A" if i < 2 else "#C97A5A")
              for i, ((name, pos, caption), art) in enumerate(zip(COMIC_PANELS, arts))]
    finale_art = [statue("TheirStatue", "Statues/EnemyStatue.json", (260, 90), 1.3),
                  figure("Sword", (-260, 90), "Cheering", "Ink", sword, size=(230, 260)),
                  figure("Spear", (-60, 90), "Cheering", "Ink", spear, size=(230, 260))]
    finale = comic_frame("Finale", (0, 30), (1400, 760), "INTRO_CAPTION_5", finale_art, sky="#3B2F5C")
    return node("IntroAnimation", [
        stretch(),
        {"type": "Animator", "controller": "Interface/IntroComic", "updateMode": "UNSCALED"},
        {"type": "SkipIntroAtEnd", "intro": "Intro"},
    ], frames + [finale])


def pop(target, start, length=0.5):
    """The panel springs into view: shown, then scaled up from small with a little overshoot."""
    return [
        {"target": target, "property": "active", "keys": [{"time": start, "value": True}]},
        {"target": target, "property": "scale", "keys": [
            {"time": start, "value": 0.3}, {"time": start + length * 0.7, "value": 1.06, "curve": "ease"},
            {"time": start + length, "value": 1, "curve": "ease"}]},
    ]


def comic_animator():
    scene_len = 1.6
    states = []
    for i in range(4):
        states.append({"name": "Scene%d" % (i + 1), "length": scene_len, "tracks": pop("Panel%d" % (i + 1), 0)})
    states.append({"name": "Scene5", "length": 1.4, "tracks": []})
    # The four panels fold away before the last one.
    fold = []
    for i in range(4):
        target = "Panel%d" % (i + 1)
        fold.append({"target": target, "property": "scale", "keys": [
            {"time": 0, "value": 1}, {"time": 0.5, "value": 0.2, "curve": "ease"}]})
        fold.append({"target": target, "property": "active", "keys": [{"time": 0, "value": True},
                                                                        {"time": 0.5, "value": False}]})
    states.append({"name": "Scene6", "length": 0.6, "tracks": fold})
    states.append({"name": "Scene7", "length": 1.0, "tracks": pop("Finale", 0, 0.6)})
    states.append({"name": "Scene8", "length": 2.0, "tracks": [
        {"property": "method", "keys": [{"time": 2.0, "method": "Skip"}]}]})
    transitions = [{"from": "Scene%d" % k, "to": "Scene%d" % (k + 1), "exitTime": 1} for k in range(1, 8)]
    return {"default": "Scene1", "states": states, "transitions": transitions}


def intro_scene():
    skip = labelled_button("Skip", rect((-40, 40), (240, 96), (1, 0), pivot=(1, 0)), "Intro.Skip", "INTRO_SKIP", 40)
    skip["active"] = False
    return {"objects": [
        camera("#1E2228"),
        node("Intro", [{"type": "Intro", "skip": "Canvas/Skip", "introAnimation": "Canvas/IntroAnimation",
                        "mainCamera": "Main Camera"}]),
        canvas([comic(), skip], extra=[{"type": "IntroCameraSwitcher", "mainCamera": "Main Camera",
                                        "animator": "Canvas/IntroAnimation"}]),
    ]}


def write(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(HERE, "..", "content"))
    args = parser.parse_args()
    write(os.path.join(args.out, "scenes", "GameGuide.json"), game_guide())
    write(os.path.join(args.out, "scenes", "Debug.json"), debug_scene(args.out))
    write(os.path.join(args.out, "scenes", "Intro.json"), intro_scene())
    write(os.path.join(args.out, "Interface", "IntroComic.json"), comic_animator())


if __name__ == "__main__":
    main()
