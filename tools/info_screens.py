#!/usr/bin/env python3
"""Writes the achievements and credits scenes: content/scenes/Achievements.json and
content/scenes/Credits.json.

Both stand on the dusk sky of the menus with a parchment panel in the middle, the
title above it and a back button top left. The achievements panel scrolls a list of
cards, one a row, made by the screen from a template card (picture, title,
description, check mark). The credits panel is a pager of three pages (who made the
game, what it is built with, its font) with its page number and arrows under it and
the privacy-policy button at the bottom. Layout units are the reference canvas
(1920 x 1080, EXPAND): the panel is anchored to the centre and sized to fit 16:9, so
21:9 and 4:3 only add sky around it.

Usage: python3 tools/info_screens.py [--out CONTENT_DIR]
"""

import argparse
import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from achievement_pictures import ACCENT, GOLD, GOLD_LIGHT, HEAL, INK, PARCHMENT, STONE  # noqa: E402
from menu_scenes import (BUTTON, ICON_BACK, OUTLINE, SKY_HORIZON, SKY_TOP, TEXT, button, camera, canvas, circ,  # noqa: E402
                         fill, image, ln, node, poly, rect, text)

HERE = os.path.dirname(os.path.abspath(__file__))
PANEL_W, PANEL_H = 1640, 760
CARD_W, CARD_H = 1520, 150
PANEL_LIGHT = "#FBF3DF"


def sky():
    return node("Sky", [rect((0.5, 0.5), (0, 0), (4000, 2400)),
                        image("#FFFFFF", shapes=[poly([(-2000, 1200), (2000, 1200), (2000, -1200), (-2000, -1200)],
                                                      SKY_TOP, SKY_HORIZON)])])


def title(key):
    return node("Title", [rect((0.5, 0.5), (0, PANEL_H / 2 + 25), (1200, 120)),
                          text(key, 84, color=PARCHMENT, effect=TEXT)])


def back(call):
    return button("Back", (0, 1), (60, -50), (260, 100), call, "PLAYMENU_BACK", 36, ICON_BACK, pivot=(0, 1))


def panel(children, components=None):
    return node("Panel", [rect((0.5, 0.5), (0, -70), (PANEL_W, PANEL_H)), image(PARCHMENT, 28, 6)]
                + (components or []), children)


# --- achievements ------------------------------------------------------------------

CHECK = [circ((0, 0), 40, HEAL), ln((-18, 0), (-4, -16), 10, PARCHMENT), ln((-4, -16), (22, 16), 10, PARCHMENT)]
# The template's picture, kept by an achievement without its own: a plain gold medal.
MEDAL = [poly([(-16, 44), (16, 44), (8, 10), (-8, 10)], ACCENT), circ((0, -10), 34, GOLD), circ((0, -10), 24, GOLD_LIGHT),
         circ((0, -10), 34, OUTLINE, False, 4)]


def achievement_card():
    # The card finds its parts by name, so each copy fills its own.
    return node("Card", [rect((0.5, 1), (0, 0), (CARD_W, CARD_H), pivot=(0.5, 1)), image(PANEL_LIGHT, 20, 4),
                         {"type": "AchievementCard"}], [
        node("Picture", [rect((0, 0.5), (90, 0), (120, 120)),
                         dict(image("#FFFFFF", shapes=MEDAL), preserveAspect=True)]),
        node("Title", [rect((0, 1), (180, -16), (CARD_W - 330, 56), pivot=(0, 1)),
                       dict(text("", 40, align="LEFT"), text="")]),
        node("Description", [rect((0, 0), (180, 16), (CARD_W - 330, 66), pivot=(0, 0)),
                             dict(text("", 30, bold=False, align="LEFT"), text="")]),
        node("Check", [rect((1, 0.5), (-80, 0), (90, 90)), image("#FFFFFF", shapes=CHECK)], active=False),
    ])


def achievements():
    view = node("View", [rect((0, 0), (0, 0), (-40, -40), stretch=((0, 0), (1, 1))),
                         image(PARCHMENT, raycast=True),
                         {"type": "ScrollRect", "content": "Canvas/Panel/View/List", "horizontal": False,
                          "vertical": True},
                         {"type": "Mask", "showMaskGraphic": True}],
                [node("List", [rect((0.5, 1), (0, 0), (CARD_W, 0), pivot=(0.5, 1)),
                               {"type": "VerticalLayoutGroup", "spacing": 14, "paddingTop": 10, "paddingBottom": 10,
                                "childAlignment": "UPPER_CENTER", "fitContent": True}],
                      [achievement_card()])])
    controller = node("AchievementsMenu", [{"type": "AchievementsMenu",
                                            "achievementPrefab": "Canvas/Panel/View/List/Card"}])
    return {"objects": [camera(), controller,
                        canvas([sky(), title("ACHIEVEMENTS_TITLE"), panel([view]),
                                back("AchievementsMenu.MainMenuButton")])]}


# --- credits -----------------------------------------------------------------------

def page(name, heading, body, icon, active=False):
    return node(name, [fill()], [
        node("Icon", [rect((0.5, 1), (0, -110), (140, 140)), image("#FFFFFF", shapes=icon)]),
        node("Heading", [rect((0.5, 1), (0, -230), (PANEL_W - 160, 70)), text(heading, 52)]),
        node("Body", [rect((0.5, 1), (0, -470), (PANEL_W - 200, 380)), text(body, 36, bold=False)]),
    ], active=active)


ICON_PEOPLE = [circ((-34, 20), 16), ln((-34, 2), (-34, -40), 12), circ((34, 20), 16), ln((34, 2), (34, -40), 12),
               circ((0, 34), 18, ACCENT), ln((0, 14), (0, -40), 14, ACCENT)]
ICON_TOOLS = [ln((-44, -44), (30, 30), 12, STONE), circ((36, 36), 20, STONE), circ((36, 36), 9, PARCHMENT),
              ln((44, -44), (-20, 20), 12, OUTLINE), poly([(-20, 20), (-44, 44), (-30, 14)], OUTLINE)]
ICON_LETTER = [ln((-40, -44), (0, 44), 12, INK), ln((40, -44), (0, 44), 12, INK), ln((-22, -6), (22, -6), 10, INK)]


def arrow(name, x, call, points):
    return node(name, [rect((0.5, 0), (x, 90), (110, 110)), image(BUTTON, 55, 5, raycast=True), {"type": "Button"},
                       {"type": "ButtonCall", "call": call}],
                [node("Icon", [rect((0.5, 0.5), (0, 0), (60, 60)), image("#FFFFFF", shapes=points)])])


def credits():
    pages = node("Pages", [fill()], [
        page("Makers", "CREDITS_MAKERS_HEADING", "CREDITS_MAKERS_BODY", ICON_PEOPLE, active=True),
        page("Libraries", "CREDITS_LIBRARIES_HEADING", "CREDITS_LIBRARIES_BODY", ICON_TOOLS),
        page("Fonts", "CREDITS_FONTS_HEADING", "CREDITS_FONTS_BODY", ICON_LETTER)])
    left = [ln((16, 22), (-14, 0), 10), ln((-14, 0), (16, -22), 10)]
    right = [ln((-16, 22), (14, 0), 10), ln((14, 0), (-16, -22), 10)]
    pager = {"type": "InfoPages", "pageNumber": "Canvas/Panel/PageNumber", "leftArrow": "Canvas/Panel/LeftArrow",
             "rightArrow": "Canvas/Panel/RightArrow"}
    pages["components"].append(pager)
    controls = [arrow("LeftArrow", -260, "InfoPages.PreviousPage", left),
                arrow("RightArrow", 260, "InfoPages.NextPage", right),
                node("PageNumber", [rect((0.5, 0), (0, 90), (360, 60)), dict(text("", 34), text="")]),
                button("PrivacyPolicy", (1, 0), (-40, 90), (380, 100), "Credits.PrivacyPolicyButton",
                       "CREDITS_PRIVACY_POLICY", 32, pivot=(1, 0.5))]
    controller = node("Credits", [{"type": "Credits"}])
    return {"objects": [camera(), controller,
                        canvas([sky(), title("CREDITS_TITLE"), panel([pages] + controls),
                                back("Credits.BackButton")])]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(HERE, "..", "content"))
    args = parser.parse_args()
    for name, scene in (("Achievements", achievements()), ("Credits", credits())):
        path = os.path.join(args.out, "scenes", name + ".json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(scene, f, indent=1)
            f.write("\n")
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
