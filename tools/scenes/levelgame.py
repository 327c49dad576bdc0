#!/usr/bin/env python3
"""Writes the play scene assets/Scenes/LevelGame.json and the game-over panel's
animator assets/Resources/Animators/GameOverPanel.json.

The scene is one file holding the level map, the play screen and the popups
over them; 145 level buttons with their covers, badges and bindings are far
too many to keep by hand, so this script is the source and the JSON is its
output. Change the layout here, run it (python3 tools/scenes/levelgame.py) and
commit both. `--check` writes nothing and exits 1 when a committed file is not
what the script would write (a test runs it), printing the difference.

Canvases, drawn bottom to top: Overlay (the colour themes over the world),
Canvas1 (the play screen and the game-over panel), Canvas2 (the level map),
Popups (the help and completion panels). The UI is laid out for the
720 x 1280 reference resolution; positions are in its units, y up.

The components decide on start what shows: LevelManager hides Canvas1 and
the help panel, UIManager hides the game-over panel and its sub-panels, the
level map opens the reached levels and the scroller hides the other pages.
Those are active in the data, so the file shows every part of the scene;
only what the components show rather than hide (the completion panel, key
badges, avatars, the sound-off button) starts inactive.
"""

import argparse
import difflib
import json
import os
import sys

import characters
import account
import sharing
import ads  # after characters: its constants need this module whole

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCENE_FILE = os.path.join("assets", "Scenes", "LevelGame.json")
PANEL_ANIMATOR = "GameOverPanel"
PANEL_ANIMATOR_FILE = os.path.join("assets", "Resources", "Animators", PANEL_ANIMATOR + ".json")

LEVEL_COUNT = 145
LEVELS_PER_PAGE = 12
PAGE_COUNT = 12
PAGE_WIDTH = 720  # the scroll view spans the canvas width; one page each

# ---- palette ----------------------------------------------------------------

SKY = "#6EC6E6"
ORANGE = "#FF7A45"
BLUE_TEXT = "#1A8CD8"
GREY_TEXT = "#8A7A9A"
INK = "#3D4C5C"
WHITE = "#FFFFFF"
DIM = "#0B1B2B73"  # about 45 % dark over the game
DIM_POPUP = "#0B1B2B99"  # popups stop the game: darker
NUMBER = "#C77A1E"  # level numbers on the cream tiles
LOCK_COVER = "#B4C4DC"  # cool grey over the cream tile

# Round buttons are the grey ButtonRound tinted to these.
GREEN_BUTTON = "#4CD07A"
PINK_BUTTON = "#FF5FA2"
YELLOW_BUTTON = "#FFD36B"
BLUE_BUTTON = "#4FB3FF"
ORANGE_BUTTON = "#FF9F43"
VIOLET_BUTTON = "#9B6BFF"
TEAL_BUTTON = "#34C6B4"
RED_BUTTON = "#FF6B6B"

# ---- anchors (x, y fractions of the parent) ----------------------------------

CENTER = (0.5, 0.5)
TOP = (0.5, 1)
BOTTOM = (0.5, 0)
LEFT = (0, 0.5)
RIGHT = (1, 0.5)
TOP_LEFT = (0, 1)
TOP_RIGHT = (1, 1)
BOTTOM_LEFT = (0, 0)
BOTTOM_RIGHT = (1, 0)


# ---- scene building blocks ---------------------------------------------------

def whole(x):
    """Halves of even margins are written as the whole numbers they are."""
    return int(x) if float(x).is_integer() else x


def rect(anchor=CENTER, pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    """A rectangle pinned at `anchor`; `pos` places its pivot (the anchor by
    default, so a corner-pinned element grows inwards)."""
    return {
        "type": "RectTransform",
        "anchorMin": list(anchor),
        "anchorMax": list(anchor_max or anchor),
        "pivot": list(pivot or anchor),
        "anchoredPosition": list(pos),
        "sizeDelta": list(size),
    }


def centered(pos=(0, 0), size=(100, 100)):
    return rect(CENTER, pos, size)


def fill(left=0, bottom=0, right=0, top=0):
    """Stretches over the parent, less the given margins."""
    return {
        "type": "RectTransform",
        "anchorMin": [0, 0],
        "anchorMax": [1, 1],
        "pivot": [0.5, 0.5],
        "anchoredPosition": [whole((left - right) / 2), whole((bottom - top) / 2)],
        "sizeDelta": [-(left + right), -(bottom + top)],
    }


def band(anchor_y, pos_y, height, inset=0, pivot_y=None):
    """Spans the parent's width (less `inset` each side) at one height."""
    pivot = (0.5, anchor_y if pivot_y is None else pivot_y)
    return rect((0, anchor_y), (0, pos_y), (-2 * inset, height), pivot, anchor_max=(1, anchor_y))


def image(sprite, color=None, raycast=True):
    comp = {"type": "Image", "sprite": sprite}
    if color is not None:
        comp["color"] = color
    if not raycast:
        comp["raycastTarget"] = False
    return comp


def text(value, size, color, align="MiddleCenter"):
    # Labels never take the pointer: presses go to the button they sit on.
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
            "raycastTarget": False}


def call(target, component, method, arg=None):
    binding = {"target": target, "component": component, "method": method}
    if arg is not None:
        binding["arg"] = arg
    return binding


def button(*calls, interactable=True):
    comp = {"type": "Button"}
    if not interactable:
        comp["interactable"] = False
    if calls:
        comp["onClick"] = list(calls)
    return comp


def canvas(order):
    return {"type": "Canvas", "referenceResolution": [720, 1280], "sortingOrder": order}


def obj(name, *components, children=(), active=True):
    entry = {"name": name}
    if not active:
        entry["active"] = False
    if components:
        entry["components"] = list(components)
    if children:
        entry["children"] = list(children)
    return entry


def label(name, value, size, color, place=None, align="MiddleCenter"):
    return obj(name, place or fill(), text(value, size, color, align))


def picture(name, sprite, place, color=None, active=True):
    return obj(name, place, image(sprite, color, raycast=False), active=active)


def round_button(name, place, tint, icon, *calls, interactable=True, active=True, icon_size=0.56, size=None):
    """A ButtonRound tinted `tint` with a white glyph. The glyph sits a little
    high, on the face of the button above its shadow. `size` is needed when
    the button fills its parent rather than having a size of its own."""
    size = size or place["sizeDelta"][0]
    glyph = round(size * icon_size)
    return obj(name, place, image("ButtonRound", tint), button(*calls, interactable=interactable),
               children=[picture("Icon", icon, centered((0, round(size * 0.03)), (glyph, glyph)))],
               active=active)


def panel(name, place, title, *children, active=True):
    """A white rounded panel with its title along the top."""
    return obj(name, place, image("Panel"),
               children=[label("Title", title, 52, ORANGE, band(1, -22, 84, pivot_y=1)), *children],
               active=active)


def dim(color=DIM):
    # Takes the presses too: nothing under an open panel can be pressed.
    return obj("Dim", fill(), image("White", color))


def counter(name, place, value, icon_sprite="Diamond", backing_alpha=0.85):
    """A small white pill with an icon on the left and a number."""
    return obj(name, place, image("Panel", [1, 1, 1, backing_alpha]), children=[
        picture("Icon", icon_sprite, rect(LEFT, (8, 2), (52, 52))),
        obj("Count", fill(left=65, right=5), text(value, 34, BLUE_TEXT)),
    ])


# ---- the world camera and today's managers -------------------------------------

def decoration(index, x, y, rotation, scale):
    return {
        "name": "Deco%d" % index,
        "position": [x, y, 10],
        "rotation": rotation,
        "scale": [scale, scale],
        "components": [
            {"type": "SpriteRenderer", "sprite": "Deco1", "color": [1, 1, 1, 0.6], "sortingOrder": -10},
        ],
    }


THEME_TINTS = ["#7ED9A420", "#FFB87020", "#F4896B20", "#F5A3C720", "#AE97F020",
               "#8CCFF220", "#5E9BEA20", "#6EC6E620", "#B5D97E20", "#6EC6E620"]


def main_camera():
    decorations = [
        decoration(0, -1.7, 3.2, 15, 0.9),
        decoration(1, 1.8, 2.4, -10, 0.6),
        decoration(2, -2.0, -0.4, 30, 0.5),
        decoration(3, 1.9, -1.2, 5, 1.0),
        decoration(4, -1.3, -3.3, -20, 0.7),
        decoration(5, 1.4, -3.6, 40, 0.45),
        decoration(6, 0.3, 3.9, 0, 0.4),
        decoration(7, -2.2, 1.5, 60, 0.35),
    ]
    return {
        "name": "Main Camera",
        "tag": "MainCamera",
        "position": [0, 0, -10],
        "components": [
            {"type": "Camera", "orthographicSize": 4.2, "backgroundColor": SKY},
            {"type": "AudioListener"},
            {"type": "Animator", "controller": "MainCamera"},
            # Smoothing 14 is what a green gate sets from level 23 on and keeps,
            # so a level looks the same played fresh or after those gates. It
            # trails the character by 0.29 x its speed; the offset pulls the
            # view 3.6 x 0.5 units up the track against that.
            {"type": "FollowCamera", "offset": [0, 0.5, 0], "smoothing": 14},
            {"type": "RotationCamera", "mainCamera": "Main Camera", "_animCam": "Main Camera"},
            {
                "type": "ChangeColorCamera",
                "panelColorOver": "Overlay/ColorOver",
                "Zoom2": 3.8,
                "scaleObj": "MapMarkers/StartPin",
                "scaleSnail": "MapMarkers/SnailPin",
                "color": THEME_TINTS,
                "daGiac": ["Deco%d" % i for i in range(7)],
                "BG": ["Overlay/BG", "Overlay/BGSnail"],
            },
        ],
        "children": decorations,
    }


def overlay():
    return obj("Overlay", canvas(0), children=[
        obj("BG", fill(), image("FrameSky", raycast=False)),
        obj("BGSnail", fill(), image("FrameSnail", raycast=False), active=False),
        obj("ColorOver", fill(), image("White", SKY + "20", raycast=False)),
    ])


def sound_manager():
    return obj("SoundManager", {"type": "AudioSource", "volume": 1}, {
        "type": "SoundManager",
        "_audioSource": "SoundManager",
        "touchClick": "Click",
        "jumpBirdRed1": "Bird1",
        "jumpBirdRed2": "Bird2",
        "jumpBirdRed3": "Bird3",
        "_diamonSound": "Diamond",
        "_buttonClick": "Pop",
        "_birdRedDead": "Dead",
        "GameOverShowClip": "GameOver",
        "_levelUp": "LevelUp",
        "_zoomMAp": "Whoosh",
        "helpDialog": "Chime",
        "Snail": ["Snail0", "Snail1", "Snail2", "Snail3", "SnailGot"],
        "soundOff": SOUND + "/SoundOff",
        "soundOn": SOUND + "/SoundOn",
    })


def map_markers():
    # The start of the whole track as the map zoom shows it: ChangeColorCamera
    # (scaleObj, scaleSnail) scales these and shows them only while a map zoom
    # is on, so during play none stands beside level 1's start.
    def pin(name, x, sprite):
        return {"name": name, "position": [x, -0.9], "scale": [0.5, 0.5],
                "components": [{"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": 4}]}
    return obj("MapMarkers", children=[pin("StartPin", -0.9, "MapPin"), pin("SnailPin", 0.9, "SnailIcon")])


# ---- Canvas1: the play screen and the game-over panel ---------------------------

GAME_OVER = "Canvas1/GameOver"
BUTTONS = GAME_OVER + "/Window/Buttons"
SOUND = BUTTONS + "/Sound"
STATES = GAME_OVER + "/States"
# UIManager shows and hides these as one list; the order is what it indexes.
GAME_OVER_BUTTONS = ["Restart", "Characters", "Snail", "Share", "Rate", "Sound", "Account", "Map"]
GAME_OVER_STATES = ["Characters", "SnailOffer", "SnailEarned"]


def to_ui(method):
    return call("UIManager", "UIManager", method)


def to_levels(method, arg=None):
    return call("LevelManager", "LevelManager", method, arg)


def game_over_buttons():
    to_sound = call("SoundManager", "SoundManager", "OnOfFBX")
    # The window: Restart in the middle, the character and snail choices at
    # its sides, the small extras in a row below. Map sits in the bottom-left
    # corner, opposite the zoom button: it stays while the snail offer covers
    # the window.
    row_y = -178
    small = (100, 100)
    return obj("Buttons", fill(), children=[
        round_button("Restart", centered((0, 40), (220, 220)), GREEN_BUTTON, "IconRetry",
                     to_ui("PlayerAgain"), icon_size=0.6),
        round_button("Characters", centered((-205, 40), (132, 132)), PINK_BUTTON, "IconCharacters",
                     to_ui("SelectCharacter"), icon_size=0.66),
        round_button("Snail", centered((205, 40), (132, 132)), YELLOW_BUTTON, "SnailIcon",
                     to_ui("GetSnail"), icon_size=0.7),
        sharing.share_button(centered((-65, row_y), small)),
        sharing.rate_button(centered((65, row_y), small)),
        obj("Sound", centered((-195, row_y), small), children=[
            round_button("SoundOff", fill(), TEAL_BUTTON, "IconSound", to_sound, size=small[0]),
            round_button("SoundOn", fill(), TEAL_BUTTON, "IconSoundOff", to_sound, active=False, size=small[0]),
        ]),
        account.open_button(centered((195, row_y), small)),
        round_button("Map", rect(BOTTOM_LEFT, (100, 110), (120, 120), pivot=CENTER), ORANGE_BUTTON, "IconHome",
                     to_levels("LoadMapLevel")),
    ])


def game_over_panel():
    import snail  # imports this module's helpers back, so only once this module is whole
    ribbon_text = fill()
    # The ribbon's face is its upper middle; the tails hang below it.
    ribbon_text.update({"anchorMin": [0.14, 0.3], "anchorMax": [0.86, 0.86]})
    return obj("GameOver", fill(), {"type": "Animator", "controller": PANEL_ANIMATOR}, children=[
        dim(),
        obj("Caption", centered((0, 300), (560, 140)), image("Ribbon", raycast=False), children=[
            obj("Label", ribbon_text, text("Game over", 50, WHITE)),
        ]),
        obj("Window", fill(), children=[
            obj("Panel", centered((0, -45), (620, 470)), image("Panel")),
            game_over_buttons(),
        ]),
        obj("ZoomMap", rect(BOTTOM_RIGHT, (-100, 110), (120, 120), pivot=CENTER), children=[
            round_button("Zoom", fill(), BLUE_BUTTON, "IconZoom", to_ui("ZoomMapGameOver"), icon_size=0.62, size=120),
        ]),
        obj("States", fill(), children=[
            panel("Characters", centered((0, -30), (640, 860)), "Characters",
                  *characters.choice()),
            snail.snail_offer(),
            snail.snail_earned(),
        ]),
    ])


def canvas1():
    back_to_map = round_button("BackToMap", rect(TOP_LEFT, (24, -112), (88, 88)), ORANGE_BUTTON, "IconHome",
                               to_levels("LoadMapLevel"))
    return obj("Canvas1", canvas(1), children=[
        back_to_map,
        # Before the counters, so the score stays bright over the panel's dim.
        game_over_panel(),
        obj("Top", rect(TOP, (0, -20), (240, 124)), image("Panel", [1, 1, 1, 0.9]), children=[
            obj("Score", band(1, -8, 72), text("0", 60, ORANGE)),
            obj("Level", band(0, 10, 36), text("1/250", 28, GREY_TEXT)),
        ]),
        counter("Diamonds", rect(TOP_LEFT, (18, -28), (170, 64)), "0/0"),
        counter("Total", rect(TOP_RIGHT, (-18, -28), (170, 64)), "0"),
    ])


# ---- Canvas2: the level map ---------------------------------------------------

SCROLL = "Canvas2/Scroll"
CONTENT = SCROLL + "/Content"
SCROLL_TOP, SCROLL_BOTTOM = 160, 230  # margins of the scroll view: header above, play button below
TILE = 170
PAGE_COLUMNS = (-220, 0, 220)
# The rows leave room above the first one for the avatar, which the scroll
# view would clip.
PAGE_ROWS = (300, 86, -128, -342)
# The last page holds the 13 levels from 133 on: five tighter rows of smaller
# tiles, the final level alone in the middle of the last one.
LAST_PAGE_TILE = 140
LAST_PAGE_ROWS = (326, 152, -22, -196, -370)


def page_of(level):
    return min((level - 1) // LEVELS_PER_PAGE, PAGE_COUNT - 1)


def page_path(index):
    return "%s/Page%d" % (CONTENT, index)


def level_path(level):
    return "%s/Level%d" % (page_path(page_of(level)), level)


def level_slots(page):
    """Tile centre and size of each level on a page, in level order."""
    first = page * LEVELS_PER_PAGE + 1
    last = LEVEL_COUNT if page == PAGE_COUNT - 1 else first + LEVELS_PER_PAGE - 1
    rows = PAGE_ROWS if page < PAGE_COUNT - 1 else LAST_PAGE_ROWS
    tile = TILE if page < PAGE_COUNT - 1 else LAST_PAGE_TILE
    for offset, level in enumerate(range(first, last + 1)):
        row, column = divmod(offset, len(PAGE_COLUMNS))
        alone = offset == LEVELS_PER_PAGE  # the 13th of the last page
        yield level, (0 if alone else PAGE_COLUMNS[column], rows[row]), tile


def level_button(level, pos, tile):
    badge = round(tile * 0.38)
    face = round(tile * 0.5)
    lock = round(tile * 0.5)
    return obj("Level%d" % level, centered(pos, (tile, tile)), image("LevelButton"),
               button(to_levels("Selectlevel", level)), children=[
        obj("ButtonLevel", fill(), text(str(level), round(tile * 0.36), NUMBER), children=[
            picture("Key", "KeyBadge", rect(TOP_RIGHT, (-badge // 4, -badge // 4), (badge, badge), pivot=CENTER),
                    active=False),
        ]),
        # The player's face sitting on the highest level reached.
        picture("Avata", "Face0", rect(TOP, (0, round(tile * 0.06)), (face, face), pivot=CENTER), active=False),
        # Over a locked level: a disabled button takes the press, so the level
        # under it cannot be started. A disabled button is drawn at half
        # strength, so the opaque tile on it is what hides the number.
        obj("KeyLevel", fill(), image("LevelButton", LOCK_COVER), button(interactable=False), children=[
            picture("Tile", "LevelButton", fill(), LOCK_COVER),
            picture("Lock", "Lock", centered((0, round(tile * 0.03)), (lock, lock))),
        ]),
    ])


def level_pages():
    # The scroller lays the pages out again on start; these are the same
    # places, so the map looks right before that too (page 0 in view).
    total = PAGE_COUNT * PAGE_WIDTH
    pages = []
    for index in range(PAGE_COUNT):
        x = index * PAGE_WIDTH - total // 2 + PAGE_WIDTH // 2
        buttons = [level_button(level, pos, tile) for level, pos, tile in level_slots(index)]
        pages.append(obj("Page%d" % index, rect(BOTTOM, (x, 0), (PAGE_WIDTH, 0), pivot=CENTER, anchor_max=TOP),
                         children=buttons))
    content = rect(BOTTOM, (total // 2 - PAGE_WIDTH // 2, 0), (total, 0), pivot=CENTER, anchor_max=TOP)
    return obj("Content", content, children=pages)


def canvas2():
    header_count = obj("Diamonds", rect(RIGHT, (-14, 0), (190, 84)), image("Panel", "#EAF6FD"), children=[
        picture("Icon", "Diamond", rect(LEFT, (10, 2), (60, 60))),
        obj("Count", fill(left=64), text("0", 40, BLUE_TEXT)),
    ])
    scroll = obj(
        "Scroll", fill(top=SCROLL_TOP, bottom=SCROLL_BOTTOM),
        # Transparent, but it catches the drags between the buttons.
        image("White", "#FFFFFF00"),
        {"type": "ScrollRect", "content": CONTENT, "horizontal": True, "vertical": False, "inertia": False},
        {"type": "ScrollSnapRect", "prevButton": "Canvas2/Prev", "nextButton": "Canvas2/Next",
         "page": [page_path(i) for i in range(PAGE_COUNT)]},
        children=[level_pages()])
    play_label = fill(bottom=6)
    return obj("Canvas2", canvas(2), children=[
        obj("Background", fill(), image("White", SKY, raycast=False), children=[
            obj("Clouds", fill(), image("FrameSky", raycast=False)),
        ]),
        obj("Header", band(1, -20, 120, inset=20), image("Panel", [1, 1, 1, 0.92]), children=[
            label("Title", "Levels", 60, ORANGE, centered((0, 4), (320, 100))),
            header_count,
        ]),
        # Shown when the newest level is finished; the finish shows and hides it.
        picture("Cup", "Cup", rect(TOP_LEFT, (40, -30), (100, 100)), active=False),
        scroll,
        obj("Prev", rect(BOTTOM, (-272, 115), (112, 112), pivot=CENTER), image("ArrowPrev"), button()),
        obj("Next", rect(BOTTOM, (272, 115), (112, 112), pivot=CENTER), image("ArrowNext"), button()),
        obj("Play", rect(BOTTOM, (0, 115), (384, 96), pivot=CENTER), image("ButtonWide"),
            button(to_levels("SelectlevelMax")), children=[
            obj("Label", play_label, text("Play level: 1", 40, WHITE)),
        ]),
    ])


# ---- Popups: help and completion ----------------------------------------------

def help_row(name, y, sprite, words):
    return obj(name, band(1, y, 210, inset=34, pivot_y=1), children=[
        picture("Picture", sprite, rect(LEFT, (0, 0), (210, 210))),
        obj("Label", fill(left=236), text(words, 36, INK, "MiddleLeft")),
    ])


def popups():
    help_panel = obj("HelpPanel", fill(), children=[
        dim(DIM_POPUP),
        # The rows stay above the panel's grey foot.
        panel("Panel", centered((0, 0), (620, 740)), "How to play",
              help_row("Turn", -116, "HelpTurn", "Tap when you reach an arrow to turn"),
              help_row("Jump", -350, "HelpJump", "Tap on a jump tile to jump over the gap"),
              round_button("Close", rect(TOP_RIGHT, (-22, -22), (96, 96), pivot=CENTER), RED_BUTTON, "IconClose",
                           to_levels("DeactiveHelpPanel"))),
    ])
    level_complete = obj("LevelComplete", fill(), children=[
        dim(DIM_POPUP),
        obj("Panel", centered((0, 0), (600, 720)), image("Panel"), children=[
            picture("Stars", "Stars", rect(TOP, (0, -36), (360, 180))),
            picture("Cup", "Cup", rect(TOP, (0, -226), (170, 170))),
            label("Message", "You finished every level!", 44, ORANGE, band(1, -410, 110, inset=40, pivot_y=1)),
            round_button("Map", rect(BOTTOM, (0, 40), (124, 124), pivot=(0.5, 0)), ORANGE_BUTTON, "IconHome",
                         to_levels("LevelCompelte")),
        ]),
    ], active=False)
    # The unlock announcement draws over the account popup: a first login announces a character.
    return obj("Popups", canvas(3), children=[help_panel, level_complete, *account.popups(), *characters.popups(),
                                               *ads.popups()])


# ---- the scene ------------------------------------------------------------------

def scene():
    import snail
    return {
        "version": 1,
        "name": "LevelGame",
        "objects": [
            main_camera(),
            obj("LevelManager", {
                "type": "LevelManager",
                "HelpPanel": "Popups/HelpPanel",
                # No level chosen yet: the loader places nothing until the map starts one.
                "_levelIndex": 0,
                "Level": [level_path(n) for n in range(1, LEVEL_COUNT + 1)],
                "Canvas1": "Canvas1",
                "Canvas2": "Canvas2",
                "cupGot": "Canvas2/Cup",
                "diamondText": "Canvas2/Header/Diamonds/Count",
                "LevelComplete": "Popups/LevelComplete",
            }, {"type": "FullScreen"}),
            obj("LevelLoader", {"type": "LevelLoader"}),
            overlay(),
            canvas1(),
            canvas2(),
            popups(),
            sound_manager(),
            obj("ScoreManager", {
                "type": "ScoreManager",
                "_scoreText": "Canvas1/Top/Score",
                "diamondText": "Canvas1/Diamonds/Count",
                "totalDiamondText": "Canvas1/Total/Count",
            }),
            obj("GameManager", {"type": "GameManager", "xDead": "Prefabs/DeadMark",
                                "playerSpawn": "Prefabs/Character/0"}),
            obj("UIManager", {
                "type": "UIManager",
                # The closing animation takes 0.3 s; the panel is hidden just after it.
                "timerDeactiveGameOver": 0.35,
                "GameOverShownPanel": GAME_OVER,
                "playerSpwan": "Prefabs/Character/0",
                "levelText": "Canvas1/Top/Level",
                "resetBt": BUTTONS + "/Restart",
                "ZoomBT": GAME_OVER + "/ZoomMap/Zoom",
                "ScoreIMAGE": "Canvas1/Top",
                "zoomMap": GAME_OVER + "/ZoomMap",
                "buttonArray": [BUTTONS + "/" + name for name in GAME_OVER_BUTTONS],
                "GameOverText": GAME_OVER + "/Caption/Label",
                "stateGameOVer": [STATES + "/" + name for name in GAME_OVER_STATES],
                "FlagDead": "Prefabs/FlagDead",
            }),
            obj("CharacterManager", {"type": "AudioSource", "volume": 1},
                {"type": "CharacterManager", "_audioSource": "CharacterManager", **characters.manager_fields()}),
            map_markers(),
            ads.demo(),
            snail.shop(),
            obj("MenuScripts", {"type": "MenuScripts", "levelTextToPlay": "Canvas2/Play/Label"}),
            *sharing.objects(),
        ],
    }


# ---- the game-over panel's animator ------------------------------------------------
#
# UI colours cannot be keyed (colour curves drive sprite renderers), so the
# panel moves by scale, about each element's centre, and by active flags.
# Curve paths are below Canvas1/GameOver. Every property any state touches is
# keyed by the opening state: the panel is hidden and shown again at each
# death, its animator starts over in that state, and whatever it did not key
# would keep the pose the last state left.

WINDOW, BACKING, CAPTION, DIM_PATH, ZOOM = "Window", "Window/Panel", "Caption", "Dim", "ZoomMap"
CHARACTERS, SNAIL_OFFER, SNAIL_EARNED = ("States/" + name for name in GAME_OVER_STATES)


def scale(path, *keys):
    return {"path": path, "property": "scale",
            "keys": [{"time": t, "value": [s, s]} for t, s in keys]}


def shown(path, *keys):
    return {"path": path, "property": "active", "keys": [{"time": t, "value": v} for t, v in keys]}


def pop_in(path, start):
    """Grows from nothing with a small overshoot, beginning at `start`."""
    return scale(path, (0, 0), (start, 0), (start + 0.2, 1.06), (start + 0.3, 1))


def shrink(path, end, start=0):
    return scale(path, (0, 1), (start, 1), (end, 0)) if start else scale(path, (0, 1), (end, 0))


def state(name, length, *curves):
    return {"name": name, "clip": {"length": length, "curves": list(curves)}}


def transition(source, target, *conditions, duration=0):
    entry = {"from": source, "to": target,
             "conditions": [{"param": p, "mode": m} if m else {"param": p} for p, m in conditions]}
    if duration:
        entry["duration"] = duration
    return entry


def panel_animator():
    hidden_states = [scale(CHARACTERS, (0, 0)), scale(SNAIL_OFFER, (0, 0)), scale(SNAIL_EARNED, (0, 0))]
    states = [
        state("Open", 0.5,
              shown(DIM_PATH, (0, True)),
              scale(WINDOW, (0, 0.5), (0.18, 1.06), (0.28, 0.98), (0.36, 1)),
              scale(BACKING, (0, 1)),
              pop_in(CAPTION, 0.1),
              pop_in(ZOOM, 0.2),
              *hidden_states),
        # Within UIManager.timerDeactiveGameOver, which hides the panel after it.
        state("Close", 0.3,
              scale(WINDOW, (0, 1), (0.08, 1.06), (0.26, 0)),
              shrink(CAPTION, 0.2),
              shrink(ZOOM, 0.2),
              shown(DIM_PATH, (0, True), (0.26, False))),
        # The whole map is in view: only the zoom button stays.
        state("ZoomOut", 0.3,
              shrink(WINDOW, 0.22),
              shrink(CAPTION, 0.18),
              scale(ZOOM, (0, 1), (0.08, 0.9), (0.2, 1)),
              shown(DIM_PATH, (0, True), (0.2, False))),
        state("Character", 0.45,
              shrink(WINDOW, 0.2),
              shrink(CAPTION, 0.15),
              pop_in(CHARACTERS, 0.15)),
        # The Map button stays in its corner over the offer (UIManager keeps it shown).
        state("Snail", 0.45,
              scale(WINDOW, (0, 1)),
              shrink(BACKING, 0.2),
              shrink(CAPTION, 0.15),
              pop_in(SNAIL_OFFER, 0.15)),
        # Entered with a crossfade, so what the previous state showed shrinks away.
        state("SnailEarned", 0.45,
              scale(WINDOW, (0, 1)),
              scale(BACKING, (0, 0)),
              scale(CAPTION, (0, 0)),
              scale(SNAIL_OFFER, (0, 0)),
              pop_in(SNAIL_EARNED, 0.1)),
    ]
    transitions = [
        transition("Any", "Close", ("GameOver", None)),
        transition("Open", "ZoomOut", ("ZoomMapBool", "if")),
        transition("ZoomOut", "Open", ("ZoomMapBool", "ifNot"), duration=0.12),
        transition("Open", "Character", ("Character", "if")),
        transition("Character", "Open", ("Character", "ifNot"), duration=0.25),
        transition("Any", "SnailEarned", ("SnailEarned", "if"), duration=0.2),
        transition("SnailEarned", "Open", ("SnailEarned", "ifNot"), ("Snail", "ifNot"), duration=0.25),
        transition("SnailEarned", "Snail", ("SnailEarned", "ifNot"), ("Snail", "if"), duration=0.2),
        transition("Open", "Snail", ("Snail", "if")),
        transition("Snail", "Open", ("Snail", "ifNot"), duration=0.25),
    ]
    parameters = [{"name": "GameOver", "type": "trigger"}]
    # SetSnail is set once a rewarded snail has been granted and never cleared;
    # the return from the earned panel follows SnailEarned alone, so it only
    # needs to exist here.
    parameters += [{"name": n, "type": "bool", "default": False}
                   for n in ("ZoomMapBool", "Character", "Snail", "SnailEarned", "SetSnail")]
    return {"version": 1, "parameters": parameters, "defaultState": "Open", "states": states,
            "transitions": transitions}


# ---- output -----------------------------------------------------------------------

def render(doc):
    return json.dumps(doc, indent=1) + "\n"


def outputs():
    return [(SCENE_FILE, render(scene())), (PANEL_ANIMATOR_FILE, render(panel_animator()))]


def check(files):
    stale = 0
    for relative, wanted in files:
        path = os.path.join(REPO, relative)
        try:
            with open(path) as f:
                have = f.read()
        except OSError as e:
            print("%s: cannot read it (%s)" % (relative, e.strerror))
            stale += 1
            continue
        if have == wanted:
            continue
        stale += 1
        diff = list(difflib.unified_diff(have.splitlines(), wanted.splitlines(), relative + " (committed)",
                                         relative + " (generated)", lineterm="", n=2))
        print("%s is not what tools/scenes/levelgame.py writes (%d diff lines):" % (relative, len(diff)))
        for line in diff[:80]:
            print(line)
        if len(diff) > 80:
            print("... %d more lines" % (len(diff) - 80))
    if stale:
        print("run python3 tools/scenes/levelgame.py to rewrite them")
    return 1 if stale else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true",
                        help="write nothing; exit 1 when a committed file differs from what would be written")
    args = parser.parse_args()
    files = outputs()
    if args.check:
        return check(files)
    for relative, content in files:
        with open(os.path.join(REPO, relative), "w") as f:
            f.write(content)
        print("wrote %s" % relative)
    return 0


if __name__ == "__main__":
    sys.exit(main())
