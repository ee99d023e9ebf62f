#!/usr/bin/env python3
"""Writes the shop's own panels, each filling its slot of the shell (tools/shop_scene.py):

  content/Shop/ItemTab.json    a card per power and the chest card, and the selected
                               item's panel (picture, title, description, cost, buy)
  content/Shop/GemPanel.json   the rewarded video for gems, the offer wall and the
                               merchandise card, over the tabs
  content/Shop/Welcome.json    the first visit's gift

The slot is about 1780 x 670 at 16:9 (taller at 4:3); everything is anchored to its
centre and fits in that. Item pictures are the vector sprites "Sprites/Items/...",
shared with the spell bar's cards.

Usage: python3 tools/shop_panels.py [--out CONTENT_DIR]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from campaign_scenes import (BROWN, BUTTON, GOLD, PARCHMENT, TEXT, button, call, image, label, node, picture, rect,
                             stretch, write)

CONTENT = "Shop/Frame/Content/"
ITEMS = CONTENT + "ItemMenu/"
GEMS = CONTENT + "GemShop/"
WELCOME = "Shop/Welcome/"
CARD = "#E7D7AF"
SELECTED = "#3D6FA8"
SPELL_COUNT = 9
CARD_W, CARD_H, GAP = 210, 300, 16


def gem_price(name, transform, path, size=36):
    return node(name, transform, [], [
        picture("Gem", "Interface/Menus/Gem", rect((0, 0.5), pos=(30, 0), size=(52, 52))),
        label("Cost", rect((0, 0), (1, 1), pos=(26, 0), size=(-60, 0)), raw="0", size=size, bold=True,
              color=TEXT, align="CENTER"),
    ])


def item_card(index, chest=False):
    name = "ChestCard" if chest else "Card%d" % index
    path = ITEMS + "Cards/" + name + "/"
    col, row = index % 5, index // 5
    x = (col - 2) * (CARD_W + GAP)
    y = (0.5 - row) * (CARD_H + GAP)
    comp = {"type": "ShopItemCard", "title": path + "Title", "gems": path + "Price/Cost",
            "numberInInventory": path + "Count/Number", "itemImage": path + "Picture",
            "selectedImage": path + "Selected", "item": "BASIC_LOOT_BOX" if chest else "VEVOZAVA_RAIN"}
    components = [image(CARD, corner=18, outline=4, raycast=True), {"type": "Button"}, comp]
    if chest:
        components.append(call("ItemShop.OpenLootBox"))
    return node(name, rect(pos=(x, y), size=(CARD_W, CARD_H)), components, [
        node("Selected", stretch(-6), [image("#00000000", corner=22, outline=8, outline_color=SELECTED)],
             active=False),
        picture("Picture", "Sprites/Items/Chest" if chest else "Sprites/Items/GoldRush",
                rect((0.5, 1), pivot=(0.5, 1), pos=(0, -18), size=(130, 130))),
        label("Title", rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -150), size=(-16, 76)), raw="", size=28,
              bold=True),
        gem_price("Price", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 12), size=(170, 56)), path),
        node("Count", rect((1, 1), pos=(-22, -22), size=(56, 56)), [image("#1E2228", corner=28, outline=3,
                                                                           outline_color=PARCHMENT)], [
            label("Number", stretch(), raw="0", size=28, bold=True, color=PARCHMENT),
        ]),
    ])


def item_tab():
    cards = [item_card(i) for i in range(SPELL_COUNT)] + [item_card(SPELL_COUNT, chest=True)]
    selected = node("Selected", rect(pos=(580, 0), size=(560, 632)), [image(PARCHMENT, corner=24, outline=6)], [
        picture("Picture", "Sprites/Items/GoldRush", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -24), size=(170, 170))),
        label("Title", rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -200), size=(-40, 64)), raw="", size=44,
              bold=True),
        label("Description", rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -270), size=(-60, 170)), raw="",
              size=30, valign="TOP"),
        gem_price("Price", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 150), size=(220, 64)), ITEMS + "Selected/",
                  size=44),
        button("BuyButton", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 28), size=(360, 112)), "ItemShop.BuyItem",
               key="SHOP_BUY", size=48, color=GOLD),
    ])
    tab = {"type": "ItemShop", "selectedTitleText": ITEMS + "Selected/Title",
           "selectedDescriptionText": ITEMS + "Selected/Description",
           "selectedGemCostText": ITEMS + "Selected/Price/Cost", "selectedBuyButton": ITEMS + "Selected/BuyButton",
           "selectedItemImage": ITEMS + "Selected/Picture", "itemCardsPanel": ITEMS + "Cards",
           "chestItemButton": ITEMS + "Cards/ChestCard", "selectedItem": "MINER_GOLD_RUSH"}
    return node("ItemTab", stretch(), [tab], [
        node("Cards", rect(pos=(-300, 0), size=(5 * CARD_W + 4 * GAP, 2 * CARD_H + GAP)), [], cards),
        selected,
    ])


def offer_card(index):
    path = GEMS + "Offers/OfferPanel/Offer%d/" % index
    x = (index - 1) * 310
    comp = {"type": "OfferCard", "preReveal": path + "PreReveal", "postReveal": path + "PostReveal",
            "itemPreview": path + "PostReveal/Picture", "description": path + "PostReveal/Amount",
            "offerWall": GEMS + "Offers"}
    return node("Offer%d" % index, rect(pos=(x, -30), size=(290, 420)), [comp], [
        button("PreReveal", stretch(), "OfferCard.Reveal", color=CARD, children=[
            label("Mark", rect(pos=(0, 40), size=(200, 200)), raw="?", size=160, bold=True, color=BROWN),
            label("Label", rect((0, 0), (1, 0), pivot=(0.5, 0), pos=(0, 30), size=(-20, 90)), key="SHOP_OFFER_REVEAL",
                  size=34, bold=True),
        ]),
        node("PostReveal", stretch(), [image(PARCHMENT, corner=18, outline=4)], [
            picture("Picture", "Interface/Menus/Gem", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -30), size=(150, 150))),
            label("Amount", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -190), size=(260, 80)), raw="", size=56, bold=True),
            button("WatchButton", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 20), size=(250, 110)), "OfferCard.WatchAd",
                   key="SHOP_OFFER_WATCH", size=34, color=GOLD),
        ], active=False),
    ])


def gem_panel():
    watch = button("WatchAdCard", rect(pos=(-590, 60), size=(480, 460)), "GemShop.WatchAdToEarnGems", color=CARD,
                   children=[
                       picture("Gem", "Interface/Menus/Gem", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -30),
                                                                   size=(190, 190))),
                       label("Amount", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -220), size=(400, 70)),
                             key="SHOP_VIDEO_GEMS", size=44, bold=True),
                       label("WatchAdText", rect((0, 0), (1, 0), pivot=(0.5, 0), pos=(0, 30), size=(-40, 130)),
                             raw="", size=32, bold=True),
                   ])
    merch = button("MerchandiseCard", rect(pos=(-590, -250), size=(480, 110)), "GemShop.OpenMerchandiseShop",
                   key="SHOP_MERCHANDISE", size=34)
    panel = node("OfferPanel", stretch(), [], [offer_card(i) for i in range(3)] + [
        button("NoThanks", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 10), size=(320, 90)), "OfferWall.Close",
               key="SHOP_OFFER_NO_THANKS", size=32),
    ], active=False)
    offers = node("Offers", rect(pos=(220, 0), size=(960, 640)), [
        image(PARCHMENT, corner=24, outline=6),
        {"type": "OfferWall", "offerCards": [GEMS + "Offers/OfferPanel/Offer%d" % i for i in range(3)],
         "offerPanel": GEMS + "Offers/OfferPanel"}], [
        label("Heading", rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -20), size=(-40, 70)), key="SHOP_OFFERS_TITLE",
              size=48, bold=True),
        node("Teaser", stretch(), [], [
            label("Text", rect(pos=(0, 20), size=(820, 200)), key="SHOP_OFFERS_TEXT", size=36),
            button("ShowOffers", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 60), size=(420, 112)), "OfferWall.Open",
                   key="SHOP_OFFERS_SHOW", size=40, color=GOLD),
        ]),
        panel,
    ])
    shop = {"type": "GemShop", "watchAdCard": GEMS + "WatchAdCard", "watchAdText": GEMS + "WatchAdCard/WatchAdText",
            "amazonStore": GEMS + "MerchandiseCard", "gameServicesEvent": ""}
    close = button("CloseButton", rect((1, 1), pivot=(1, 1), pos=(-14, -14), size=(110, 110)), "Shop.CloseGemShop",
                   children=[label("Cross", stretch(), raw="X", size=56, bold=True, color=BROWN)])
    return node("GemPanel", stretch(), [image(PARCHMENT, corner=24, outline=6, raycast=True), shop],
                [watch, merch, offers, close,
                 # The merchandise claim form covers the panel while a claim is pending.
                 {"name": "IntensifyPanel", "base": "Interface/Shop/IntensifyPanel"}])


def welcome():
    popup = node("Popup", rect(pos=(0, 0), size=(960, 560)), [image(PARCHMENT, corner=32, outline=8, raycast=True)], [
        picture("Gem", "Interface/Menus/Gem", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -30), size=(150, 150))),
        label("Message", rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -190), size=(-80, 180)), key="SHOP_WELCOME",
              size=38, bold=True),
        node("HereAreSomeGems", rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -190), size=(-80, 180)), [
            {"type": "Text", "fontSize": 40, "bold": True, "alignment": "CENTER", "verticalAlignment": "MIDDLE",
             "color": TEXT, "raycastTarget": False, "key": "SHOP_WELCOME_GEMS"}], active=False),
        button("OkButton", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 40), size=(360, 120)),
               "WelcomeToTheShopMessage.GiveGems", key="SHOP_WELCOME_OK", size=48, color=GOLD),
    ])
    comp = {"type": "WelcomeToTheShopMessage", "message": WELCOME + "Popup/Message",
            "hereAreSomeGemsMessage": WELCOME + "Popup/HereAreSomeGems", "okButton": WELCOME + "Popup/OkButton",
            "fade": WELCOME + "Fade", "gameServicesEvent": ""}
    return node("Welcome", stretch(), [comp], [
        node("Fade", stretch(), [image("#1E2228B0", raycast=True)]),
        popup,
    ])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "content"))
    out = parser.parse_args().out
    write(os.path.join(out, "Shop", "ItemTab.json"), item_tab())
    write(os.path.join(out, "Shop", "GemPanel.json"), gem_panel())
    write(os.path.join(out, "Shop", "Welcome.json"), welcome())


if __name__ == "__main__":
    main()
