"""The account popup of the play scene, used by levelgame.py: the player's
account (log in to put their face on the level map and unlock a character;
once logged in, post the game to their feed, invite friends, log out), opened
by the game-over panel's Account button.

The popup's root carries the account menu (FBScripts) and starts inactive:
the menu wakes the first time the popup opens, which is when it asks the
account service to log in. Closing hides only the popup's Window, so that a
login or a picture still on its way is taken in after the popup is closed.

The menu decides what shows (its logged-in and logged-out looks), so every
row is active in the data; only the placeholder picture holder starts hidden.
"""

ROOT = "Popups/Account"
WINDOW = ROOT + "/Window"
PANEL = WINDOW + "/Panel"
PLACEHOLDER = "AccountAvatar"  # the picture shown until the player's own arrives
LOGGED_OUT_TEXT = "Log in to put your face on the map and unlock a new character"


def _levelgame():
    import levelgame  # imports this module back, so only once that module is whole
    return levelgame


def _to_popup(method):
    return _levelgame().call(ROOT, "AccountPopup", method)


def _to_menu(method):
    return _levelgame().call(ROOT, "FBScripts", method)


def open_button(place):
    """The game-over panel's Account button."""
    lg = _levelgame()
    return lg.round_button("Account", place, lg.VIOLET_BUTTON, "IconAccount", _to_popup("Show"))


def _row_button(name, y, tint, icon, words, *calls):
    """A long button of the grey AccountButton tinted `tint`: an icon at its
    left, its words beside it."""
    lg = _levelgame()
    return lg.obj(name, lg.rect(lg.TOP, (0, y), (460, 96), pivot=(0.5, 1)), lg.image("AccountButton", tint),
                  lg.button(*calls), children=[
        lg.picture("Icon", icon, lg.rect((0, 0.5), (24, 4), (60, 60), pivot=(0, 0.5))),
        lg.obj("Label", lg.rect((0, 0), (100, 4), (-120, 0), pivot=(0, 0.5), anchor_max=(1, 1)),
               lg.text(words, 38, lg.WHITE, "MiddleLeft")),
    ])


def _panel():
    lg = _levelgame()
    profile_row = lg.obj("Profile", lg.band(1, -352, 120, inset=70, pivot_y=1), children=[
        lg.picture("Picture", PLACEHOLDER, lg.rect(lg.LEFT, (0, 0), (110, 110))),
        lg.obj("Label", lg.fill(left=132, bottom=56), lg.text("You are logged in", 38, lg.INK, "MiddleLeft")),
        lg.obj("Note", lg.fill(left=132, top=64), lg.text("Your face is on the level map", 28, lg.GREY_TEXT,
                                                           "MiddleLeft")),
    ])
    return lg.panel(
        "Panel", lg.centered((0, 0), (620, 960)), "Account",
        lg.obj("AvatarFrame", lg.rect(lg.TOP_LEFT, (30, -22), (92, 92)), lg.image("ButtonRound", "#EAF2FA", raycast=False),
               children=[
            lg.obj("Avatar", lg.fill(8, 10, 8, 6), lg.image(PLACEHOLDER, raycast=False), {"type": "AvataFacebook"}),
        ]),
        lg.round_button("Close", lg.rect(lg.TOP_RIGHT, (-22, -22), (96, 96), pivot=lg.CENTER), lg.RED_BUTTON,
                        "IconClose", _to_popup("Hide")),
        lg.picture("Picture", PLACEHOLDER, lg.rect(lg.TOP, (0, -122), (210, 210))),
        # Holds the placeholder for the menu; never drawn itself.
        lg.picture("Placeholder", PLACEHOLDER, lg.rect(lg.TOP, (0, -122), (210, 210)), active=False),
        # The logged-out look.
        lg.label("NotLoggedIn", "You are not logged in", 40, lg.ORANGE, lg.band(1, -350, 56, inset=40, pivot_y=1)),
        lg.label("Invitation", LOGGED_OUT_TEXT, 32, lg.INK, lg.band(1, -410, 96, inset=60, pivot_y=1)),
        _row_button("LogIn", -530, lg.BLUE_BUTTON, "IconAccount", "Log in", _to_menu("FBlogin")),
        _row_button("Rate", -646, lg.ORANGE_BUTTON, "IconRate", "Rate the game",
                    lg.call("GameManager", "GameManager", "Reatagpstore")),
        # The logged-in look.
        profile_row,
        _row_button("Post", -530, lg.BLUE_BUTTON, "IconShare", "Post to your feed", _to_menu("Share")),
        _row_button("Invite", -646, lg.GREEN_BUTTON, "AccountInvite", "Invite friends", _to_menu("SharewithUser")),
        lg.obj("LogOut", lg.rect(lg.BOTTOM, (0, 34), (300, 96), pivot=(0.5, 0)), lg.image("Panel", "#DCE4EE"),
               lg.button(_to_menu("LogOutFB")), children=[
            lg.obj("Label", lg.fill(bottom=6), lg.text("Log out", 40, lg.INK)),
        ]),
    )


def _menu_fields():
    return {
        "type": "FBScripts",
        "MaskFbAvatar": PANEL + "/Placeholder",
        "DialogLoggegIn": PANEL + "/NotLoggedIn",
        "DialogLoggedOut": PANEL + "/Invitation",
        "DialogProfile": PANEL + "/Picture",
        "DiaglogPrifle2": PANEL + "/Profile/Picture",
        "FacebookOn": PANEL + "/LogIn",
        "FacebookOff": PANEL + "/LogOut",
        "Slider": PANEL + "/Profile",
        "Slider2": PANEL + "/Post",
        "inviteBT": PANEL + "/Invite",
        "RateBt": PANEL + "/Rate",
    }


def popups():
    """The objects this module adds to the Popups canvas, in drawing order."""
    lg = _levelgame()
    return [lg.obj("Account", lg.fill(), {"type": "AccountPopup", "content": WINDOW}, _menu_fields(), children=[
        lg.obj("Window", lg.fill(), children=[lg.dim(lg.DIM_POPUP), _panel()]),
    ], active=False)]
