#!/usr/bin/env python3
"""Writes the shop's shell: the template "Shop" (the whole screen, which the match
also creates over itself) and the scene "Shop" that holds it.

  content/Shop.json          the frame, the tab row, the gem counter, back and ready,
                             and one slot per panel, each filled from its own template:
                             Shop/ItemTab, Shop/SkinTab, Shop/ChestTab, Shop/GemPanel,
                             Shop/Welcome and the chest-opening screen "OpenLootBox"
  content/scenes/Shop.json   the camera and the template

The panels' templates are written by their own tools; each panel's root fills its
slot, the area under the tab row (about 1780 x 670 at 16:9, taller at 4:3; the
canvas is never narrower than 1920 nor lower than 1080).

Usage: python3 tools/shop_scene.py [--out CONTENT_DIR]
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from campaign_scenes import (BUTTON, GOLD, PARCHMENT, back_button, button, call, camera, canvas, image, label, node,
                             picture, rect, stretch, write)

# Over a match the shop stands above the display (10) and under the loading image.
SHOP_ORDER = 100
ROOT = "Shop/"  # references are relative to the template's root, in its scene and over a match


def slot(name, base, active=True):
    n = {"name": name, "base": base}
    if not active:
        n["active"] = False
    return n


TABS = [("ItemsTab", "Shop.OpenItems", "SHOP_TAB_ITEMS", "Sprites/Items/GoldRush"),
        ("SkinsTab", "Shop.OpenSkins", "SHOP_TAB_SKINS", None),
        ("ChestsTab", "Shop.OpenChests", "SHOP_TAB_CHESTS", "Sprites/Items/Chest"),
        ("GemsTab", "Shop.OpenGemShop", "SHOP_TAB_GEMS", "Interface/Menus/Gem")]


def tab_button(index, name, method, key, sprite):
    x = (index - 1.5) * 400
    kids = [picture("Icon", sprite, rect((0, 0.5), pos=(56, 0), size=(72, 72)))] if sprite else []
    return button(name, rect(pos=(x, 0), size=(380, 100)), method, key=key, size=40, children=kids,
                  label_rect=rect((0, 0), (1, 1), pos=(36 if sprite else 0, 0), size=(-90 if sprite else -20, 0)))


def shop_template():
    frame = node("Frame", stretch(28), [image(PARCHMENT, corner=40, outline=8)], [
        # The tabs stand along the top; the panels fill the space below them.
        node("TabsRow", rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -170), size=(-80, 120)),
             [image("#E7D7AF", corner=20, outline=4)],
             [tab_button(i, *tab) for i, tab in enumerate(TABS)]),
        node("Content", rect((0, 0), (1, 1), pos=(0, -150), size=(-80, -340)), [], [
            slot("ItemMenu", "Shop/ItemTab"),
            slot("SkinMenu", "Shop/SkinTab"),
            slot("ChestsMenu", "Shop/ChestTab"),
            slot("GemShop", "Shop/GemPanel", active=False),
        ]),
    ])
    # A tap on the counter opens the gem panel.
    counter = node("GemCounter", rect((1, 1), pivot=(1, 1), pos=(-70, -64), size=(340, 100)),
                   [image(BUTTON, corner=50, outline=4, raycast=True), {"type": "Button"}, call("Shop.OpenGemShop"),
                    # A little larger on wider screens, where the frame leaves it more room.
                    {"type": "ShopCounterScaler", "scalingFactor": 0.25, "aspectRatioXOffsetFactor": 0.0}], [
                       picture("Gem", "Interface/Menus/Gem", rect((0, 0.5), pos=(56, 0), size=(84, 84))),
                       label("GemsText", rect((0, 0), (1, 1), pos=(40, 0), size=(-120, 0)),
                             raw="0", size=48, bold=True, align="RIGHT"),
                   ])
    ready = button("ReadyButton", rect((1, 0), pivot=(1, 0), pos=(-70, 60), size=(380, 120)), "Shop.ReadyButton",
                   key="SHOP_READY", size=48, color=GOLD, active=False)
    shop = {"type": "Shop", "gemsText": ROOT + "GemCounter/GemsText", "readyButton": ROOT + "ReadyButton",
            "itemMenu": ROOT + "Frame/Content/ItemMenu", "skinMenu": ROOT + "Frame/Content/SkinMenu",
            "chestsMenu": ROOT + "Frame/Content/ChestsMenu", "gemShop": ROOT + "Frame/Content/GemShop",
            "openLootBoxScreen": ROOT + "OpenLootBox", "gemButton": ROOT + "GemCounter"}
    tabs = ROOT + "Frame/TabsRow/"
    for field, tab in (("shopButtonLocalized", "ItemsTab"), ("skinButtonLocalized", "SkinsTab"),
                       ("chestButtonLocalized", "ChestsTab"), ("gemButtonLocalized", "GemsTab")):
        shop[field] = tabs + tab
    return canvas("ShopCanvas", [
        node("Backdrop", stretch(), [image("#3A2C1E", raycast=True)]),
        node("Shop", stretch(), [shop], [
            # The welcome stands over the tabs but under the counter and the way out.
            frame, slot("Welcome", "Shop/Welcome"),
            counter, back_button("BackButton", "Shop.BackButton", "SHOP_BACK", inset=(70, 60)), ready,
            slot("OpenLootBox", "OpenLootBox", active=False),
        ]),
    ], order=SHOP_ORDER)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "content"))
    out = parser.parse_args().out
    write(os.path.join(out, "Shop.json"), shop_template())
    write(os.path.join(out, "scenes", "Shop.json"), {"objects": [camera(), {"name": "ShopCanvas", "base": "Shop"}]})


if __name__ == "__main__":
    main()
