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

from campaign_scenes import (BUTTON, GOLD, PARCHMENT, back_button, button, camera, canvas, image, label, node, picture,
                             rect, stretch, write)

# Over a match the shop stands above the display (10) and under the loading image.
SHOP_ORDER = 100
ROOT = "ShopCanvas/Shop/"


def slot(name, base, active=True):
    n = {"name": name, "base": base}
    if not active:
        n["active"] = False
    return n


def shop_template():
    frame = node("Frame", stretch(28), [image(PARCHMENT, corner=40, outline=8)], [
        # The tabs stand here along the top; the panels fill the space below them.
        node("TabsRow", rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -170), size=(-80, 120)),
             [image("#E7D7AF", corner=20, outline=4)]),
        node("Content", rect((0, 0), (1, 1), pos=(0, -150), size=(-80, -340)), [], [
            slot("ItemMenu", "Shop/ItemTab"),
            slot("SkinMenu", "Shop/SkinTab"),
            slot("ChestsMenu", "Shop/ChestTab"),
            slot("GemShop", "Shop/GemPanel", active=False),
        ]),
    ])
    counter = node("GemCounter", rect((1, 1), pivot=(1, 1), pos=(-70, -64), size=(340, 100)),
                   [image(BUTTON, corner=50, outline=4)], [
                       picture("Gem", "Interface/Menus/Gem", rect((0, 0.5), pos=(56, 0), size=(84, 84))),
                       label("GemsText", rect((0, 0), (1, 1), pos=(40, 0), size=(-120, 0)),
                             raw="0", size=48, bold=True, align="RIGHT"),
                   ])
    ready = button("ReadyButton", rect((1, 0), pivot=(1, 0), pos=(-70, 60), size=(380, 120)), "Shop.ReadyButton",
                   key="SHOP_READY", size=48, color=GOLD, active=False)
    shop = {"type": "Shop", "gemsText": ROOT + "GemCounter/GemsText", "readyButton": ROOT + "ReadyButton",
            "itemMenu": ROOT + "Frame/Content/ItemMenu", "skinMenu": ROOT + "Frame/Content/SkinMenu",
            "chestsMenu": ROOT + "Frame/Content/ChestsMenu", "gemShop": ROOT + "Frame/Content/GemShop",
            "openLootBoxScreen": ROOT + "OpenLootBox"}
    return canvas("ShopCanvas", [
        node("Backdrop", stretch(), [image("#3A2C1E", raycast=True)]),
        node("Shop", stretch(), [shop], [
            frame, counter, back_button("BackButton", "Shop.BackButton", "SHOP_BACK", inset=(70, 60)), ready,
            slot("Welcome", "Shop/Welcome"),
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
