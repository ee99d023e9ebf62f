#!/usr/bin/env python3
"""Writes the gem shop's merchandise claim form, content/Interface/Shop/IntensifyPanel.json.

A dark cover over the whole gem panel (it blocks the cards beneath) holding one
parchment card: the address form (title, address field, status line, Later and Send)
and the thank-you panel shown once a claim is confirmed.
"""
import json
import pathlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "content" / "Interface" / "Shop" / "IntensifyPanel.json"

INK = "#2B2118"
OUTLINE = "#5A4630"
PARCHMENT = "#F2E6C8"
BUTTON = "#E0C68A"
# References go down from the root the scene instantiates, as the gem panel's own do.
HERE = "Shop/Frame/Content/GemShop/IntensifyPanel/"
GOLD = "#E8B923"


def rect(anchor_min, anchor_max, pivot, pos, size):
    return {"type": "RectTransform", "anchorMin": anchor_min, "anchorMax": anchor_max, "pivot": pivot,
            "anchoredPosition": pos, "sizeDelta": size}


def centred(pos, size, anchor=(0.5, 0.5)):
    return rect(list(anchor), list(anchor), [0.5, 0.5], list(pos), list(size))


def stretch():
    return rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])


def image(color, radius=0, outline=0, raycast=False):
    out = {"type": "Image", "color": color, "raycastTarget": raycast}
    if radius:
        out["cornerRadius"] = radius
    if outline:
        out["outlineWidth"] = outline
        out["outlineColor"] = OUTLINE
    return out


def text(size, key=None, raw=None, bold=False, color=INK, align="CENTER"):
    out = {"type": "Text", "fontSize": size, "bold": bold, "alignment": align, "verticalAlignment": "MIDDLE",
           "color": color, "raycastTarget": False}
    if key:
        out["key"] = key
    else:
        out["text"] = raw or ""
    return out


def node(name, components, children=(), active=True):
    out = {"name": name, "components": components}
    if not active:
        out["active"] = False
    if children:
        out["children"] = list(children)
    return out


def button(name, pos, size, call, label_key, color=BUTTON):
    return node(name, [rect([0.5, 0], [0.5, 0], [0.5, 0], list(pos), list(size)), image(color, 18, 4, True),
                       {"type": "Button"},
                       {"type": "ButtonCall", "call": call}],
                [node("Label", [stretch(), text(40, label_key, bold=True)])])


def main():
    form = node("CollectEmail", [stretch()], [
        node("Title", [centred((0, -70), (900, 80), (0.5, 1)), text(52, "MERCH_TITLE", bold=True)]),
        node("Field", [centred((0, 60), (860, 110)), image("#FBF5E6", 14, 4, True)], [
            node("Placeholder", [rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-60, 0]),
                                 text(36, "MERCH_EMAIL_HINT", color="#8A7A62", align="LEFT")]),
            node("Email", [rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-60, 0]), text(38, raw="", align="LEFT")]),
        ]),
        node("Status", [centred((0, -50), (900, 90)), text(30, "MERCH_PROMPT")]),
        button("LaterButton", (-220, 44), (340, 110), "IntensifyPanel.Close", "MERCH_LATER"),
        button("SendButton", (220, 44), (340, 110), "IntensifyPanel.Redeem", "MERCH_SEND", GOLD),
    ])
    thanks = node("Thankyou", [stretch()], [
        node("Title", [centred((0, -80), (900, 90), (0.5, 1)), text(60, "MERCH_THANKS_TITLE", bold=True)]),
        node("Text", [centred((0, 20), (900, 160)), text(38, "MERCH_THANKS")]),
        button("OkButton", (0, 44), (340, 110), "IntensifyPanel.Close", "MERCH_OK", GOLD),
    ], active=False)
    card = node("Card", [centred((0, 0), (1040, 620)), image(PARCHMENT, 24, 6, True)], [form, thanks])
    panel = node("IntensifyPanel", [
        stretch(),
        {"type": "Image", "color": "#3A2E22F7", "raycastTarget": True, "cornerRadius": 24},
        {"type": "IntensifyPanel",
         "emailText": HERE + "Card/CollectEmail/Field/Email",
         "collectEmail": HERE + "Card/CollectEmail",
         "thankyou": HERE + "Card/Thankyou",
         "redeemButton": HERE + "Card/CollectEmail/SendButton",
         "statusText": HERE + "Card/CollectEmail/Status",
         "placeholder": HERE + "Card/CollectEmail/Field/Placeholder",
         "gemShop": "Shop/Frame/Content/GemShop"},
    ], [card])
    OUT.parent.mkdir(parents=True, exist_ok=True)
    OUT.write_text(json.dumps(panel, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
