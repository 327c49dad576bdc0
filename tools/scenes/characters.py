"""The character parts of the play scene, for levelgame.py: the game-over
panel's character choice (twenty face buttons, each with a lock cover and a
selection mark, the face of the next runner in the header and the back
button), the popup that announces a newly unlocked character, the
confirmation asked before the erase key wipes all progress, and the
CharacterManager fields that point at them.

The roster decides at start which buttons are locked and which carry their
mark, so every lock is shown and every mark hidden in the data.
"""

import levelgame as lg

COUNT = 20
COLUMNS = 4
CHOICE = lg.STATES + "/Characters"
GRID = CHOICE + "/Grid"
FACE = CHOICE + "/Face"
POPUP = "Popups/FaceUnLockLevel"
ERASE = "Popups/EraseProgress"

CELL_W, CELL_H = 140, 118  # the grid is 560 x 590: four columns, five rows
BUTTON = 104
LOCK_COVER = "#46506AB0"  # dark glass over the face: the animal stays guessable
MARK_GREEN = "#4CD07A"


def character_path(i):
    return "%s/Character%d" % (GRID, i)


def to_roster(method):
    return lg.call("CharacterManager", "CharacterManager", method)


def character_button(i):
    row, column = divmod(i, COLUMNS)
    x = round((column - (COLUMNS - 1) / 2) * CELL_W)
    y = round(((COUNT // COLUMNS - 1) / 2 - row) * CELL_H)
    mark = 44
    return lg.obj("Character%d" % i, lg.centered((x, y), (BUTTON, BUTTON)), lg.image("LevelButton"),
                  lg.button(to_roster("SelectCharacter%d" % i)), children=[
        lg.picture("Face", "Face%d" % i, lg.fill(8, 8, 8, 8)),
        lg.obj("Lock", lg.fill(), lg.image("LevelButton", LOCK_COVER, raycast=False), children=[
            lg.picture("Icon", "Lock", lg.centered((0, 0), (52, 52))),
        ]),
        lg.obj("Choose", lg.rect(lg.TOP_RIGHT, (6, 6), (mark, mark), pivot=lg.TOP_RIGHT),
               lg.image("ButtonRound", MARK_GREEN, raycast=False), children=[
            lg.picture("Icon", "Paw", lg.centered((0, 2), (26, 26))),
        ], active=False),
    ])


def choice():
    """The contents of the character choice, below its title."""
    return [
        # The face of the next runner, by the title.
        lg.picture("Face", "Face0", lg.rect(lg.TOP_LEFT, (40, -30), (76, 76))),
        lg.obj("Grid", lg.fill(left=40, bottom=150, right=40, top=120),
               children=[character_button(i) for i in range(COUNT)]),
        lg.round_button("Back", lg.rect(lg.BOTTOM, (0, 24), (110, 110), pivot=(0.5, 0)), lg.BLUE_BUTTON,
                        "IconBack", lg.to_ui("BackToMenuReset")),
    ]


def unlock_popup():
    # No dim and no presses: it comes up in the middle of a run, and the
    # roster takes it away two seconds later.
    frame = lg.rect(lg.TOP, (0, -96), (160, 160), pivot=lg.CENTER)
    wide = lg.rect(lg.TOP, (0, -102), (190, 190), pivot=lg.CENTER)
    return lg.obj("FaceUnLockLevel", lg.rect(lg.TOP, (0, -170), (440, 300), pivot=(0.5, 1)),
                  lg.image("Panel", raycast=False), children=[
        lg.picture("Face1", "Face1", frame),
        lg.picture("Face2", "Face2", wide, active=False),
        lg.obj("Label", lg.band(0, 22, 60, pivot_y=0), lg.text("New character!", 40, lg.ORANGE)),
    ], active=False)


def erase_confirmation():
    def wide_button(name, x, words, method, sprite="ButtonWide", tint=None):
        return lg.obj(name, lg.rect(lg.BOTTOM, (x, 40), (240, 96), pivot=(0.5, 0)), lg.image(sprite, tint),
                      lg.button(to_roster(method)), children=[
            lg.obj("Label", lg.fill(bottom=6), lg.text(words, 40, lg.WHITE)),
        ])
    return lg.obj("EraseProgress", lg.fill(), children=[
        lg.dim(lg.DIM_POPUP),
        lg.obj("Panel", lg.centered((0, 0), (600, 380)), lg.image("Panel"), children=[
            lg.label("Title", "Erase all progress?", 46, lg.ORANGE, lg.band(1, -40, 90, inset=30, pivot_y=1)),
            lg.label("Message", "Levels, diamonds and characters", 30, lg.INK, lg.band(1, -130, 60, inset=30, pivot_y=1)),
            wide_button("Erase", -135, "Erase", "EraseAllProgress", "Panel", lg.RED_BUTTON),
            wide_button("Cancel", 135, "Cancel", "CloseErasePanel"),
        ]),
    ], active=False)


def popups():
    """The objects this module adds to the Popups canvas, in drawing order."""
    return [unlock_popup(), erase_confirmation()]


def manager_fields():
    """CharacterManager's scene fields (its object carries the AudioSource)."""
    return {
        "characters": [character_path(i) for i in range(COUNT)],
        "characterSprite": ["Face%d" % i for i in range(COUNT)],
        "thisSprite": FACE,
        "faceUnlock": POPUP + "/Face1",
        "faceUnlock2": POPUP + "/Face2",
        "characterClip": ["Voice%d%s" % (i, line) for i in range(COUNT) for line in "abc"],
        "heroUnlock": "HeroUnlock",
        "FaceUnLockLevel": POPUP,
        "erasePanel": ERASE,
    }
