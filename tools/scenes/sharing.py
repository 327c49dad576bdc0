"""The sharing, rating and push part of the play scene, used by levelgame.py:
the Share and Rate buttons of the game-over panel, and the objects that carry
ShareScreenShoot, ShareAndRate and the two push registrations.

The Share button's own image is the one ShareScreenShoot hides while a
picture is being prepared, so the button cannot be pressed twice meanwhile.
"""

SHARING = "Sharing"
# The message sent with a screenshot; the subject and type are the game's own.
SHARE_MESSAGE = "Look how far I got in Tumblepaw!"


def _levelgame():
    import levelgame  # imports this module back, so only once that module is whole
    return levelgame


def share_button(place):
    lg = _levelgame()
    return lg.round_button("Share", place, lg.BLUE_BUTTON, "IconShare",
                           lg.call(SHARING, "ShareScreenShoot", "ButtonShare"))


def rate_button(place):
    lg = _levelgame()
    return lg.round_button("Rate", place, lg.ORANGE_BUTTON, "IconRate", lg.call(SHARING, "ShareAndRate", "RateUs"))


def objects():
    """The scene's top-level objects of this part."""
    lg = _levelgame()
    return [
        lg.obj(SHARING, {"type": "ShareScreenShoot", "buttonShare": lg.BUTTONS + "/Share", "mensaje": SHARE_MESSAGE},
               {"type": "ShareAndRate"}),
        # Started once per process whichever scene comes first.
        lg.obj("OneSignalManeger", {"type": "OneSignalManeger"}),
        lg.obj("Fierbasee", {"type": "Fierbasee"}),
    ]
