"""The snail's part of the play scene, used by levelgame.py: the snail offer
and the snail-earned state of the game-over panel, and the Shop object that
drives them.

The offer opens when the player presses the snail button with no snail left.
It holds two control groups that the shop switches (Shop.buttonSnail): the
ways to get snails while the player owns none (200 diamonds, or a rewarded
video), and the count once they own some, with the way back to the panel,
whose snail button then spends one.
"""

from levelgame import (BLUE_BUTTON, BLUE_TEXT, BOTTOM, CENTER, GREY_TEXT, INK, ORANGE, ORANGE_BUTTON, STATES,
                       TOP, WHITE, YELLOW_BUTTON, band, button, call, centered, image, label, obj, panel,
                       picture, rect, round_button, text, to_ui)

SNAIL_PRICE = "200"  # the shop's price; the label only repeats it
OFFER = STATES + "/SnailOffer"
NO_SNAIL = OFFER + "/NoSnail"
HAVE_SNAILS = OFFER + "/HaveSnails"
SNAIL_COUNT = HAVE_SNAILS + "/Count"


def to_shop(method):
    return call("Shop", "Shop", method)


def wide_button(name, place, tint, icon, words, *calls):
    """A long rounded button: an icon at its left, its words beside it."""
    return obj(name, place, image("ButtonWide", tint), button(*calls), children=[
        picture("Icon", icon, rect((0, 0.5), (22, 4), (64, 64), pivot=(0, 0.5))),
        obj("Label", rect((0, 0), (96, 4), (-116, 0), pivot=(0, 0.5), anchor_max=(1, 1)),
            text(words, 38, WHITE, "MiddleLeft")),
    ])


def no_snail_group():
    # Shown while the player owns no snail.
    return obj("NoSnail", band(1, -96, 380, inset=40, pivot_y=1), children=[
        label("Prompt", "A snail runs a level for you", 34, INK, band(1, 0, 60, pivot_y=1)),
        picture("Snail", "Snail", rect(TOP, (0, -66), (130, 110))),
        wide_button("Buy", rect(TOP, (0, -190), (440, 92)), YELLOW_BUTTON, "Diamond",
                    SNAIL_PRICE + " for 2 snails", to_shop("MinusDiamond")),
        wide_button("Video", rect(TOP, (0, -290), (440, 92)), BLUE_BUTTON, "ButtonPlay",
                    "Video: 2 snails", to_shop("FreeVideoPorn")),
    ])


def have_snails_group():
    # Shown once the player owns a snail: the count, and how to use one.
    return obj("HaveSnails", band(1, -96, 380, inset=40, pivot_y=1), children=[
        picture("Snail", "Snail", rect(TOP, (-70, -30), (170, 140))),
        obj("Count", rect(TOP, (90, -52), (160, 100)), text("0", 80, ORANGE)),
        label("Hint", "Go back and press the snail button", 32, GREY_TEXT, band(1, -210, 90, pivot_y=1)),
    ], active=False)


def snail_offer():
    return panel("SnailOffer", centered((0, 20), (600, 620)), "Snails",
                 no_snail_group(),
                 have_snails_group(),
                 round_button("Back", rect(BOTTOM, (0, 24), (110, 110), pivot=(0.5, 0)), ORANGE_BUTTON,
                              "IconBack", to_ui("BackToGameOverFromSnail")))


def snail_earned():
    return panel("SnailEarned", centered((0, 20), (600, 620)), "Snails",
                 picture("Snail", "SnailFace", rect(CENTER, (0, 30), (240, 240))),
                 label("Message", "+2 snails!", 56, BLUE_TEXT, band(0, 70, 90, pivot_y=0)))


def shop():
    return obj("Shop", {
        "type": "Shop",
        "snailText": SNAIL_COUNT,
        "buttonSnail": [NO_SNAIL, HAVE_SNAILS],
    })
