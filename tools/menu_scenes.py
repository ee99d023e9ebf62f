#!/usr/bin/env python3
"""Writes the front-end scenes content/scenes/MainMenu.json and PlayMenu.json.

Both stand over the same living field at dusk: a sky from deep violet to the
sunset's orange, the two statues (taken from their own templates), hills, the
earth, a gold mine and a few figures at work. The main menu puts its title on top,
Play as the one big button in the middle and the smaller buttons in two columns
beside it; the play menu shows one card per mode and a back button top left.
Layout units are the reference canvas (1920 x 1080, EXPAND): the middle group is
anchored to the centre, the title and corner controls to the top, the field and
the statues to the bottom edge and corners, so 21:9 and 4:3 keep everything apart.

Usage: python3 tools/menu_scenes.py [--out CONTENT_DIR]
"""

import argparse
import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from achievement_pictures import ACCENT, GOLD, GOLD_LIGHT, INK, PARCHMENT, RED, STONE, STONE_SHADE  # noqa: E402

OUTLINE = "#5A4630"
TEXT = "#2B2118"
BUTTON = "#E0C68A"
SKY_TOP = "#3B2F5C"
SKY_HORIZON = "#F2A65A"
FAR_HILL = "#8FB07A"
NEAR_HILL = "#5E8C3A"
EARTH = "#B89C6C"
EARTH_STRIPE = "#A68A5C"
NIGHT_TOP = "#0B1630"
NIGHT_HORIZON = "#2A3A66"

HERE = os.path.dirname(os.path.abspath(__file__))
STATUE_SCALE = 80.0  # world units of the statue template to canvas units


def rect(anchor, pos, size, pivot=(0.5, 0.5), stretch=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if stretch:
        r["anchorMin"], r["anchorMax"] = list(stretch[0]), list(stretch[1])
    return r


def fill():
    return rect((0, 0), (0, 0), (0, 0), stretch=((0, 0), (1, 1)))


def node(name, components, children=None, active=True):
    n = {"name": name, "components": components}
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    return n


def image(color, radius=0, outline=0, shapes=None, raycast=False):
    i = {"type": "Image", "color": color, "raycastTarget": raycast}
    if radius:
        i["cornerRadius"] = radius
    if outline:
        i["outlineWidth"] = outline
        i["outlineColor"] = OUTLINE
    if shapes:
        i["shapes"] = shapes
    return i


def text(key, size, bold=True, color=TEXT, align="CENTER", effect=None):
    t = {"type": "Text", "key": key, "fontSize": size, "bold": bold, "alignment": align,
         "verticalAlignment": "MIDDLE", "color": color, "raycastTarget": False, "wrap": True}
    if effect:
        t["effect"] = "OUTLINE"
        t["effectColor"] = effect
        t["effectDistance"] = 4
    return t


def label(key, size, pos=(0, 0), box=(-24, 0), **kw):
    return node("Label", [rect((0.5, 0.5), pos, box, stretch=((0, 0), (1, 1))), text(key, size, **kw)])


def button(name, anchor, pos, size, call, key, font=36, icon=None, color=BUTTON, pivot=(0.5, 0.5), argument=None,
           hide=None, label_pos=(0, 0)):
    """A parchment-gold button bound by ButtonCall; an icon sits left of its label."""
    components = [rect(anchor, pos, size, pivot), image(color, 18, 5, raycast=True), {"type": "Button"}]
    bc = {"type": "ButtonCall", "call": call}
    if argument is not None:
        bc["argument"] = argument
    if hide:
        bc["hideAncestor"] = hide
    components.append(bc)
    children = []
    if icon:
        side = min(size[1] - 28, 90)
        children.append(node("Icon", [rect((0, 0.5), (20 + side / 2, 0), (side, side)), image("#FFFFFF", shapes=icon)]))
        children.append(node("Label", [rect((0, 0), (side / 2 + 16, 0), (-side - 40, 0), stretch=((0, 0), (1, 1))),
                                       text(key, font)]))
    else:
        children.append(label(key, font, label_pos))
    return node(name, components, children)


# --- pictures (shapes in canvas units around the icon's centre) ---------------------

def ln(a, b, w=6, color=INK):
    return {"kind": "LINE", "points": [list(a), list(b)], "width": w, "color": color}


def circ(c, radius, color=INK, filled=True, w=5):
    return {"kind": "CIRCLE", "points": [list(c)], "radius": radius, "color": color, "filled": filled, "width": w}


def poly(points, color, gradient_end=None):
    p = {"kind": "POLYGON", "points": [list(q) for q in points], "color": color, "filled": True}
    if gradient_end:
        p["gradient"] = True
        p["colorEnd"] = gradient_end
    return p


ICON_SHOP = [poly([(-26, 8), (26, 8), (20, -24), (-20, -24)], OUTLINE), ln((-14, 8), (-8, 24)), ln((14, 8), (8, 24)),
             circ((0, -8), 7, GOLD)]
ICON_SKINS = [poly([(-28, 14), (-12, 26), (12, 26), (28, 14), (20, 2), (14, 8), (14, -26), (-14, -26), (-14, 8),
                    (-20, 2)], ACCENT), ln((-12, 26), (0, 14), 4, PARCHMENT), ln((12, 26), (0, 14), 4, PARCHMENT)]
ICON_CHEST = [poly([(-28, -24), (28, -24), (28, 6), (-28, 6)], "#8A6238"), poly([(-28, 6), (28, 6), (22, 24), (-22, 24)],
                                                                                 "#A87848"),
              ln((-28, 6), (28, 6), 4, GOLD), poly([(-6, -4), (6, -4), (6, 12), (-6, 12)], GOLD)]
ICON_TROPHY = [poly([(-22, 24), (22, 24), (14, -2), (-14, -2)], GOLD), ln((0, -2), (0, -16), 6, GOLD),
               poly([(-14, -16), (14, -16), (14, -24), (-14, -24)], GOLD), circ((-24, 14), 8, GOLD, False, 4),
               circ((24, 14), 8, GOLD, False, 4)]
ICON_BOOK = [poly([(-28, -22), (0, -16), (0, 24), (-28, 18)], PARCHMENT), poly([(0, -16), (28, -22), (28, 18), (0, 24)],
                                                                                 "#E4D4AE"),
             ln((0, -16), (0, 24), 4, OUTLINE), ln((-22, 8), (-6, 11), 3, OUTLINE), ln((6, 11), (22, 8), 3, OUTLINE)]
ICON_SCROLL = [poly([(-20, -24), (20, -24), (20, 24), (-20, 24)], PARCHMENT), ln((-24, 24), (24, 24), 8, OUTLINE),
               ln((-24, -24), (24, -24), 8, OUTLINE), ln((-12, 10), (12, 10), 3, OUTLINE),
               ln((-12, 0), (12, 0), 3, OUTLINE), ln((-12, -10), (6, -10), 3, OUTLINE)]
ICON_PODIUM = [poly([(-10, -24), (10, -24), (10, 16), (-10, 16)], GOLD), poly([(-30, -24), (-10, -24), (-10, 4), (-30, 4)],
                                                                                STONE),
               poly([(10, -24), (30, -24), (30, -4), (10, -4)], "#A8703A"), circ((0, 24), 6, GOLD_LIGHT)]
ICON_MUSIC = [ln((-6, -14), (-6, 18), 5), ln((-6, 18), (14, 22), 5), ln((14, 22), (14, -10), 5), circ((-12, -16), 8),
              circ((8, -12), 8)]
ICON_BACK = [ln((20, 0), (-14, 0), 8), ln((-18, 0), (0, 18), 8), ln((-18, 0), (0, -18), 8)]


def statue_shapes(template):
    """The statue template's picture, scaled into canvas units (origin at its foot)."""
    with open(os.path.join(HERE, "..", "content", template), encoding="utf-8") as f:
        data = json.load(f)
    picture = next(c for c in data["children"] if c["name"] == "Picture")
    shapes = []
    for s in picture["components"][0]["shapes"]:
        s = dict(s)
        s["points"] = [[round(p[0] * STATUE_SCALE, 1), round(p[1] * STATUE_SCALE, 1)] for p in s.get("points", [])]
        for key in ("width", "widthEnd", "radius"):
            if key in s and s[key] > 0:
                s[key] = round(s[key] * STATUE_SCALE, 2)
        shapes.append(s)
    return shapes


def figure(name, pos, animation, skin, attachments, flip=False, skeleton="Skeletons/Humanoid", size=(170, 190),
           time_scale=1.0):
    sk = {"type": "SkeletonGraphic", "skeletonData": skeleton, "initialSkin": skin, "animation": animation,
          "loop": True, "useUnscaledTime": True, "timeScale": time_scale}
    if flip:
        sk["flipX"] = True
    return node(name, [rect((0.5, 0), pos, size, pivot=(0.5, 0)), sk,
                       {"type": "FigureAttachments", "attachments": attachments}])


def field(night=False):
    """The background: sky, sun, hills, earth, the statues, a mine and figures at work."""
    top, horizon = (NIGHT_TOP, NIGHT_HORIZON) if night else (SKY_TOP, SKY_HORIZON)
    sky = node("Sky", [rect((0.5, 0.5), (0, 0), (4000, 2400)),
                       image("#FFFFFF", shapes=[poly([(-2000, 1200), (2000, 1200), (2000, 540), (-2000, 540)], top),
                                                poly([(-2000, -180), (2000, -180), (2000, -1200), (-2000, -1200)],
                                                     horizon),
                                                poly([(-2000, 541), (2000, 541), (2000, -200), (-2000, -200)], top,
                                                     horizon)])])
    sun = node("Sun", [rect((0.5, 0), (260, 300), (10, 10)),
                       image("#FFFFFF", shapes=[circ((0, 0), 130, "#F8C77A"), circ((0, 0), 100, "#FFE0A0")])])
    far = node("FarHills", [rect((0.5, 0), (0, 0), (10, 10), pivot=(0.5, 0)),
                            image("#FFFFFF", shapes=[circ((-900, -420), 900, FAR_HILL), circ((300, -620), 1000, FAR_HILL),
                                                     circ((1500, -500), 900, FAR_HILL)])])
    near = node("NearHills", [rect((0.5, 0), (0, 0), (10, 10), pivot=(0.5, 0)),
                              image("#FFFFFF", shapes=[circ((-1300, -980), 1200, NEAR_HILL),
                                                       circ((1200, -1020), 1250, NEAR_HILL)])])
    earth = node("Earth", [rect((0, 0), (0, 0), (0, 160), pivot=(0.5, 0), stretch=((0, 0), (1, 0))),
                           image(EARTH)],
                 [node("Stripe", [rect((0, 0), (0, 60), (0, 14), pivot=(0.5, 0), stretch=((0, 0), (1, 0))),
                                  image(EARTH_STRIPE)]),
                  node("Stripe2", [rect((0, 0), (0, 110), (0, 10), pivot=(0.5, 0), stretch=((0, 0), (1, 0))),
                                   image(EARTH_STRIPE)])])
    statues = [node("FriendlyStatue", [rect((0, 0), (110, 120), (152, 328), pivot=(0.5, 0)),
                                       image("#FFFFFF", shapes=statue_shapes("Statues/Statue.json"))]),
               node("EnemyStatue", [rect((1, 0), (-110, 120), (152, 328), pivot=(0.5, 0)),
                                    image("#FFFFFF", shapes=statue_shapes("Statues/EnemyStatue.json"))])]
    mine = node("Mine", [rect((0.5, 0), (0, 120), (10, 10), pivot=(0.5, 0)),
                         image("#FFFFFF", shapes=[poly([(-110, 0), (-80, 70), (-20, 110), (50, 100), (100, 60), (120, 0)],
                                                       STONE_SHADE),
                                                  poly([(-80, 0), (-55, 55), (0, 85), (60, 70), (90, 0)], STONE),
                                                  ln((-40, 30), (-10, 60), 8, GOLD), ln((20, 20), (50, 50), 8, GOLD),
                                                  circ((-5, 35), 7, GOLD_LIGHT)])])
    miner = ["weapon=miner_pickaxe_0", "bag=miner_bag_0"]
    figures = [figure("FriendlyMiner", (-190, 118), "Mine", "Ink", miner),
               figure("FriendlySword", (-520, 118), "Stand-Guard", "Ink",
                      ["weapon=rivorezura_sword_0", "helm=rivorezura_helm_0"]),
               figure("FriendlyArcher", (-680, 118), "Vevozava-Hold", "Ink",
                      ["weapon=archer_bow_0", "Quiver1=archer_quiver_0"]),
               figure("EnemyMiner", (190, 118), "Mine", "Crimson", miner, flip=True, time_scale=0.9),
               figure("EnemySpear", (560, 118), "Stand-Guard", "Crimson",
                      ["weapon=vuvivazu_spear_0", "helm=vuvivazu_helm_0", "Arrow1=vuvivazu_shield_0"], flip=True)]
    return node("Field", [fill()], [sky, sun, far, near, earth] + statues + [mine] + figures)


def canvas(children):
    return {"name": "Canvas", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "renderMode": "SCREEN_OVERLAY", "sortingOrder": 0},
        {"type": "CanvasScaler", "referenceResolution": [1920, 1080], "screenMatchMode": "EXPAND"},
        {"type": "GraphicRaycaster"}], "children": children}


def camera():
    return {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
            "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": SKY_TOP}]}


def music():
    return node("MenuMusic", [{"type": "AudioSource", "clip": "Music/Menu", "loop": True, "playOnAwake": True,
                               "mixerGroup": "Music", "priority": 0}, {"type": "MenuMusic"}])


def popup(name, message_key, buttons, size=(940, 480)):
    """A dimmed screen with a parchment panel, its message and its buttons (hidden at start)."""
    panel = node("Panel", [rect((0.5, 0.5), (0, 0), size), image(PARCHMENT, 28, 6)],
                 [node("Message", [rect((0.5, 1), (0, -150), (size[0] - 100, 220)), text(message_key, 40, bold=False)])]
                 + buttons)
    return node(name, [fill(), image("#1E2228A0", raycast=True)], [panel], active=False)


def tournament_popup():
    buttons = [button("Continue", (0.5, 0), (-200, 90), (340, 110), "AreYouSureForTournament.ContinueToTournament",
                      "TOURNAMENT_SURE_CONTINUE", 40),
               button("Close", (0.5, 0), (200, 90), (340, 110), "AreYouSureForTournament.Close",
                      "TOURNAMENT_SURE_CLOSE", 40)]
    p = popup("AreYouSureForTournament", "TOURNAMENT_SURE_MESSAGE", buttons)
    p["components"].append({"type": "AreYouSureForTournament"})
    return p


def chest_badge(chests):
    """The chests button's badge: the owned count, shown only while a chest is owned."""
    count = {"type": "Text", "text": "0", "fontSize": 34, "bold": True, "alignment": "CENTER",
             "verticalAlignment": "MIDDLE", "color": PARCHMENT, "raycastTarget": False}
    chests["children"].append(node("Badge", [rect((1, 1), (-6, -6), (64, 64)), image("#C0392B", 32, 4)],
                                   [node("Count", [rect((0, 0), (0, 0), (0, 0), stretch=((0, 0), (1, 1))), count])],
                                   active=False))
    chests["components"] += [{"type": "HideOrShowOpenChest", "contentToShow": "Canvas/Menu/Chests/Badge"},
                             {"type": "ChestInventoryCount", "partToHide": "Canvas/Menu/Chests/Badge",
                              "inventory": "Canvas/Menu/Chests/Badge/Count"}]
    return chests


def deads_theme():
    """The night decoration remote tuning may switch on: a dark tint, the moon and
    two of the dead shambling in from the right edge (hidden until told)."""
    dead = [ln((0, 0), (-14, -60), 10, "#7C8C66"), ln((0, 0), (14, -60), 10, "#7C8C66"),
            ln((0, 0), (-12, 60), 13, "#7C8C66"), ln((-12, 52), (-60, 40), 10, "#7C8C66"),
            ln((-12, 52), (-56, 26), 10, "#7C8C66"), poly([(-16, 0), (14, -4), (2, 54), (-26, 56)], "#4E5A3E"),
            circ((-22, 76), 16, "#7C8C66"), circ((-28, 78), 4, RED)]
    figures = [node(f"Dead{i + 1}", [rect((1, 0), (x, 180), (10, 10)), image("#FFFFFF", shapes=dead)])
               for i, x in enumerate((-300, -420))]
    return node("DeadsTheme", [fill(), {"type": "DeadsThemeForMainMenu"}], [
        node("Tint", [fill(), image(NIGHT_TOP + "70")]),
        node("Moon", [rect((0.5, 1), (-560, -220), (10, 10)),
                      image("#FFFFFF", shapes=[circ((0, 0), 90, "#E9E3C9"), circ((36, 24), 80, NIGHT_HORIZON)])])]
        + figures, active=False)


ICON_GLOBE = [circ((0, 0), 30, ACCENT), circ((0, 0), 30, INK, False, 4), ln((-30, 0), (30, 0), 3, PARCHMENT),
              ln((0, -30), (0, 30), 3, PARCHMENT), ln((-24, 16), (24, 16), 3, PARCHMENT),
              ln((-24, -16), (24, -16), 3, PARCHMENT)]
ICON_CLOSE = [ln((-18, -18), (18, 18), 8), ln((-18, 18), (18, -18), 8)]
LANGUAGES = [("en", "English"), ("de", "Deutsch")]


def language_button():
    """Under Play, between the two columns: the current language, opening its menu."""
    b = button("Language", (0.5, 0.5), (0, -130), (330, 100), "LanguageButton.Open", "", 34, ICON_GLOBE)
    b["children"][1]["components"][1]["text"] = ""
    b["components"].append({"type": "LanguageButton", "languageSelectMenu": "Canvas/LanguageSelectMenu",
                            "languageName": "Canvas/Menu/Language/Label"})
    return b


def language_card():
    """The template card: the language named in itself; a green tick marks the chosen one.
    The card finds its mark by name ("Selected"), so each copy finds its own."""
    mark = [circ((0, 0), 26, "#3FBF5F"), ln((-12, 0), (-3, -10), 7, PARCHMENT), ln((-3, -10), (14, 10), 7, PARCHMENT)]
    name = node("Label", [rect((0, 0), (-30, 0), (-90, 0), stretch=((0, 0), (1, 1))), text("", 44)])
    name["components"][1]["text"] = ""
    return node("Card", [rect((0, 1), (0, 0), (380, 150), pivot=(0, 1)), image(BUTTON, 22, 5, raycast=True),
                         {"type": "Button"}, {"type": "LanguageCard"}],
                [name, node("Selected", [rect((1, 0.5), (-50, 0), (64, 64)), image("#FFFFFF", shapes=mark)],
                            active=False)])


def language_menu():
    """The language menu: a dimmed screen, a panel with a card per language (hidden at start)."""
    cards = node("Cards", [rect((0.5, 0.5), (0, -30), (804, 150)),
                           {"type": "HorizontalLayoutGroup", "spacing": 44, "childAlignment": "MIDDLE_CENTER"}],
                 [language_card()])
    close = button("Close", (1, 1), (-30, -30), (90, 90), "LanguageSelectMenu.Close", "", 30, pivot=(1, 1))
    close["children"] = [node("Icon", [rect((0.5, 0.5), (0, 0), (50, 50)), image("#FFFFFF", shapes=ICON_CLOSE)])]
    panel = node("Panel", [rect((0.5, 0.5), (0, 0), (1000, 460)), image(PARCHMENT, 28, 6, raycast=True)],
                 [node("Title", [rect((0.5, 1), (0, -80), (700, 90)), text("LANGUAGE_TITLE", 60)]), cards, close])
    menu = {"type": "LanguageSelectMenu", "flags": [{"languageIdentifier": code, "language": name}
                                                   for code, name in LANGUAGES],
            "languageCardPrefab": "Canvas/LanguageSelectMenu/Panel/Cards/Card", "languageButton": "Canvas/Menu/Language"}
    return node("LanguageSelectMenu", [fill(), image("#1E2228A0", raycast=True), menu], [panel], active=False)


def main_menu():
    title = node("Title", [rect((0.5, 1), (0, -150), (1000, 200)),
                           text("MAINMENU_TITLE", 150, color=PARCHMENT, effect=TEXT)])
    play = button("Play", (0.5, 0.5), (0, 40), (540, 180), "MainMenu.PlayMenuButton", "MAINMENU_PLAY", 84)
    left = [("Shop", "MainMenu.StoreButton", "MAINMENU_SHOP", ICON_SHOP),
            ("Skins", "MainMenu.SkinButton", "MAINMENU_SKINS", ICON_SKINS),
            ("Chests", "MainMenu.OpenChestMenu", "MAINMENU_CHESTS", ICON_CHEST)]
    right = [("Achievements", "MainMenu.AchievementsButton", "MAINMENU_ACHIEVEMENTS", ICON_TROPHY),
             ("Guide", "MainMenu.EncylopediaButton", "MAINMENU_GUIDE", ICON_BOOK),
             ("Credits", "MainMenu.CreditsButton", "MAINMENU_CREDITS", ICON_SCROLL)]
    side = []
    for column, x in ((left, -570), (right, 570)):
        for row, (name, call, key, icon) in enumerate(column):
            side.append(button(name, (0.5, 0.5), (x, 160 - row * 130), (400, 110), call, key, 34, icon))
    side[2] = chest_badge(side[2])
    leaderboards = button("Leaderboards", (0, 1), (60, -60), (370, 100), "MainMenu.LeaderboardsButton",
                          "MAINMENU_LEADERBOARDS", 32, ICON_PODIUM, pivot=(0, 1))
    music_toggle = node("MusicToggle", [rect((1, 1), (-60, -60), (250, 100), pivot=(1, 1)), image(BUTTON, 18, 5, raycast=True),
                                        {"type": "Toggle", "isOn": True, "graphic": "Menu/MusicToggle/On"}],
                        [node("On", [fill(), image("#FFF4D6", 18, 7)]),
                         node("Icon", [rect((0, 0.5), (56, 0), (70, 70)), image("#FFFFFF", shapes=ICON_MUSIC)]),
                         node("Label", [rect((0, 0.5), (100, 0), (140, 60), pivot=(0, 0.5)),
                                        text("MAINMENU_MUSIC", 32, align="LEFT")])])
    rate = popup("RatePrompt", "RATE_MESSAGE",
                 [button("Rate", (0.5, 0), (-200, 90), (340, 110), "RateMenu.Rate", "RATE_RATE", 40),
                  button("Later", (0.5, 0), (200, 90), (340, 110), "", "RATE_LATER", 40, hide="RatePrompt")])
    rate["components"].append({"type": "RateMenu"})
    languages = language_menu()
    menu = node("Menu", [fill()], [title, play] + side + [leaderboards, music_toggle, language_button()])
    controller = node("MainMenu", [{"type": "MainMenu", "googleAnalyticsPrefab": "Services",
                                    "musicToggle": "Canvas/Menu/MusicToggle", "rateMenu": "Canvas/RatePrompt",
                                    "languageSelectMenu": "Canvas/LanguageSelectMenu", "audioMixer": "Audio/GameMixer",
                                    "areYouSureForTournamentMenu": "Canvas/AreYouSureForTournament"}])
    # After a match, a rewarded video now and then (the ad decides whether it is due).
    forced_ad = node("ShowForcedAd", [{"type": "ShowForcedAd"}])
    return {"objects": [camera(), controller, music(), forced_ad,
                        canvas([field(), deads_theme(), menu, languages, rate, tournament_popup()])]}


def mode_card(name, x, call, key, line_key, icon, color=BUTTON, text_color=TEXT):
    components = [rect((0.5, 0.5), (x, 20), (460, 420)), image(color, 28, 6, raycast=True), {"type": "Button"},
                  {"type": "ButtonCall", "call": call}]
    return node(name, components, [
        node("Icon", [rect((0.5, 1), (0, -110), (160, 160)), image("#FFFFFF", shapes=icon)]),
        node("Label", [rect((0.5, 0), (0, 170), (440, 90)), text(key, 48, color=text_color)]),
        node("Line", [rect((0.5, 0), (0, 75), (400, 110)), text(line_key, 30, bold=False, color=text_color)])])


ICON_SWORDS = [ln((-50, -50), (50, 50), 12, STONE_SHADE), ln((50, -50), (-50, 50), 12, STONE_SHADE),
               ln((-30, 10), (-10, 30), 10, OUTLINE), ln((30, 10), (10, 30), 10, OUTLINE), circ((0, -60), 14, ACCENT)]
ICON_MOON = [circ((0, 0), 62, "#E9E3C9"), circ((28, 18), 56, NIGHT_HORIZON), circ((-48, -60), 6, "#E9E3C9"),
             circ((60, -40), 5, "#E9E3C9")]
ICON_CROWN = [poly([(-66, -40), (66, -40), (76, 40), (36, 6), (0, 60), (-36, 6), (-76, 40)], GOLD),
              ln((-66, -30), (66, -30), 8, GOLD_LIGHT), circ((0, -10), 10, RED), circ((-40, -14), 7, ACCENT),
              circ((40, -14), 7, ACCENT)]


def play_menu():
    title = node("Title", [rect((0.5, 1), (0, -130), (1200, 160)), text("PLAYMENU_TITLE", 110, color=PARCHMENT,
                                                                        effect=TEXT)])
    cards = [mode_card("Campaign", -520, "PlayMenu.PlayButton", "PLAYMENU_CAMPAIGN", "PLAYMENU_CAMPAIGN_LINE", ICON_SWORDS),
             mode_card("EndlessNight", 0, "PlayMenu.EndlessDeadsButton", "PLAYMENU_ENDLESS", "PLAYMENU_ENDLESS_LINE",
                       ICON_MOON, color=NIGHT_HORIZON, text_color=PARCHMENT),
             mode_card("Tournament", 520, "PlayMenu.PlayTournamentButton", "PLAYMENU_TOURNAMENT",
                       "PLAYMENU_TOURNAMENT_LINE", ICON_CROWN)]
    back = button("Back", (0, 1), (60, -60), (260, 100), "PlayMenu.BackButton", "PLAYMENU_BACK", 36, ICON_BACK,
                  pivot=(0, 1))
    menu = node("Menu", [fill()], [title] + cards + [back])
    controller = node("PlayMenu", [{"type": "PlayMenu",
                                    "areYouSureForTournamentMenu": "Canvas/AreYouSureForTournament"}])
    return {"objects": [camera(), controller, music(), canvas([field(), menu, tournament_popup()])]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(HERE, "..", "content"))
    args = parser.parse_args()
    for name, scene in (("MainMenu", main_menu()), ("PlayMenu", play_menu())):
        path = os.path.join(args.out, "scenes", name + ".json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(scene, f, indent=1)
            f.write("\n")
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
