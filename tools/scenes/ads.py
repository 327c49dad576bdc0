"""The advertising parts of the play scene, for levelgame.py: the two dialogs
of the rewarded video (no network, no video ready yet) and the Demo object
that shows them.

Both sit along the top of the screen without dimming it: they come up from
the snail offer, which stays in view and usable below them, and each stays
until its close button is pressed. Demo hides the no-video dialog on start;
the no-network one starts hidden, and its ErrorNetwork closes the panel.
"""

import levelgame as lg

NO_NETWORK = "Popups/NoNetwork"
NO_VIDEO = "Popups/NoVideo"


def to_ads(method):
    return lg.call("Demo", "Demo", method)


def dialog(name, icon, title, line, close_method, *extra, active=True):
    """A white card across the top: an icon, a title, a line and a close button."""
    return lg.obj(name, lg.rect(lg.TOP, (0, -36), (660, 236), pivot=(0.5, 1)), lg.image("Panel"), *extra, children=[
        lg.picture("Icon", icon, lg.rect(lg.LEFT, (22, 8), (112, 112), pivot=(0, 0.5))),
        lg.label("Title", title, 34, lg.ORANGE, lg.rect(lg.TOP_LEFT, (150, -34), (420, 56)), "MiddleLeft"),
        lg.label("Line", line, 30, lg.INK, lg.rect(lg.TOP_LEFT, (150, -100), (480, 100)), "UpperLeft"),
        lg.round_button("Close", lg.rect(lg.TOP_RIGHT, (-18, -18), (76, 76)), lg.RED_BUTTON, "IconClose",
                        to_ads(close_method)),
    ], active=active)


def no_network():
    return dialog("NoNetwork", "AdNoNetwork", "No internet connection",
                  "Connect to the internet to watch a video for snails.", "DisableCheckInternetDialog",
                  {"type": "ErrorNetwork"}, active=False)


def no_video():
    return dialog("NoVideo", "AdNoVideo", "No video yet",
                  "No video is ready yet. Try again in a moment.", "DisableNetWorkDialog")


def popups():
    """The objects this module adds to the Popups canvas, in drawing order."""
    return [no_network(), no_video()]


def demo():
    return lg.obj("Demo", {"type": "Demo", "CheckNoloadVideoDialog": NO_VIDEO, "checkNetwork": NO_NETWORK})
