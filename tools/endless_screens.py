#!/usr/bin/env python3
"""Writes the endless mode's screens and pictures.

- content/Interface/EndlessDeads/<KIND>_Alert.json and <KIND>_Action.json: the
  dead kinds' alert thumbnails (a dark badge with a red ring) and the new-dead
  panel's larger pictures (the kind at night), vector sprites in sprite units;
  <KIND>_Card.json: the survivors cards' pictures of the user's kinds.
- content/Interface/EndlessDeads/PopIn.json and Intro.json: the panel's pop-in
  (real time, so it plays while the match is stopped) and the intro's clip.
- content/scenes/EndlessDeadsPlay.json, EndOfDeads.json, EndlessDeadsIntro.json:
  the mode's menu, end screen and intro over the night field of the front menus.
- content/scenes/Game.json: the alert strip, the new-dead panel and the survivors
  cards are put into the match display (replaced when already there).

Usage: python3 tools/endless_screens.py [--out CONTENT_DIR]
"""

import argparse
import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from achievement_pictures import DEAD, DEAD_RAGS, GOLD, GOLD_LIGHT, INK, ACCENT, PARCHMENT, RED, STONE  # noqa: E402
from menu_scenes import (BUTTON, NIGHT_HORIZON, NIGHT_TOP, OUTLINE, TEXT, ICON_BACK, ICON_PODIUM, button, camera,  # noqa: E402
                         canvas, field, fill, image, node, popup, rect, text)

HERE = os.path.dirname(os.path.abspath(__file__))
PICTURES = "Interface/EndlessDeads"
EARTH_NIGHT = "#3E4A2E"
HUD = "HudCanvas/Hud"
SURVIVORS = HUD + "/StartOfGameScroll/Survivors"
BLOB = "#6F8F2F"

# --- pictures ---------------------------------------------------------------------


def ln(a, b, w=0.05, color=DEAD):
    return {"kind": "LINE", "points": [list(a), list(b)], "width": w, "color": color}


def circ(c, radius, color, filled=True, w=0.03):
    return {"kind": "CIRCLE", "points": [list(c)], "radius": radius, "color": color, "filled": filled, "width": w}


def poly(points, color, end=None):
    p = {"kind": "POLYGON", "points": [list(q) for q in points], "color": color, "filled": True}
    if end:
        p["gradient"] = True
        p["colorEnd"] = end
    return p


def moved(shapes, scale=1.0, dx=0.0, dy=0.0):
    out = []
    for s in shapes:
        s = dict(s)
        s["points"] = [[round(p[0] * scale + dx, 3), round(p[1] * scale + dy, 3)] for p in s["points"]]
        for k in ("width", "radius"):
            if k in s:
                s[k] = round(s[k] * scale, 3)
        out.append(s)
    return out


def dead(kind):
    """A hunched dead figure, feet at y = -0.4, facing left (toward the user's side)."""
    tank = kind in ("ZOMBIE_TANK", "ZOMBIE_TANK_LEADER")
    w = 0.1 if tank else 0.055
    hip, neck, head = (0.0, -0.06), (-0.08, 0.16), (-0.13, 0.24)
    arm_a, arm_b = (-0.3, 0.12), (-0.28, 0.04)
    legs = [((0.0, -0.06), (-0.08, -0.4)), ((0.0, -0.06), (0.08, -0.4))]
    if kind == "ZOMBIE_RUNNER":
        neck, head = (-0.16, 0.1), (-0.23, 0.16)
        arm_a, arm_b = (0.12, 0.12), (0.14, 0.02)
        legs = [((0.0, -0.06), (-0.22, -0.36)), ((0.0, -0.06), (0.2, -0.4))]
    if kind == "ZOMBIE_RISER":
        arm_a, arm_b = (-0.2, 0.38), (0.04, 0.4)
    if kind == "ZOMBIE_THROWER":
        arm_b = (0.12, 0.32)
    shapes = []
    if kind == "ZOMBIE_RUV":
        shapes.append(ln((0.14, -0.4), (0.14, 0.36), 0.04, STONE))
        shapes.append({"kind": "LINE", "points": [[0.14, 0.36], [-0.1, 0.4]], "width": 0.04, "color": STONE})
        shapes.append(circ((-0.1, 0.4), 0.05, "#8E5BC0"))
    if kind in ("ZOMBIE_LEADER", "ZOMBIE_TANK_LEADER"):
        shapes.append(ln((0.16, -0.4), (0.16, 0.42), 0.035, "#8A6238"))
        shapes.append(poly([(0.16, 0.42), (0.38, 0.36), (0.3, 0.3), (0.38, 0.22), (0.16, 0.2)], RED))
    for a, b in legs:
        shapes.append(ln(a, b, w))
    shapes.append(ln(hip, neck, w * 1.3))
    torso = [(hip[0] - 0.07, hip[1]), (hip[0] + 0.07, hip[1] - 0.03), (neck[0] + 0.07, neck[1]),
             (neck[0] - 0.06, neck[1] + 0.02), (hip[0] - 0.04, hip[1] + 0.08)]
    if tank:
        torso = [(-0.16, -0.1), (0.14, -0.12), (0.1, 0.2), (-0.2, 0.22), (-0.24, 0.05)]
    shapes.append(poly(torso, DEAD_RAGS))
    shapes.append(ln(neck, arm_a, w))
    shapes.append(ln(neck, arm_b, w))
    if kind == "ZOMBIE_THROWER":
        shapes.append(circ(arm_b, 0.06, BLOB))
    shapes.append(circ(head, 0.09 if tank else 0.075, DEAD))
    shapes.append(circ((head[0] - 0.03, head[1] + 0.01), 0.016, RED))
    if kind == "ZOMBIE_RUV":
        shapes.append(poly([(head[0] - 0.11, head[1] - 0.02), (head[0] + 0.02, head[1] + 0.16),
                            (head[0] + 0.11, head[1] - 0.06), (head[0] + 0.02, head[1] + 0.02)], "#2B2118"))
    if kind in ("ZOMBIE_LEADER", "ZOMBIE_TANK_LEADER"):
        y = head[1] + (0.08 if tank else 0.065)
        shapes.append(poly([(head[0] - 0.07, y), (head[0] + 0.07, y), (head[0] + 0.08, y + 0.08),
                            (head[0] + 0.03, y + 0.04), (head[0], y + 0.1), (head[0] - 0.03, y + 0.04),
                            (head[0] - 0.08, y + 0.08)], GOLD))
    if kind == "ZOMBIE_RISER":
        shapes.append(poly([(-0.42, -0.4), (0.42, -0.4), (0.3, -0.08), (0.0, 0.0), (-0.3, -0.1)], EARTH_NIGHT))
    return shapes


KINDS = [("ZOMBIE", "Walker"), ("ZOMBIE_RISER", "Riser"), ("ZOMBIE_THROWER", "Thrower"),
         ("ZOMBIE_RUNNER", "Runner"), ("ZOMBIE_TANK", "Brute"), ("ZOMBIE_RUV", "Reaper"),
         ("ZOMBIE_LEADER", "Warlord"), ("ZOMBIE_TANK_LEADER", "Brute Warlord")]


def alert_picture(kind):
    return [circ((0, 0), 0.48, NIGHT_HORIZON), circ((0, 0), 0.455, RED, False, 0.05)] + moved(dead(kind), 0.95, 0.02,
                                                                                              -0.02)


def action_picture(kind):
    back = [poly([(-0.5, 0.5), (0.5, 0.5), (0.5, -0.5), (-0.5, -0.5)], NIGHT_TOP, NIGHT_HORIZON),
            circ((0.28, 0.3), 0.09, "#E9E3C9"), circ((0.32, 0.33), 0.08, NIGHT_TOP),
            poly([(-0.5, -0.32), (0.5, -0.3), (0.5, -0.5), (-0.5, -0.5)], EARTH_NIGHT)]
    return back + moved(dead(kind), 1.0, 0.0, 0.06)


def user_figure(kind):
    """The user's kinds in ink, each with its tool, for the survivors cards."""
    giant = kind == "GIANT"
    w = 0.1 if giant else 0.055
    s = 1.0
    shapes = [ln((0, -0.06), (-0.08, -0.4), w, INK), ln((0, -0.06), (0.08, -0.4), w, INK),
              ln((0, -0.06), (0, 0.18), w * 1.2, INK), ln((0, 0.14), (0.16, 0.02), w, INK),
              ln((0, 0.14), (-0.14, 0.02), w, INK), circ((0, 0.27), 0.085 if giant else 0.075, INK)]
    tool = {
        "MINER": [ln((0.16, 0.02), (0.16, 0.3), 0.035, "#8A6238"), ln((0.04, 0.3), (0.28, 0.26), 0.04, STONE),
                  circ((-0.18, -0.04), 0.08, "#8A6238")],
        "RIVOREZURA": [ln((0.16, 0.02), (0.3, 0.36), 0.05, STONE), ln((0.1, 0.08), (0.22, 0.02), 0.04, GOLD)],
        "ARCHER": [{"kind": "LINE", "points": [[0.2, 0.34], [0.28, 0.1], [0.2, -0.14]], "width": 0.035,
                    "color": "#8A6238"}, ln((0.2, 0.34), (0.2, -0.14), 0.012, PARCHMENT)],
        "VUVIVAZU": [ln((0.22, -0.2), (0.22, 0.42), 0.035, "#8A6238"), poly([(0.17, 0.42), (0.27, 0.42), (0.22, 0.52)],
                                                                             STONE),
                     poly([(-0.26, 0.14), (-0.06, 0.14), (-0.06, -0.16), (-0.16, -0.24), (-0.26, -0.16)], ACCENT)],
        "VEVERORO": [ln((0.18, -0.4), (0.18, 0.36), 0.035, "#8A6238"), circ((0.18, 0.38), 0.05, "#7FC8F0"),
                     poly([(-0.1, 0.24), (0.1, 0.24), (0, 0.44)], ACCENT)],
        "GIANT": [ln((0.16, 0.02), (0.34, 0.3), 0.1, "#8A6238"), circ((0.34, 0.3), 0.07, "#6B4A2A")],
    }[kind]
    return moved(shapes + tool, s)


CARDS = [("MINER", []), ("RIVOREZURA", ["RIVOREZURA_ENDLESS_DEADS", "RIVOREZURA_GENERAL"]),
         ("ARCHER", ["ARCHER_ELITE"]), ("VUVIVAZU", ["VUVIVAZU_VAROZID", "VUVIVAZU_GOLD", "VUVIVAZU_ELITE"]),
         ("VEVERORO", []), ("GIANT", [])]


def card_picture(kind):
    return [circ((0, 0), 0.48, "#E4D4AE"), circ((0, 0), 0.46, OUTLINE, False, 0.04)] + moved(user_figure(kind), 0.85)


# --- animations -------------------------------------------------------------------

POP_IN = {"default": "PopIn", "states": [{"name": "PopIn", "length": 0.3, "tracks": [
    {"property": "scale", "keys": [{"time": 0, "value": 0}, {"time": 0.2, "value": 1.06, "curve": "ease"},
                                   {"time": 0.3, "value": 1, "curve": "ease"}]}]}]}

INTRO_LENGTH = 9.0


def intro_clip():
    tracks = [{"target": "Moon", "property": "position", "keys": [{"time": 0, "value": [520, -40]},
                                                                  {"time": INTRO_LENGTH, "value": [520, 300],
                                                                   "curve": "ease"}]}]
    for i, start in enumerate((0.4, 3.2, 6.0)):
        tracks.append({"target": f"Lines/Line{i + 1}", "property": "alpha", "keys": [
            {"time": 0, "value": 0}, {"time": start, "value": 0}, {"time": start + 0.8, "value": 1, "curve": "ease"}]})
    return {"default": "Idle", "states": [{"name": "Idle"}, {"name": "Intro", "length": INTRO_LENGTH,
                                                             "tracks": tracks}]}


# --- scenes -----------------------------------------------------------------------


def plain(value, size, bold=True, color=TEXT, align="CENTER"):
    return {"type": "Text", "text": value, "fontSize": size, "bold": bold, "alignment": align,
            "verticalAlignment": "MIDDLE", "color": color, "raycastTarget": False, "wrap": True}


def dim():
    return node("Dim", [fill(), image("#0B163080")])


def heading(key, y=-110, size=88):
    # Clear of the corner buttons (60 to 430 from each edge) at every shape.
    return node("Title", [rect((0.5, 1), (0, y), (1040, 130)), text(key, size, color=PARCHMENT, effect=TEXT)])


def counter(name, x, key, value_name):
    return node(name, [rect((0.5, 0), (x, 50), (440, 130), pivot=(0.5, 0)), image("#E4D4AE", 20, 4)],
                [node("Label", [rect((0.5, 1), (0, -34), (420, 50)), text(key, 30, bold=False)]),
                 node(value_name, [rect((0.5, 0), (0, 46), (420, 64)), plain("0", 52)])])


def endless_menu():
    panel = node("Panel", [rect((0.5, 0.5), (0, -40), (1060, 660)), image(PARCHMENT, 28, 6)], [
        button("Continue", (0.5, 1), (0, -120), (620, 170), "EndlessDeadsMenu.ContinueButton", "ENDLESS_CONTINUE", 64,
               label_pos=(0, 24)),
        button("NewGame", (0.5, 1), (0, -310), (520, 120), "EndlessDeadsMenu.NewGameButton", "ENDLESS_NEW_GAME", 44),
        counter("Killed", -250, "ENDLESS_TOTAL_KILLED", "Value"),
        counter("Best", 250, "ENDLESS_BEST_NIGHTS", "Value")])
    panel["children"][0]["children"].append(
        node("Day", [rect((0.5, 0), (0, 38), (560, 50)), plain("", 34, bold=False)]))
    back = button("MainMenu", (0, 1), (60, -60), (300, 100), "EndlessDeadsMenu.MainMenuButton", "ENDLESS_MAIN_MENU",
                  34, ICON_BACK, pivot=(0, 1))
    board = button("Leaderboard", (1, 1), (-60, -60), (370, 100), "EndlessDeadsMenu.ShowLeaderboard",
                   "MAINMENU_LEADERBOARDS", 32, ICON_PODIUM, pivot=(1, 1))
    sure = popup("AreYouSure", "ENDLESS_SURE_MESSAGE", [
        button("Yes", (0.5, 0), (-200, 90), (340, 110), "EndlessDeadsMenu.StartNewGame", "ENDLESS_SURE_YES", 40),
        button("No", (0.5, 0), (200, 90), (340, 110), "", "ENDLESS_SURE_NO", 40, hide="AreYouSure")])
    menu = node("Menu", [fill()], [heading("ENDLESS_TITLE"), panel, back, board])
    controller = node("EndlessDeadsMenu", [{
        "type": "EndlessDeadsMenu", "continueButton": "Canvas/Menu/Panel/Continue",
        "currentDayText": "Canvas/Menu/Panel/Continue/Day", "totalZombiesKilled": "Canvas/Menu/Panel/Killed/Value",
        "bestDaysSurvived": "Canvas/Menu/Panel/Best/Value", "areYouSure": "Canvas/AreYouSure"}])
    return {"objects": [camera(), controller, canvas([field(night=True), dim(), menu, sure])]}


def end_of_deads():
    panel = node("Panel", [rect((0.5, 0.5), (0, -30), (1200, 520)), image(PARCHMENT, 28, 6)], [
        node("Heading", [rect((0.5, 1), (0, -80), (1100, 90)), text("ENDOFDEADS_HEADING", 50, color=OUTLINE)]),
        node("Nights", [rect((0.5, 0.5), (0, 20), (1100, 150)), plain("", 72)]),
        button("MainMenu", (0.5, 0), (-230, 70), (400, 120), "EndOfDeadsMenu.MainMenuButton", "ENDLESS_MAIN_MENU", 40),
        button("Leaderboard", (0.5, 0), (230, 70), (400, 120), "EndOfDeadsMenu.ShowLeaderboard",
               "MAINMENU_LEADERBOARDS", 36, ICON_PODIUM)])
    audio = node("Audio", [], [
        node("Trumpet", [{"type": "AudioSource", "clip": "Sounds/EndlessTrumpet_1", "mixerGroup": "Music",
                          "priority": 0}]),
        node("Music", [{"type": "AudioSource", "clip": "Music/EndOfDeads", "loop": True, "mixerGroup": "Music",
                        "priority": 0}])])
    controller = node("EndOfDeadsMenu", [{"type": "EndOfDeadsMenu", "endOfDeadText": "Canvas/Menu/Panel/Nights",
                                          "trumpet": "Audio/Trumpet", "music": "Audio/Music"}])
    menu = node("Menu", [fill()], [heading("ENDOFDEADS_TITLE", size=72), panel])
    return {"objects": [camera(), controller, audio, canvas([field(night=True), dim(), menu])]}


def intro():
    moon = node("Moon", [rect((0.5, 0), (520, -40), (10, 10)),
                         image("#FFFFFF", shapes=[{"kind": "CIRCLE", "points": [[0, 0]], "radius": 110,
                                                   "color": "#E9E3C9", "filled": True}])])
    lines = node("Lines", [rect((0.5, 0.5), (0, 120), (1400, 420))], [
        node(f"Line{i + 1}", [rect((0.5, 1), (0, -70 - 130 * i), (1400, 110)),
                              dict(text(f"ENDLESS_INTRO_{i + 1}", 52, color=PARCHMENT, effect=TEXT), color=PARCHMENT + "00")])
        for i in range(3)])
    skip = button("Skip", (1, 0), (-60, 60), (260, 100), "EndlessDeadsIntro.SkipButton", "ENDLESS_SKIP", 38,
                  pivot=(1, 0), hide="IntroAnimation")
    animation = node("IntroAnimation", [fill(), {"type": "ClipAnimation", "controller": PICTURES + "/Intro",
                                                 "clip": "Intro", "playAutomatically": True}], [moon, lines, skip])
    controller = node("EndlessDeadsIntro", [{"type": "EndlessDeadsIntro",
                                             "introAnimation": "Canvas/IntroAnimation",
                                             "skipButton": "Canvas/IntroAnimation/Skip"}])
    return {"objects": [camera(), controller, canvas([field(night=True), dim(), animation])]}


# --- the match display ------------------------------------------------------------

def alert_strip():
    alerts = []
    for i in range(4):
        alerts.append(node(f"Alert{i + 1}", [
            rect((1, 1), (0, -140 * i), (124, 124), pivot=(1, 1)), image("#FFFFFF00", raycast=True),
            {"type": "Button"}, {"type": "EndlessDeadAlert", "image": f"{HUD}/EndlessDeadAlerts/Alert{i + 1}/Picture"}],
            [node("Picture", [fill(), image("#FFFFFF")]),
             node("Mark", [rect((0, 1), (8, -8), (40, 40)), image(GOLD, 20, 3)],
                  [node("Label", [fill(), plain("!", 30, color=TEXT)])])]))
    return node("EndlessDeadAlerts", [rect((1, 1), (-24, -150), (124, 560), pivot=(1, 1)),
                                      {"type": "EndlessDeadAlertManager", "newUnitMenu": f"{HUD}/EndlessDeadsNewUnitMenu"}],
                alerts)


def new_unit_menu():
    units = [{"type": kind, "title": title, "description": f"ENDLESS_DEAD_{kind}_DESCRIPTION",
              "points": f"ENDLESS_DEAD_{kind}_POINTS", "notificationImage": f"{PICTURES}/{kind}_Alert",
              "actionImage": f"{PICTURES}/{kind}_Action"} for kind, title in KINDS]
    panel = node("Panel", [rect((0.5, 0.5), (0, 0), (1400, 720)), image(PARCHMENT, 28, 6)], [
        node("Preview", [rect((0, 0.5), (60, 20), (560, 560), pivot=(0, 0.5)), image("#FFFFFF", 20)]),
        node("Title", [rect((1, 1), (-60, -60), (700, 100), pivot=(1, 1)), plain("", 64, align="LEFT")]),
        node("Description", [rect((1, 1), (-60, -180), (700, 200), pivot=(1, 1)),
                             dict(plain("", 36, bold=False, align="LEFT"), verticalAlignment="TOP")]),
        node("PointsHeading", [rect((1, 1), (-60, -400), (700, 50), pivot=(1, 1)),
                               dict(text("ENDLESS_DEAD_POINTS_HEADING", 34, color=OUTLINE), alignment="LEFT")]),
        node("Points", [rect((1, 1), (-60, -455), (700, 130), pivot=(1, 1)),
                        dict(plain("", 34, bold=False, align="LEFT"), verticalAlignment="TOP")]),
        button("Close", (1, 0), (-60, 50), (340, 110), "EndlessDeadsNewUnitMenu.Hide", "ENDLESS_DEAD_CLOSE", 40,
               pivot=(1, 0))])
    root = f"{HUD}/EndlessDeadsNewUnitMenu/Panel/"
    return node("EndlessDeadsNewUnitMenu", [
        fill(), image("#1E2228A0", raycast=True),
        {"type": "Animator", "controller": PICTURES + "/PopIn", "updateMode": "UNSCALED"},
        {"type": "EndlessDeadsNewUnitMenu", "units": units, "title": root + "Title",
         "description": root + "Description", "points": root + "Points", "preview": root + "Preview"}], [panel])


def survivor_cards():
    cards = []
    for i, (kind, _) in enumerate(CARDS):
        x = (i - (len(CARDS) - 1) / 2) * 165
        cards.append(node(kind, [rect((0.5, 0.5), (x, 40), (155, 90)),
                                 {"type": "EndlessDeadSurvivingUnit", "image": f"{SURVIVORS}/{kind}/Picture",
                                  "text": f"{SURVIVORS}/{kind}/Count"}],
                          [node("Picture", [rect((0, 0.5), (44, 0), (84, 84)), image("#FFFFFF")]),
                           node("Count", [rect((1, 0.5), (-4, 0), (68, 60), pivot=(1, 0.5)),
                                          plain("x0", 34, align="LEFT")])]))
    shows = [{"type": kind, "smuggledInTypes": extra, "sprite": f"{PICTURES}/{kind}_Card"} for kind, extra in CARDS]
    return cards, shows


def find(children, name):
    return next((c for c in children if c["name"] == name), None)


def patch_game(path):
    with open(path, encoding="utf-8") as f:
        scene = json.load(f)
    hud = find(find(scene["objects"], "HudCanvas")["children"], "Hud")
    kids = [c for c in hud["children"] if c["name"] not in ("EndlessDeadAlerts", "EndlessDeadsNewUnitMenu")]
    at = next(i for i, c in enumerate(kids) if c["name"] == "StartOfGameScroll")
    kids.insert(at, alert_strip())
    kids.append(new_unit_menu())
    hud["children"] = kids
    survivors = find(find(kids, "StartOfGameScroll")["children"], "Survivors")
    cards, shows = survivor_cards()
    survivors["children"] = [c for c in survivors.get("children", []) if c["name"] == "Gold"] + cards
    survivors["components"] = [c for c in survivors["components"] if c["type"] != "EndlessDeadSurvivorsDisplay"]
    survivors["components"].append({"type": "EndlessDeadSurvivorsDisplay", "unitsToShow": shows})
    with open(path, "w", encoding="utf-8") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(HERE, "..", "content"))
    args = parser.parse_args()
    out = os.path.normpath(args.out)
    folder = os.path.join(out, PICTURES)
    for kind, _ in KINDS:
        write(os.path.join(folder, kind + "_Alert.json"), {"shapes": alert_picture(kind), "pivot": [0, 0]})
        write(os.path.join(folder, kind + "_Action.json"), {"shapes": action_picture(kind), "pivot": [0, 0]})
    for kind, _ in CARDS:
        write(os.path.join(folder, kind + "_Card.json"), {"shapes": card_picture(kind), "pivot": [0, 0]})
    write(os.path.join(folder, "PopIn.json"), POP_IN)
    write(os.path.join(folder, "Intro.json"), intro_clip())
    for name, scene in (("EndlessDeadsPlay", endless_menu()), ("EndOfDeads", end_of_deads()),
                        ("EndlessDeadsIntro", intro())):
        write(os.path.join(out, "scenes", name + ".json"), scene)
    patch_game(os.path.join(out, "scenes", "Game.json"))
    print("wrote the endless screens under", out)


if __name__ == "__main__":
    main()
