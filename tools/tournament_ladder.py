#!/usr/bin/env python3
"""Writes the tournament's bracket screen: the template the scene "Tournament" takes
as its "Ladder" node, the card animator and the bracket's small pictures.

  content/Tournament/Ladder.json          the screen: the next-round panel on the left,
                                          the scrolling bracket of 31 cards on the right
  content/Tournament/Bracket/Card.json    the card animator ("ToBeRevealed",
                                          "AlreadyEliminated", "Eliminated", "Progress",
                                          "Highlight")
  content/Tournament/Bracket/*.json       the star, the crown and the cross

The bracket is drawn from both sides: the first round's upper eight entries on the
left, the lower eight on the right, the final meeting at the champion in the middle.
Cards are the bracket content's direct children in the order the screen assigns them
(level 0 first, each level in entry order). Layout at 1920 x 1080, EXPAND scaler; the
panel keeps its width and the view takes the rest, so 4:3 and 21:9 both fit.

Usage: python3 tools/tournament_ladder.py [--out CONTENT_DIR]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from achievement_pictures import BROWN, GOLD, GOLD_LIGHT, PARCHMENT, RED, circle, line, polygon, polyline, star_points
from campaign_scenes import BUTTON, TEXT, button, call, image, label, node, rect, stretch, write

CARD_W, CARD_H = 300, 96
COLUMN = 360           # between two bracket levels
ROW = 150              # between two first-round cards of one side
CONTENT_W, CONTENT_H = 2 * 4 * COLUMN + CARD_W + 160, 8 * ROW + 200
PANEL_W = 560
# The opponents' full figures are drawn 1.0 x 1.26 (tools/tournament_characters.py).
FIGURE_W, FIGURE_H = 250, 315
FIGURE_TOP = 112
MARGIN = 30
WOOD_DARK = "#4A3624"
LINE_COLOUR = "#C9A960"
GREYED = "#B8AC92"
COVER = "#E0C68A"
EASE = "ease"
LEVELS = 5
# References are written from the scene root that holds the template (the path the
# menus keep); the components find them below themselves when instantiated alone.
SCENE = "TournamentCanvas/TournamentScreen/Ladder/"
ROOT = SCENE + "View/Bracket/"


def card_places():
    """(x, y) of every card, level 0 first, each level in entry order."""
    places = []
    for k in range(LEVELS):
        n = 1 << k
        if k == 0:
            places.append((0, 0))
            continue
        half = n // 2
        for e in range(n):
            side = -1 if e < half else 1
            i = e if e < half else e - half
            # Each side's entries of level k share the height of 8 / half first-round rows.
            span = 8 // half
            y = (3.5 - (i * span + (span - 1) / 2)) * ROW
            places.append((side * k * COLUMN, y))
    return places


def card(index, x, y):
    kids = [
        node("Glow", stretch(-10), [dict(image("#FFE27A00", corner=22, outline=8, outline_color=GOLD))], active=False),
        node("Picture", rect(pos=(-CARD_W / 2 + 50, 0), size=(80, 80)),
             [dict(image("#FFFFFF"), preserveAspect=True)], active=False),
        label("Name", rect(pos=(46, 0), size=(CARD_W - 116, CARD_H - 12)), raw="", size=28, bold=True, align="LEFT"),
        node("Star", rect(pos=(CARD_W / 2 - 8, CARD_H / 2 - 8), size=(50, 50)),
             [image("#FFFFFF", sprite="Tournament/Bracket/Star")], active=False),
        node("Cover", stretch(6), [image(COVER, corner=12)],
             [label("Mark", stretch(), raw="?", size=48, bold=True, color=BROWN)], active=False),
        node("Cross", rect(pos=(-CARD_W / 2 + 50, 0), size=(84, 84)), [image("#FFFFFF", sprite="Tournament/Bracket/Cross")], active=False),
    ]
    return node("Card%d" % index, rect(pos=(x, y), size=(CARD_W, CARD_H)),
                [image(PARCHMENT, corner=16, outline=4),
                 {"type": "TournamentCard", "profileImage": ROOT + "Card%d/Picture" % index, "star": ROOT + "Card%d/Star" % index},
                 {"type": "Animator", "controller": "Tournament/Bracket/Card", "updateMode": "UNSCALED"}],
                kids)


def connectors(places):
    shapes = []
    index = 1
    for k in range(1, LEVELS):
        n = 1 << k
        for j in range(n // 2):
            parent = places[(1 << (k - 1)) - 1 + j]
            for child in (places[index + 2 * j], places[index + 2 * j + 1]):
                side = 1 if child[0] < parent[0] else -1
                x0 = child[0] + side * CARD_W / 2
                x1 = parent[0] - side * CARD_W / 2
                mid = (x0 + x1) / 2
                shapes.append(polyline([(x0, child[1]), (mid, child[1]), (mid, parent[1]), (x1, parent[1])], 6,
                                       LINE_COLOUR))
        index += n
    return shapes


def bracket():
    places = card_places()
    # The bounds span one side of the bracket: the view then leads the user's card by
    # a fifth of a screen toward the final.
    children = [node("Bounds", rect(size=(4 * COLUMN + CARD_W, CONTENT_H)), []),
                node("Lines", stretch(), [{"type": "Image", "color": "#FFFFFF", "raycastTarget": False,
                                           "shapes": connectors(places)}]),
                node("Crown", rect(pos=(0, CARD_H / 2 + 70), size=(150, 120)),
                     [image("#FFFFFF", sprite="Tournament/Bracket/Crown")], active=False)]
    children += [card(i, x, y) for i, (x, y) in enumerate(places)]
    return node("Bracket", rect(size=(CONTENT_W, CONTENT_H)), [], children)


def panel():
    continue_button = button("ContinueButton", rect((0.5, 0), pos=(0, 120), size=(440, 120)), "TournamentLadder.PlayNextRound",
                             extra=[call("TournamentLadder.ContinueIfTournamentFinished")],
                             children=[label("Label", stretch(8), key="PLAY NEXT ROUND", size=36, bold=True)])
    return node("NextRound", rect((0, 0), (0, 1), pos=(MARGIN, 0), size=(PANEL_W, -2 * MARGIN), pivot=(0, 0.5)),
                [image(PARCHMENT, corner=24, outline=5)],
                [label("Heading", rect((0.5, 1), pos=(0, -60), size=(PANEL_W - 40, 60)), key="TOURNAMENT_NEXT_OPPONENT",
                       size=34, bold=True, color=BROWN),
                 node("OpponentFrame", rect((0.5, 1), pos=(0, -FIGURE_TOP - FIGURE_H / 2), size=(FIGURE_W + 20, FIGURE_H + 20)),
                      [image(COVER, corner=22)]),
                 # Switched on by the screen once it has the opponent's figure.
                 node("OpponentPicture", rect((0.5, 1), pos=(0, -FIGURE_TOP - FIGURE_H / 2), size=(FIGURE_W, FIGURE_H)),
                      [dict(image("#FFFFFF"), preserveAspect=True, enabled=False)]),
                 label("OpponentName", rect((0.5, 1), pos=(0, -480), size=(PANEL_W - 40, 64)), raw="", size=44, bold=True),
                 node("Rule", rect((0.5, 1), pos=(0, -522), size=(PANEL_W - 120, 4)), [image(BROWN)]),
                 label("LevelTitle", rect((0.5, 1), pos=(0, -562), size=(PANEL_W - 40, 56)), raw="", size=36, bold=True),
                 label("LevelDescription", rect((0.5, 1), pos=(0, -705), size=(PANEL_W - 60, 210)), raw="", size=28,
                       valign="TOP"),
                 continue_button])


def ladder():
    view = node("View", rect((0, 0), (1, 1), pos=(PANEL_W / 2 + MARGIN / 2, 0),
                             size=(-PANEL_W - 3 * MARGIN, -2 * MARGIN)),
                [image(WOOD_DARK, corner=24, outline=5, raycast=True),
                 {"type": "ScrollRect", "content": ROOT[:-1], "horizontal": True, "vertical": True},
                 {"type": "Mask", "showMaskGraphic": True}],
                [bracket()])
    screen = {"type": "TournamentLadder", "levelTitle": SCENE + "NextRound/LevelTitle",
              "levelDescription": SCENE + "NextRound/LevelDescription", "opponentName": SCENE + "NextRound/OpponentName",
              "opponentProfileImage": SCENE + "NextRound/OpponentPicture",
              "continueText": SCENE + "NextRound/ContinueButton/Label", "scrollRect": SCENE + "View",
              "gameLadderTransform": ROOT[:-1], "boundingBoxOfLadder": ROOT + "Bounds", "crown": ROOT + "Crown"}
    return node("Ladder", stretch(), [screen], [view, panel()])


def card_animator():
    def look(colour, cover, cross, glow, scale=1):
        return [{"property": "colour", "keys": [{"time": 0, "value": colour}]},
                {"property": "scale", "keys": [{"time": 0, "value": scale}]},
                {"target": "Cover", "property": "active", "keys": [{"time": 0, "value": cover}]},
                {"target": "Cross", "property": "active", "keys": [{"time": 0, "value": cross}]},
                {"target": "Glow", "property": "active", "keys": [{"time": 0, "value": glow}]}]

    def without(tracks, *props):
        return [t for t in tracks if (t.get("target", ""), t["property"]) not in props]

    eliminated = without(look(GREYED, False, True, False), ("", "colour"), ("", "scale")) + [
        {"property": "colour", "keys": [{"time": 0, "value": PARCHMENT, "curve": EASE}, {"time": 0.4, "value": GREYED}]},
        {"property": "scale", "keys": [{"time": 0, "value": 1, "curve": EASE}, {"time": 0.15, "value": 0.94, "curve": EASE},
                                       {"time": 0.4, "value": 1}]},
        {"target": "Cross", "property": "scale", "keys": [{"time": 0, "value": 1.8, "curve": EASE},
                                                          {"time": 0.3, "value": 1}]}]
    progress = without(look(PARCHMENT, False, False, True), ("", "scale")) + [
        {"property": "scale", "keys": [{"time": 0, "value": 1, "curve": EASE}, {"time": 0.3, "value": 1.12, "curve": EASE},
                                       {"time": 0.7, "value": 1}]}]
    highlight = without(look(PARCHMENT, False, False, True), ("", "scale")) + [
        {"property": "scale", "keys": [{"time": 0, "value": 1, "curve": EASE}, {"time": 0.6, "value": 1.08, "curve": EASE},
                                       {"time": 1.2, "value": 1}]},
        {"target": "Glow", "property": "alpha", "keys": [{"time": 0, "value": 1, "curve": EASE},
                                                         {"time": 0.6, "value": 0.35, "curve": EASE},
                                                         {"time": 1.2, "value": 1}]}]
    states = [
        {"name": "Idle", "loop": True, "length": 1, "tracks": look(PARCHMENT, False, False, False)},
        {"name": "ToBeRevealed", "loop": True, "length": 1, "tracks": look(PARCHMENT, True, False, False)},
        {"name": "AlreadyEliminated", "loop": True, "length": 1, "tracks": look(GREYED, False, True, False)},
        {"name": "Eliminated", "length": 0.4, "tracks": eliminated},
        {"name": "Eliminated Rest", "loop": True, "length": 1, "tracks": look(GREYED, False, True, False)},
        {"name": "Progress", "length": 0.7, "tracks": progress},
        {"name": "Highlight", "loop": True, "length": 1.2, "tracks": highlight},
    ]
    triggers = ["ToBeRevealed", "AlreadyEliminated", "Eliminated", "Progress", "Highlight"]
    transitions = [{"from": "any", "to": t, "conditions": [{"parameter": t}], "toSelf": True} for t in triggers]
    transitions += [{"from": "Eliminated", "to": "Eliminated Rest", "exitTime": 1},
                    {"from": "Progress", "to": "Idle", "exitTime": 1, "duration": 0.1}]
    return {"parameters": [{"name": t, "type": "trigger"} for t in triggers], "default": "Idle", "states": states,
            "transitions": transitions}


def picture_star():
    pts = star_points(0, 0, 0.46, 0.2)
    return {"shapes": [polygon(pts, GOLD), polyline(pts + [pts[0]], 0.05, BROWN)], "pivot": [0, 0]}


def picture_crown():
    outline = [(-0.5, -0.3), (0.5, -0.3), (0.56, 0.28), (0.26, 0.02), (0, 0.4), (-0.26, 0.02), (-0.56, 0.28)]
    return {"shapes": [polygon(outline, GOLD), polygon([(-0.5, -0.3), (0.5, -0.3), (0.5, -0.16), (-0.5, -0.16)], GOLD_LIGHT),
                       polyline(outline + [outline[0]], 0.05, BROWN), circle((0, 0.44), 0.07, RED),
                       circle((-0.56, 0.32), 0.06, GOLD_LIGHT), circle((0.56, 0.32), 0.06, GOLD_LIGHT)],
            "pivot": [0, 0]}


def picture_cross():
    return {"shapes": [line((-0.38, -0.38), (0.38, 0.38), 0.16, RED), line((-0.38, 0.38), (0.38, -0.38), 0.16, RED)],
            "pivot": [0, 0]}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "content"))
    out = parser.parse_args().out
    write(os.path.join(out, "Tournament", "Ladder.json"), ladder())
    write(os.path.join(out, "Tournament", "Bracket", "Card.json"), card_animator())
    for name, sprite in {"Star": picture_star(), "Crown": picture_crown(), "Cross": picture_cross()}.items():
        write(os.path.join(out, "Tournament", "Bracket", name + ".json"), sprite)


if __name__ == "__main__":
    main()
