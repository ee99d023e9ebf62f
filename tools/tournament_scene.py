#!/usr/bin/env python3
"""Writes the tournament scene and its pictures.

  content/scenes/Tournament.json          the scene: the start, resume and wait screens on
                                          one board, the bracket's slot, the avatar choice,
                                          the trophy room and the result canvas
  content/Tournament/Profiles/<Avatar>.json
                                          a round portrait per avatar the tournament
                                          template names (the opponents' portraits are not
                                          written here)
  content/Tournament/Crown*.json          the crowns of the three difficulties

The scene keeps the slot TournamentCanvas/TournamentScreen/Ladder with the base
"Tournament/Ladder", which the bracket fills. Layouts are at 1920 x 1080 with the
scaler in EXPAND mode: the board and overlays stay in the middle 1440 x 1080, the
counters and the back button hang on the corners.

Usage: python3 tools/tournament_scene.py [--out CONTENT_DIR]
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from achievement_pictures import ACCENT, BROWN, GOLD, GOLD_LIGHT, INK, PARCHMENT, RED, STONE, STONE_SHADE, WOOD, circle
from campaign_scenes import (BUTTON, GEM, TEXT, button, call, camera, canvas, image, label, line, node, picture,
                             polygon, polyline, rect, stretch, text, write)

AVATARS = ["Miner", "Rivorezura", "Vevozava", "Vuvivazu", "Veveroro", "Giant"]
DIFFICULTIES = [("Normal", "Normal"), ("Hard", "Hard"), ("Insane", "Insane")]
CROWN_COLOURS = {"Normal": (GOLD, GOLD_LIGHT), "Hard": ("#B8C2CC", "#EEF2F5"), "Insane": (RED, "#F08A7E")}
LOCKED_TINT = "#6B686280"
PANEL = "#F2E6C8"
BOARD_W, BOARD_H = 1300, 800
MENU = "TournamentMenu"
AVATAR_MENU = "TournamentCanvas/AvatarSelection"
SCREENS = "TournamentCanvas/Screens/"


# --- pictures ----------------------------------------------------------------------------

def crown(fill, light):
    outline = [(-0.42, -0.22), (-0.46, 0.22), (-0.22, 0.02), (0, 0.34), (0.22, 0.02), (0.46, 0.22), (0.42, -0.22)]
    return {"shapes": [polygon(outline, fill), polygon([(-0.42, -0.22), (0.42, -0.22), (0.4, -0.12), (-0.4, -0.12)], light),
                       polyline(outline + [outline[0]], 0.04, BROWN),
                       circle((-0.46, 0.24), 0.05, light), circle((0, 0.36), 0.05, light), circle((0.46, 0.24), 0.05, light)],
            "pivot": [0, 0]}


def bust(body, accent):
    """Head and shoulders of a stick figure in a round frame, facing right."""
    return [line((0, -0.05), (0, -0.5), 0.1, body),
            line((0, -0.15), (-0.22, -0.42), 0.08, body), line((0, -0.15), (0.24, -0.38), 0.08, body),
            line((-0.1, -0.2), (0.1, -0.3), 0.07, accent),
            circle((0.01, 0.12), 0.17, body)]


def portrait(name):
    sky = {"Giant": "#D9B48A", "Veveroro": "#C9C2E8"}.get(name, "#D6EAF5")
    # The ground is the circle's lower cap, so nothing shows outside the frame.
    cap = [(0.5 * math.cos(a), 0.5 * math.sin(a)) for a in
           [math.pi + math.asin(0.5) + i * (math.pi - 2 * math.asin(0.5)) / 16 for i in range(17)]]
    shapes = [circle((0, 0), 0.5, sky), polygon(cap, "#5E8C3A")]
    if name == "Miner":
        shapes += bust(INK, ACCENT)
        shapes += [polygon([(-0.16, 0.18), (0.18, 0.18), (0.12, 0.3), (-0.1, 0.3)], GOLD),
                   circle((0.17, 0.22), 0.035, GOLD_LIGHT),
                   line((0.24, -0.38), (0.3, 0.05), 0.05, WOOD),
                   polyline([(0.14, 0.02), (0.3, 0.08), (0.42, 0.0)], 0.05, STONE_SHADE),
                   circle((-0.28, -0.36), 0.1, WOOD)]
    elif name == "Rivorezura":
        shapes += bust(INK, ACCENT)
        shapes += [polygon([(0.27, -0.36), (0.33, -0.36), (0.35, 0.28), (0.3, 0.36), (0.25, 0.28)], "#D8DDE2"),
                   line((0.2, -0.36), (0.4, -0.36), 0.05, BROWN)]
    elif name == "Vevozava":
        shapes += bust(INK, ACCENT)
        shapes += [polyline([(0.3, 0.3), (0.4, 0.0), (0.3, -0.3)], 0.04, WOOD), line((0.3, 0.3), (0.3, -0.3), 0.015, PARCHMENT),
                   line((-0.2, -0.1), (-0.3, 0.2), 0.07, WOOD), line((-0.27, 0.2), (-0.33, 0.26), 0.03, RED)]
    elif name == "Vuvivazu":
        shapes += bust(INK, ACCENT)
        shapes += [line((0.32, -0.45), (0.32, 0.38), 0.04, WOOD), polygon([(0.28, 0.36), (0.36, 0.36), (0.32, 0.47)], STONE),
                   polygon([(-0.05, 0.22), (0.08, 0.22), (0.1, 0.28), (-0.07, 0.28)], STONE_SHADE),
                   polyline([(-0.08, 0.3), (0.0, 0.4), (0.12, 0.34)], 0.04, RED),
                   circle((-0.24, -0.34), 0.15, ACCENT), circle((-0.24, -0.34), 0.15, BROWN, filled=False, width=0.03)]
    elif name == "Veveroro":
        shapes += bust(INK, ACCENT)
        shapes += [polygon([(-0.2, 0.1), (0.0, 0.42), (0.2, 0.1)], "#3B2F5C"),
                   line((0.32, -0.45), (0.32, 0.3), 0.04, WOOD), circle((0.32, 0.33), 0.06, "#8FD3FF")]
    elif name == "Giant":
        shapes += [line((0, -0.1), (0, -0.5), 0.22, INK), circle((0.0, 0.1), 0.22, INK),
                   line((-0.08, -0.25), (0.14, -0.34), 0.08, ACCENT),
                   line((0.26, -0.45), (0.36, 0.2), 0.12, WOOD), circle((0.37, 0.22), 0.09, WOOD)]
    shapes.append(circle((0, 0), 0.5, BROWN, filled=False, width=0.04))
    return {"shapes": shapes, "pivot": [0, 0]}


def icon_lock():
    return {"shapes": [polyline([(-0.16, 0.0), (-0.16, 0.2), (0, 0.32), (0.16, 0.2), (0.16, 0.0)], 0.07, STONE_SHADE),
                       polygon([(-0.26, -0.3), (0.26, -0.3), (0.26, 0.04), (-0.26, 0.04)], GOLD),
                       circle((0, -0.1), 0.05, BROWN)], "pivot": [0, 0]}


def icon_hourglass():
    return {"shapes": [polygon([(-0.25, 0.38), (0.25, 0.38), (0.03, 0.0), (0.25, -0.38), (-0.25, -0.38), (-0.03, 0.0)], PARCHMENT),
                       polygon([(-0.12, -0.3), (0.12, -0.3), (0.0, -0.12)], GOLD),
                       polyline([(-0.25, 0.38), (0.25, 0.38), (0.03, 0.0), (0.25, -0.38), (-0.25, -0.38), (-0.03, 0.0),
                                 (-0.25, 0.38)], 0.04, BROWN),
                       line((-0.3, 0.4), (0.3, 0.4), 0.06, WOOD), line((-0.3, -0.4), (0.3, -0.4), 0.06, WOOD)],
            "pivot": [0, 0]}


# --- pieces ----------------------------------------------------------------------------

def panel(name, transform, children, active=True, color=PANEL):
    return node(name, transform, [image(color, corner=36, outline=5, raycast=True)], children, active)


def crown_count(name, difficulty, pos, size=90, font=48):
    return node(name, rect((0.5, 0.5), pos=pos, size=(size * 2.4, size)), [], [
        picture("Crown", "Tournament/Crown" + difficulty, rect((0, 0.5), pos=(size / 2, 0), size=(size, size))),
        label("Count", rect((0, 0), (1, 1), pos=(size / 2 + 10, 0), size=(-size - 20, 0)), raw="0", size=font, bold=True,
              align="LEFT")])


def start_screen():
    difficulties = []
    for i, (name, key) in enumerate(DIFFICULTIES):
        difficulties.append(button(name, rect((0.5, 0.5), pos=(-380 + i * 380, -40), size=(330, 150)),
                                   MENU + ".StartTournament", argument=i, size=44, children=[
                                       picture("Crown", "Tournament/Crown" + name, rect((0, 0.5), pos=(60, 0), size=(80, 80)))],
                                   key=key, label_rect=rect((0, 0), (1, 1), pos=(45, 0), size=(-100, 0))))
    return node("StartScreen", stretch(), [], [
        label("Title", rect((0.5, 1), pos=(0, -90), size=(1100, 100)), key="TOURNAMENT_START_TITLE", size=64, bold=True),
        label("Info", rect((0.5, 1), pos=(0, -190), size=(1100, 80)), key="TOURNAMENT_START_INFO", size=36),
        node("Difficulties", stretch(), [], difficulties),
        avatar_button(rect((0.5, 0), pos=(-220, 120), size=(380, 130)), SCREENS + "StartScreen/"),
        button("TrophyButton", rect((0.5, 0), pos=(220, 120), size=(380, 130)), MENU + ".ShowTrophyRoom",
               key="TOURNAMENT_TROPHIES", size=40, label_rect=rect((0, 0), (1, 1), pos=(45, 0), size=(-100, 0)),
               children=[picture("Crown", "Tournament/CrownNormal", rect((0, 0.5), pos=(62, 0), size=(80, 80)))]),
    ], active=False)


def avatar_button(transform, where):
    """Opens the avatar choice; shows the chosen avatar's small picture."""
    profiles = [{"name": a, "profile": "Tournament/Profiles/" + a} for a in AVATARS]
    face = node("Picture", rect((0, 0.5), pos=(66, 0), size=(96, 96)),
                [image("#FFFFFF", sprite="Tournament/Profiles/Miner"),
                 {"type": "ProfileDisplayPicture", "avatars": profiles, "profile": where + "AvatarButton/Picture"}])
    return button("AvatarButton", transform, MENU + ".ShowAvatarSelection", key="TOURNAMENT_AVATAR", size=40,
                  label_rect=rect((0, 0), (1, 1), pos=(55, 0), size=(-120, 0)), children=[face])


def resume_screen():
    R = SCREENS + "ResumeScreen/"
    return node("ResumeScreen", stretch(), [], [
        label("Title", rect((0.5, 1), pos=(0, -90), size=(1100, 100)), key="TOURNAMENT_RESUME_TITLE", size=64, bold=True),
        node("Record", rect((0.5, 0.5), pos=(0, 60), size=(900, 260)),
             [{"type": "TournamentWinInfo", "difficulty": R + "Record/Difficulty/Value",
               "avatar": R + "Record/Avatar/Value", "crownsTotal": R + "Record/Crowns/Value"}], [
            record_line("Difficulty", "TOURNAMENT_DIFFICULTY", 80),
            record_line("Avatar", "TOURNAMENT_AVATAR", 0),
            record_line("Crowns", "TOURNAMENT_CROWNS_TOTAL", -80)]),
        node("Badge", rect((0.5, 0.5), pos=(380, 140), size=(110, 110)),
             [{"type": "TournamentGemSelector", "normalGem": R + "Badge/Normal", "hardGem": R + "Badge/Hard",
               "insaneGem": R + "Badge/Insane"}],
             [picture(name, "Tournament/Crown" + name, stretch()) for name, _ in DIFFICULTIES]),
        button("ContinueButton", rect((0.5, 0), pos=(0, 130), size=(520, 150)), MENU + ".ShowLadderScreen",
               key="TOURNAMENT_CONTINUE", size=52),
    ], active=False)


def record_line(name, key, y):
    return node(name, rect((0.5, 0.5), pos=(0, y), size=(900, 70)), [], [
        label("Name", rect((0, 0), (0.5, 1)), key=key, size=40, align="RIGHT"),
        label("Value", rect((0.5, 0), (1, 1), pos=(20, 0)), raw="", size=40, bold=True, align="LEFT")])


def timer_screen():
    wait = node("WaitBoard", stretch(), [], [
        picture("Hourglass", "Tournament/Hourglass", rect((0.5, 1), pos=(0, -130), size=(120, 120))),
        label("Title", rect((0.5, 1), pos=(0, -250), size=(1100, 90)), key="TOURNAMENT_WAIT_TITLE", size=56, bold=True),
        node("Clock", rect((0.5, 0.5), pos=(0, 20), size=(700, 110)), [], [
            label("Hours", rect((0, 0.5), pos=(110, 0), size=(200, 110)), raw="0", size=80, bold=True, align="RIGHT"),
            label("HoursUnit", rect((0, 0.5), pos=(260, 0), size=(100, 110)), key="TOURNAMENT_HOURS_SHORT", size=44,
                  align="LEFT"),
            label("Minutes", rect((0, 0.5), pos=(440, 0), size=(200, 110)), raw="0", size=80, bold=True, align="RIGHT"),
            label("MinutesUnit", rect((0, 0.5), pos=(600, 0), size=(100, 110)), key="TOURNAMENT_MINUTES_SHORT",
                  size=44, align="LEFT")]),
        node("BarBack", rect((0.5, 0.5), pos=(0, -90), size=(900, 44)), [image("#C9B48E", corner=22, outline=4)], [
            node("Bar", rect((0, 0.5), pos=(0, 0), size=(900, 44), pivot=(0, 0.5)), [image(GOLD, corner=22)])]),
        button("SkipButton", rect((0.5, 0), pos=(0, 120), size=(560, 150)), MENU + ".SkipTimer", children=[
            label("Label", rect((0, 0), (1, 1), pos=(-60, 0), size=(-160, 0)), key="TOURNAMENT_SKIP", size=48, bold=True),
            picture("Gem", "Interface/Menus/Gem", rect((1, 0.5), pos=(-150, 0), size=(70, 70))),
            label("Cost", rect((1, 0.5), pos=(-60, 0), size=(110, 80)), raw="0", size=48, bold=True, align="LEFT")]),
    ])
    ready = node("ReadyToStartBoard", stretch(), [], [
        label("Title", rect((0.5, 0.5), pos=(0, 100), size=(1100, 100)), key="TOURNAMENT_READY", size=60, bold=True),
        button("StartButton", rect((0.5, 0.5), pos=(0, -110), size=(520, 150)), MENU + ".ShowRelevantScreen",
               key="TOURNAMENT_NEW", size=52)], active=False)
    W = SCREENS + "TimerScreen/"
    timer = {"type": "TournamentWaitTimer", "hoursText": W + "WaitBoard/Clock/Hours",
             "minutesText": W + "WaitBoard/Clock/Minutes", "gemsToSkipText": W + "WaitBoard/SkipButton/Cost",
             "waitBoard": W + "WaitBoard", "readyToStartBoard": W + "ReadyToStartBoard",
             "barTransform": W + "WaitBoard/BarBack/Bar"}
    return node("TimerScreen", stretch(), [timer], [wait, ready], active=False)


def avatar_selection():
    buttons = []
    entries = []
    for i, name in enumerate(AVATARS):
        x, y = -330 + (i % 3) * 170, 150 - (i // 3) * 190
        path = AVATAR_MENU + "/Panel/Avatars/" + name
        buttons.append(node(name, rect((0.5, 0.5), pos=(x, y), size=(150, 150)),
                            [image("#00000000", raycast=True), {"type": "Button"},
                             call("AvatarSelectMenu.SelectAvatar", name)], [
            node("Selected", rect((0.5, 0.5), size=(150, 150)), [image(GOLD, corner=75)]),
            picture("Unlocked", "Tournament/Profiles/" + name, rect((0.5, 0.5), size=(130, 130))),
            picture("Locked", "Tournament/Profiles/" + name, rect((0.5, 0.5), size=(130, 130)), color=LOCKED_TINT),
            picture("Padlock", "Tournament/Padlock", rect((1, 0), pos=(-24, 24), size=(56, 56)))]))
        entries.append({"name": name, "locked": path + "/Locked", "unlocked": path + "/Unlocked",
                        "selected": path + "/Selected", "padlock": path + "/Padlock"})
    large = node("LargeProfiles", rect((0.5, 0.5), pos=(300, 170), size=(280, 280)), [],
                 [picture(name, "Tournament/Profiles/" + name, stretch()) for name in AVATARS])
    profiles = [{"name": a, "profile": "Tournament/Profiles/" + a} for a in AVATARS]
    P = AVATAR_MENU + "/Panel/"
    menu = {"type": "AvatarSelectMenu", "avatars": entries, "requiredCrownsText": P + "Required/Count",
            "profileTitle": P + "Title", "profileDescription": P + "Description",
            "displayPicture": P + "Chosen/Picture", "largeProfiles": P + "LargeProfiles",
            "avatarToSelect": P + "Inspected", "okButton": P + "OkButton"}
    return node("AvatarSelection", stretch(), [image("#1E2228A0", raycast=True), menu], [
        panel("Panel", rect((0.5, 0.5), size=(1320, 860)), [
            label("Heading", rect((0.5, 1), pos=(0, -60), size=(1000, 80)), key="TOURNAMENT_CHOOSE_AVATAR", size=52,
                  bold=True),
            node("Avatars", stretch(), [], buttons),
            large,
            label("Title", rect((0.5, 0.5), pos=(300, -20), size=(560, 70)), raw="", size=48, bold=True),
            label("Description", rect((0.5, 0.5), pos=(320, -120), size=(500, 130)), raw="", size=32),
            # The crown rides on the count, so the whole line hides with it.
            node("Required", rect((0.5, 0.5), pos=(300, -220), size=(300, 70)), [], [
                node("Count", rect((0, 0), (1, 1), pos=(40, 0), size=(-80, 0)), [text(None, "", 44, True)],
                     [picture("Crown", "Tournament/CrownNormal", rect((0, 0.5), pos=(-45, 0), size=(70, 70)))])]),
            label("Inspected", rect((0.5, 0.5), pos=(-160, -260), size=(500, 50)), raw="", size=30, color=BROWN),
            node("Chosen", rect((0, 0), pos=(110, 110), size=(130, 130)), [], [
                node("Picture", stretch(), [image("#FFFFFF", sprite="Tournament/Profiles/Miner"),
                                            {"type": "ProfileDisplayPicture", "avatars": profiles, "profile": P + "Chosen/Picture"}])]),
            button("OkButton", rect((1, 0), pos=(-420, 110), size=(300, 130)), "AvatarSelectMenu.LockInAvatar",
                   key="TOURNAMENT_OK", size=48),
            button("CloseButton", rect((1, 0), pos=(-160, 110), size=(200, 130)), MENU + ".HideOverlays",
                   key="TOURNAMENT_CLOSE", size=40),
        ])], active=False)


def trophy_room():
    counts = [crown_count(name, name, (-380 + i * 380, 20), 150, 72) for i, (name, _) in enumerate(DIFFICULTIES)]
    return node("TrophyRoom", stretch(), [image("#1E2228A0", raycast=True)], [
        panel("Panel", rect((0.5, 0.5), size=(1240, 620)), [
            label("Heading", rect((0.5, 1), pos=(0, -70), size=(1000, 90)), key="TOURNAMENT_TROPHIES", size=56, bold=True),
            node("Crowns", stretch(), [], counts),
            label("Names", rect((0.5, 0.5), pos=(0, -110), size=(1200, 60)), key="TOURNAMENT_TROPHY_INFO", size=32),
            button("CloseButton", rect((0.5, 0), pos=(0, 100), size=(320, 120)), MENU + ".HideOverlays",
                   key="TOURNAMENT_CLOSE", size=44)])], active=False)


def top_right():
    gems = node("Gems", rect((1, 1), pos=(-180, -90), size=(280, 110)),
                [image(PANEL, corner=30, outline=4, raycast=True), {"type": "Button"},
                 call("GemShopButton.GoToGemShop"), {"type": "GemShopButton"}], [
        picture("Icon", "Interface/Menus/Gem", rect((0, 0.5), pos=(60, 0), size=(70, 70))),
        node("Count", rect((0, 0), (1, 1), pos=(45, 0), size=(-120, 0)),
             [{"type": "Text", "text": "0", "fontSize": 48, "bold": True, "color": TEXT, "raycastTarget": False},
              {"type": "GemsDisplay"}])])
    crowns = node("Crowns", rect((1, 1), pos=(-480, -90), size=(280, 110)),
                  [image(PANEL, corner=30, outline=4, raycast=True), {"type": "Button"}, call(MENU + ".ShowTrophyRoom")], [
        picture("Icon", "Tournament/CrownNormal", rect((0, 0.5), pos=(60, 0), size=(80, 80))),
        label("Count", rect((0, 0), (1, 1), pos=(45, 0), size=(-120, 0)), raw="0", size=48, bold=True)])
    return node("TopRightMenu", stretch(), [], [crowns, gems])


def win_loss_canvas():
    win = panel("WinScreen", rect((0.5, 0.5), size=(1200, 760)), [
        picture("Crown", "Tournament/CrownNormal", rect((0.5, 1), pos=(0, -170), size=(220, 220))),
        label("Title", rect((0.5, 1), pos=(0, -330), size=(1000, 100)), key="TOURNAMENT_WON", size=64, bold=True),
        node("Record", rect((0.5, 0.5), pos=(0, -100), size=(900, 240)),
             [{"type": "TournamentWinInfo", "difficulty": "WinLossCanvas/WinScreen/Record/Difficulty/Value",
               "avatar": "WinLossCanvas/WinScreen/Record/Avatar/Value",
               "crownsTotal": "WinLossCanvas/WinScreen/Record/Crowns/Value"}], [
            record_line("Difficulty", "TOURNAMENT_DIFFICULTY", 70),
            record_line("Avatar", "TOURNAMENT_AVATAR", 0),
            record_line("Crowns", "TOURNAMENT_CROWNS_TOTAL", -70)]),
        label("Tap", rect((0.5, 0), pos=(0, 70), size=(1000, 60)), key="TOURNAMENT_TAP", size=36, color=BROWN)],
        active=False)
    loss = panel("LossScreen", rect((0.5, 0.5), size=(1200, 700)), [
        label("Title", rect((0.5, 1), pos=(0, -110), size=(1000, 100)), key="TOURNAMENT_LOST", size=64, bold=True),
        label("Info", rect((0.5, 1), pos=(0, -230), size=(1000, 120)), key="TOURNAMENT_LOST_INFO", size=36),
        button("ContinueButton", rect((0.5, 0), pos=(-250, 150), size=(460, 150)),
               "TournamentWinLossScreen.ContinueAfterLosing", children=[
            label("Label", rect((0, 0), (1, 1), pos=(-60, 0), size=(-160, 0)), key="TOURNAMENT_CONTINUE", size=44, bold=True),
            picture("Gem", "Interface/Menus/Gem", rect((1, 0.5), pos=(-140, 0), size=(64, 64))),
            label("Cost", rect((1, 0.5), pos=(-55, 0), size=(100, 80)), raw="100", size=44, bold=True, align="LEFT")]),
        button("GiveUpButton", rect((0.5, 0), pos=(250, 150), size=(460, 150)), "TournamentWinLossScreen.GiveUp",
               key="TOURNAMENT_GIVE_UP", size=44, color="#C9B48E")], active=False)
    screen = {"type": "TournamentWinLossScreen", "winScreen": "WinLossCanvas/WinScreen",
              "lossScreen": "WinLossCanvas/LossScreen",
              "gemsToContinueText": "WinLossCanvas/LossScreen/ContinueButton/Cost", "gemCostToContinue": 100}
    c = canvas("WinLossCanvas", [node("Shade", stretch(), [image("#1E2228C0", raycast=True)]), win, loss], order=10)
    c["components"].append(screen)
    c["active"] = False
    return c


def tournament_scene():
    board = panel("TournamentBoard", rect((0.5, 0.5), pos=(0, -40), size=(BOARD_W, BOARD_H)), [], active=False)
    back = button("BackButton", rect((0, 1), pivot=(0, 1), pos=(40, -36), size=(260, 110)), MENU + ".Back",
                  children=[picture("Arrow", "Interface/Menus/Back", rect((0, 0.5), pos=(62, 0), size=(70, 70)))],
                  key="TOURNAMENT_BACK", label_rect=rect((0, 0), (1, 1), pos=(50, 0), size=(-116, 0)))
    ui = canvas("TournamentCanvas", [
        node("Backdrop", stretch(), [image("#3A2C1E")], [
            node("Glow", rect((0.5, 0.5), size=(1700, 1100)), [image("#4A3826", corner=550)])]),
        board,
        node("Screens", rect((0.5, 0.5), pos=(0, -40), size=(BOARD_W, BOARD_H)), [],
             [start_screen(), resume_screen(), timer_screen()]),
        node("TournamentScreen", stretch(), [], [{"name": "Ladder", "base": "Tournament/Ladder"}]),
        top_right(), back, avatar_selection(), trophy_room()])
    T = "TournamentCanvas/"
    menu = {"type": "TournamentMenu", "tournamentBoard": T + "TournamentBoard", "tournamentScreen": T + "TournamentScreen",
            "timerScreen": T + "Screens/TimerScreen", "resumeScreen": T + "Screens/ResumeScreen",
            "startScreen": T + "Screens/StartScreen", "mainCanvas": "TournamentCanvas", "winLossCanvas": "WinLossCanvas",
            "avatarSelection": T + "AvatarSelection", "trophyRoom": T + "TrophyRoom", "tournamentMusic": "TournamentMusic",
            "backButton": T + "BackButton", "topRightMenu": T + "TopRightMenu",
            "crownsText": T + "TopRightMenu/Crowns/Count",
            "normalCrowns": T + "TrophyRoom/Panel/Crowns/Normal/Count",
            "hardCrowns": T + "TrophyRoom/Panel/Crowns/Hard/Count",
            "insaneCrowns": T + "TrophyRoom/Panel/Crowns/Insane/Count"}
    music = {"name": "TournamentMusic", "components": [
        {"type": "AudioSource", "clip": "Music/Menu", "loop": True, "playOnAwake": True, "mixerGroup": "Music",
         "volume": 0.8}]}
    return {"objects": [camera(), music, {"name": "TournamentMenu", "components": [menu]}, ui, win_loss_canvas()]}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "content"))
    out = parser.parse_args().out
    for name in AVATARS:
        write(os.path.join(out, "Tournament", "Profiles", name + ".json"), portrait(name))
    for name, (fill, light) in CROWN_COLOURS.items():
        write(os.path.join(out, "Tournament", "Crown" + name + ".json"), crown(fill, light))
    write(os.path.join(out, "Tournament", "Padlock.json"), icon_lock())
    write(os.path.join(out, "Tournament", "Hourglass.json"), icon_hourglass())
    write(os.path.join(out, "scenes", "Tournament.json"), tournament_scene())


if __name__ == "__main__":
    main()
