#!/usr/bin/env python3
"""Writes the running characters' bodies, assets/Sprites/Animal0.svg .. Animal19.svg.

The character turns its whole body to face where it runs, and the camera may
turn the view upside down, so a body drawn face-on would lie on its side in a
turn and stand on its head in the reversed view. These bodies are seen from
above instead: head and snout at the top of the picture (the way the body
faces), tail at the bottom, legs out to the sides in a running stride. Any
turn of the picture then reads as running that way. The faces on the buttons
and the map (Face<i>.svg) are drawn face-on and are not written here.

Twenty animals share one build (shadow, tail, legs or wings, body, ears,
head, snout, eyes) and differ by a row of the table below: colours, ears,
tail, snout and a few marks of their own. Change the table or the build, run
python3 tools/art/animals.py and commit the SVGs. `--check` writes nothing and
exits 1 when a committed file is not what the script would write (a test runs
it), printing the difference.
"""

import argparse
import difflib
import math
import os
import sys

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SPRITES = "assets/Sprites"

INK = "#2B1D16"  # eyes and noses, as on the faces

# The picture faces up; the head is centred here, the body below it.
HEAD_X, HEAD_Y = 64, 38
BODY_Y = 78

# ---- the table ------------------------------------------------------------
# fur, line: the coat and its outline; light: snout, tail tip and other pale
# parts; paw: legs (the coat when unset); inner: inside of the ears.
# shape: "beast" (four legs), "bird" (wings and feet) or "frog".
# ears, tail, snout: kinds drawn by the functions of the same names below.
# marks: extras drawn over the body and head, in order.
ANIMALS = [
    # 0 fox
    dict(fur="#FF8F3A", line="#D9661C", light="#FFF4E6", paw="#E8742A", inner="#5C3A2E",
         shape="beast", ears="pointed", tail="bushy", snout="long"),
    # 1 cat
    dict(fur="#A7A9B8", line="#6F7183", light="#EEF0F6", inner="#FFB3C1", eye="#3A6B2E",
         shape="beast", ears="pointed", tail="thin", snout="short", marks=["whiskers", "forehead"]),
    # 2 rabbit
    dict(fur="#F7F3F0", line="#C9BDB6", light="#FFFFFF", inner="#FFB3C1", nose="#FF7A95",
         shape="beast", ears="long", tail="puff", snout="short"),
    # 3 panda
    dict(fur="#FFFFFF", line="#3A3A44", light="#F2F2F2", paw="#2E2E36", dark="#2E2E36",
         shape="beast", ears="round-dark", tail="stub-dark", snout="short", marks=["shoulders", "patches"]),
    # 4 frog
    dict(fur="#7BD45A", line="#3F9A2E", light="#D9F5B5",
         shape="frog", ears="none", tail="none", snout="none", marks=["spots"]),
    # 5 penguin
    dict(fur="#34415E", line="#1F2940", light="#FFFFFF", feet="#FFA53A", feetline="#D9771C",
         shape="bird", ears="none", tail="feathers", snout="beak", marks=["cheeks-white"]),
    # 6 owl
    dict(fur="#A9794F", line="#6E4A2C", light="#F1DDBB", feet="#F2A93B", feetline="#C47A16",
         shape="bird", ears="tufts", tail="feathers", snout="beak", marks=["scallops"], bigeyes=True),
    # 7 bear
    dict(fur="#9C6B43", line="#6A4327", light="#E7C49B", inner="#E7C49B",
         shape="beast", ears="round", tail="stub", snout="round"),
    # 8 pig
    dict(fur="#FFB3C4", line="#E07C95", light="#FF95AC", inner="#FF95AC",
         shape="beast", ears="pointed", tail="curl", snout="pig"),
    # 9 koala
    dict(fur="#9FA8B3", line="#66707C", light="#E8ECF1", inner="#E8ECF1", nose="#3A3440",
         shape="beast", ears="big-round", tail="none", snout="koala"),
    # 10 chick
    dict(fur="#FFE15A", line="#E3B512", light="#FFF1A8", feet="#FF9A2E", feetline="#D9741C",
         shape="bird", ears="none", tail="feathers", snout="beak", marks=["crest"]),
    # 11 mouse
    dict(fur="#C9C4CE", line="#8E8896", light="#F3F0F5", inner="#FFC2CF", nose="#FF8FA3", tailcolour="#E89AAE",
         shape="beast", ears="big-round", tail="thin", snout="pointed", marks=["whiskers"]),
    # 12 raccoon
    dict(fur="#8F9097", line="#5D5E66", light="#E6E6EA", paw="#2F3036", inner="#E6E6EA", dark="#2F3036",
         shape="beast", ears="pointed", tail="ringed", snout="pointed", marks=["mask"]),
    # 13 tiger
    dict(fur="#FF9B2F", line="#D2691B", light="#FFF4E6", inner="#FFF4E6", dark="#2F2420", eye="#3B5A1E",
         shape="beast", ears="round", tail="ringed", snout="round", marks=["stripes", "forehead"]),
    # 14 lion
    dict(fur="#FFC857", line="#D9981C", light="#FFF1CF", dark="#C86B1E", darkline="#9E4F12",
         shape="beast", ears="round", tail="tuft", snout="round", marks=["mane"]),
    # 15 monkey
    dict(fur="#8A5A3B", line="#5C3820", light="#F3CFA6", inner="#F3CFA6",
         shape="beast", ears="side", tail="curly", snout="monkey"),
    # 16 duck
    dict(fur="#FFFFFF", line="#BFC7D1", light="#FFFFFF", feet="#FF9F2E", feetline="#D9741C",
         shape="bird", ears="none", tail="feathers", snout="bill"),
    # 17 sheep
    dict(fur="#FFFFFF", line="#C9C3BC", light="#FFFFFF", paw="#4A3F3A", head="#4A3F3A", headline="#2E2622",
         shape="beast", ears="side-dark", tail="puff", snout="none", marks=["wool", "topknot"]),
    # 18 hedgehog
    dict(fur="#E8C39B", line="#B98C5E", light="#F6DFC3", dark="#7A5433", darkline="#4E3420", nose="#5A2E24",
         shape="beast", ears="small", tail="none", snout="pointed", marks=["spines"]),
    # 19 unicorn
    dict(fur="#FFFFFF", line="#C8B8E0", light="#F4EEFF", inner="#FF9ECF", dark="#B99CFF", darkline="#8C6FE0",
         eye="#6A4CC0", shape="beast", ears="pointed", tail="flowing", snout="round", marks=["mane-strip", "horn"]),
]


# ---- drawing --------------------------------------------------------------

def num(v):
    """A coordinate as a person would write it: 64, 12.5."""
    v = round(v, 1)
    return str(int(v)) if v == int(v) else str(v)


def attrs(fill, stroke=None, width=None, extra=""):
    s = ' fill="%s"' % fill
    if stroke:
        s += ' stroke="%s" stroke-width="%s"' % (stroke, num(width if width is not None else 3))
        s += ' stroke-linejoin="round" stroke-linecap="round"'
    return s + extra


def ellipse(cx, cy, rx, ry, fill, stroke=None, width=None, rotate=0, opacity=None):
    extra = ""
    if rotate:
        extra += ' transform="rotate(%s %s %s)"' % (num(rotate), num(cx), num(cy))
    if opacity is not None:
        extra += ' opacity="%s"' % opacity
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s/>' % (num(cx), num(cy), num(rx), num(ry),
                                                            attrs(fill, stroke, width, extra))


def circle(cx, cy, r, fill, stroke=None, width=None, opacity=None):
    extra = ' opacity="%s"' % opacity if opacity is not None else ""
    return '<circle cx="%s" cy="%s" r="%s"%s/>' % (num(cx), num(cy), num(r), attrs(fill, stroke, width, extra))


def path(d, fill, stroke=None, width=None, opacity=None):
    extra = ' opacity="%s"' % opacity if opacity is not None else ""
    return '<path d="%s"%s/>' % (d, attrs(fill, stroke, width, extra))


def pts(*xy):
    return " ".join("%s %s" % (num(x), num(y)) for x, y in xy)


def poly(points, fill, stroke=None, width=None):
    return path("M" + " L".join(pts(p) for p in points) + " Z", fill, stroke, width)


def both(make):
    """A part and its mirror image across the heading: make(side) with side -1 left, +1 right."""
    return [make(-1), make(1)]


def mx(side, dx):
    """x of a point dx to the side of the middle line."""
    return 64 + side * dx


def colour(a, key, fallback):
    return a.get(key) or a[fallback]


# ---- parts ---------------------------------------------------------------

def tail(a):
    kind, fur, line, light = a["tail"], a["fur"], a["line"], a["light"]
    dark = a.get("dark", line)
    if kind == "bushy":
        return [path("M56 100 C48 112 52 124 64 126 C76 124 80 112 72 100 Z", fur, line, 4),
                path("M57 116 C58 122 61 125 64 125 C67 125 70 122 71 116 C67 119 61 119 57 116 Z", light)]
    if kind == "thin":
        d = "M64 100 C64 112 74 114 72 122 C71 126 66 126 66 122"
        if a.get("tailcolour"):
            return [path(d, "none", a["tailcolour"], 3.5)]
        return [path(d, "none", line, 8), path(d, "none", fur, 4)]
    if kind == "puff":
        return [circle(64, 106, 9, a["light"], line, 3)]
    if kind == "stub":
        return [circle(64, 106, 6, fur, line, 3)]
    if kind == "stub-dark":
        return [circle(64, 106, 6, dark)]
    if kind == "curl":
        return [path("M64 102 C64 110 72 110 70 104 C68 100 60 104 64 112 C66 116 70 116 70 120",
                     "none", line, 4)]
    if kind == "ringed":
        body = "M56 100 C54 110 58 120 64 124 C70 120 74 110 72 100 Z"
        return [path(body, fur, line, 4),
                path("M57 108 L71 108 M59 116 L69 116", "none", dark, 4)]
    if kind == "tuft":
        return [path("M64 102 C64 110 60 114 62 118", "none", line, 5),
                ellipse(62, 121, 6, 5, a["dark"], a["darkline"], 3)]
    if kind == "curly":
        return [path("M64 102 C64 114 76 116 78 108 C80 102 72 100 72 106", "none", line, 7),
                path("M64 102 C64 114 76 116 78 108 C80 102 72 100 72 106", "none", fur, 3.5)]
    if kind == "flowing":
        return [path("M58 100 C52 110 56 120 62 126 C64 118 70 114 70 100 Z", a["dark"], a["darkline"], 3),
                path("M62 104 C60 110 62 116 64 120", "none", a["inner"], 3)]
    if kind == "feathers":
        return [poly([(54, 98), (64, 116), (74, 98)], fur, line, 3)]
    return []


def legs(a):
    line, shape = a["line"], a["shape"]
    if shape == "bird":
        # Feet trail behind; wings lie along the sides.
        feet = [ellipse(52, 106, 6, 8, a["feet"], a["feetline"], 2.5, rotate=10),
                ellipse(77, 101, 6, 8, a["feet"], a["feetline"], 2.5, rotate=-10)]
        return feet
    if shape == "frog":
        fur = a["fur"]
        return [path("M44 92 C26 90 20 104 30 112 C36 116 38 108 34 104", "none", line, 11),
                path("M44 92 C26 90 20 104 30 112 C36 116 38 108 34 104", "none", fur, 6),
                path("M84 90 C104 84 110 96 100 106 C94 110 92 102 96 98", "none", line, 11),
                path("M84 90 C104 84 110 96 100 106 C94 110 92 102 96 98", "none", fur, 6),
                ellipse(36, 54, 9, 6, fur, line, 3, rotate=-30),
                ellipse(93, 62, 9, 6, fur, line, 3, rotate=30)]
    paw = colour(a, "paw", "fur")
    pawline = a["line"] if paw == a["fur"] else a.get("headline", line)
    # A stride: the left fore leg and the right hind leg reach forward.
    return [ellipse(41, 54, 7, 10, paw, pawline, 3, rotate=-15),
            ellipse(88, 64, 7, 10, paw, pawline, 3, rotate=10),
            ellipse(43, 98, 7, 10, paw, pawline, 3, rotate=-10),
            ellipse(86, 90, 7, 10, paw, pawline, 3, rotate=15)]


def body(a):
    fur, line = a["fur"], a["line"]
    if a["shape"] == "bird":
        return [ellipse(64, 76, 24, 28, fur, line, 4),
                ellipse(40, 78, 7, 18, fur, line, 3, rotate=12),
                ellipse(88, 78, 7, 18, fur, line, 3, rotate=-12)]
    if a["shape"] == "frog":
        return [ellipse(64, 72, 27, 30, fur, line, 4)]
    return [ellipse(64, BODY_Y, 24, 27, fur, line, 4)]


def ears(a):
    kind, fur, line = a["ears"], a["fur"], a["line"]
    inner = a.get("inner", a["light"])
    dark = a.get("dark", line)
    if kind == "pointed":
        # Pricked up, so from above they show as points out to the back of the head.
        return both(lambda s: poly([(mx(s, 10), 22), (mx(s, 30), 12), (mx(s, 22), 40)], fur, line, 4)) + \
            both(lambda s: poly([(mx(s, 14), 24), (mx(s, 26), 17), (mx(s, 21), 33)], inner))
    if kind == "long":
        # Laid back along the neck as it runs.
        return both(lambda s: ellipse(mx(s, 10), 60, 7, 22, fur, line, 4, rotate=s * -12)) + \
            both(lambda s: ellipse(mx(s, 10), 60, 3.5, 15, inner, rotate=s * -12))
    if kind in ("round", "round-dark"):
        if kind == "round-dark":
            return both(lambda s: circle(mx(s, 20), 26, 9, dark, line, 3))
        return both(lambda s: circle(mx(s, 20), 26, 9, fur, line, 4)) + \
            both(lambda s: circle(mx(s, 20), 26, 4.5, inner))
    if kind == "big-round":
        return both(lambda s: circle(mx(s, 24), 34, 14, fur, line, 4)) + \
            both(lambda s: circle(mx(s, 24), 34, 8, inner))
    if kind == "side":
        return both(lambda s: circle(mx(s, 24), 40, 9, fur, line, 4)) + \
            both(lambda s: circle(mx(s, 24), 40, 5, inner))
    if kind == "side-dark":
        head, headline = a["head"], a["headline"]
        return both(lambda s: ellipse(mx(s, 24), 40, 11, 6, head, headline, 3, rotate=s * 25))
    if kind == "tufts":
        return both(lambda s: poly([(mx(s, 8), 24), (mx(s, 22), 12), (mx(s, 20), 32)], fur, line, 3))
    if kind == "small":
        return both(lambda s: circle(mx(s, 17), 30, 6, fur, line, 3))
    return []


def head(a):
    fill = a.get("head", a["fur"])
    line = a.get("headline", a["line"])
    if a["shape"] == "frog":
        return [ellipse(HEAD_X, 40, 28, 20, fill, line, 4)]
    r = 20 if a["shape"] == "bird" else 22
    return [circle(HEAD_X, HEAD_Y, r, fill, line, 4)]


def snout(a):
    kind, fur, line, light = a["snout"], a["fur"], a["line"], a["light"]
    nose = a.get("nose", INK)
    if kind == "long":
        return [path("M54 26 C54 16 60 8 64 6 C68 8 74 16 74 26 C70 30 58 30 54 26 Z", light, line, 3),
                ellipse(64, 8, 4, 3, nose)]
    if kind == "short":
        return [ellipse(64, 20, 9, 6, light, line, 2.5), path("M60 15 L68 15 L64 19 Z", nose)]
    if kind == "round":
        return [ellipse(64, 19, 11, 8, light, line, 3), ellipse(64, 14, 5, 3.5, nose)]
    if kind == "pointed":
        return [path("M56 24 C56 18 61 10 64 8 C67 10 72 18 72 24 Z", light, line, 3), circle(64, 9, 3.5, nose)]
    if kind == "pig":
        return [ellipse(64, 16, 12, 8, light, line, 3),
                ellipse(60, 16, 2.5, 3.5, "#B5475F"), ellipse(68, 16, 2.5, 3.5, "#B5475F")]
    if kind == "koala":
        return [ellipse(64, 18, 8, 10, nose), ellipse(62, 14, 2, 3, "#FFFFFF", opacity=0.5)]
    if kind == "monkey":
        return [path("M64 34 C56 28 44 30 46 22 C48 14 56 14 64 18 C72 14 80 14 82 22 C84 30 72 28 64 34 Z",
                     light),
                ellipse(64, 16, 10, 7, light, line, 2.5)]
    if kind == "beak":
        return [poly([(57, 24), (64, 8), (71, 24)], a["feet"], a["feetline"], 2.5)]
    if kind == "bill":
        return [path("M53 24 C52 14 58 8 64 8 C70 8 76 14 75 24 Z", a["feet"], a["feetline"], 2.5),
                path("M58 18 L70 18", "none", a["feetline"], 2)]
    return []


def eyes(a):
    ink = a.get("eye", INK)
    if a["shape"] == "frog":
        return both(lambda s: circle(mx(s, 19), 28, 10, a["fur"], a["line"], 4)) + \
            both(lambda s: circle(mx(s, 19), 27, 7, "#FFFFFF")) + \
            both(lambda s: circle(mx(s, 19), 25, 4, INK)) + \
            both(lambda s: circle(mx(s, 19) + 1.5, 23.5, 1.5, "#FFFFFF"))
    if a.get("bigeyes"):
        return both(lambda s: circle(mx(s, 10), 30, 8, "#FFF6E6", a["line"], 2.5)) + \
            both(lambda s: circle(mx(s, 10), 28, 4.5, INK)) + \
            both(lambda s: circle(mx(s, 10) + 1.5, 26.5, 1.5, "#FFFFFF"))
    dx, y = (11, 30) if a["shape"] == "bird" else (13, 29)
    return both(lambda s: ellipse(mx(s, dx), y, 4, 5, ink)) + \
        both(lambda s: circle(mx(s, dx) + 1.2, y - 2, 1.6, "#FFFFFF"))


def marks_under_head(a):
    """Marks of the body, drawn after the body and before the head."""
    out = []
    dark = a.get("dark")
    for m in a.get("marks", []):
        if m == "shoulders":
            out.append(path("M41 66 C48 56 80 56 87 66 C84 74 44 74 41 66 Z", dark))
        elif m == "spots":
            out += [circle(52, 74, 5, a["light"]), circle(76, 80, 6, a["light"]), circle(62, 92, 4, a["light"])]
        elif m == "scallops":
            out.append(path("M52 74 Q58 80 64 74 Q70 80 76 74 M52 86 Q58 92 64 86 Q70 92 76 86",
                            "none", a["light"], 3))
        elif m == "stripes":
            out.append(path("M44 66 L54 70 M84 66 L74 70 M41 80 L52 82 M87 80 L76 82 M44 94 L54 94 M84 94 L74 94 "
                            "M64 56 L64 64", "none", dark, 4))
        elif m == "mane":
            # The mane rings the head, so draw it before the head covers its middle.
            for k in range(12):
                t = 2 * math.pi * k / 12
                out.append(circle(HEAD_X + 27 * math.sin(t), HEAD_Y - 27 * math.cos(t), 10, dark, a["darkline"], 3))
            out.append(circle(HEAD_X, HEAD_Y, 30, dark))
        elif m == "wool":
            for x, y in [(46, 62), (82, 62), (42, 80), (86, 80), (50, 96), (78, 96), (64, 70), (64, 88)]:
                out.append(circle(x, y, 12, a["fur"], a["line"], 3))
            out.append(circle(64, 79, 16, a["fur"]))
        elif m == "spines":
            ring = []
            for k in range(25):
                t = math.pi * (0.15 + 1.7 * k / 24)  # round the back, open at the head
                r = 36 if k % 2 == 0 else 27
                ring.append((64 + r * math.sin(t), 76 - r * 1.05 * math.cos(t)))
            out.append(poly(ring, dark, a["darkline"], 3))
            out.append(path("M52 70 L58 76 M76 70 L70 76 M56 90 L62 94 M72 90 L66 94", "none", a["darkline"], 2.5))
        elif m == "mane-strip":
            out.append(path("M58 52 C54 64 58 76 64 84 C70 76 72 64 68 52 Z", dark, a["darkline"], 3))
    return out


def marks_over_head(a):
    out = []
    dark = a.get("dark")
    for m in a.get("marks", []):
        if m == "whiskers":
            out.append(path("M54 20 L40 16 M54 23 L41 25 M74 20 L88 16 M74 23 L87 25", "none", a["line"], 2))
        elif m == "forehead":
            out.append(path("M58 44 L60 52 M64 42 L64 53 M70 44 L68 52", "none", a.get("dark", a["line"]), 3))
        elif m == "patches":
            out += both(lambda s: ellipse(mx(s, 13), 30, 8, 9, dark, rotate=s * -25))
        elif m == "mask":
            out.append(path("M44 32 C46 22 58 22 64 28 C70 22 82 22 84 32 C78 36 70 34 64 32 C58 34 50 36 44 32 Z",
                            dark))
        elif m == "cheeks-white":
            out += both(lambda s: ellipse(mx(s, 12), 30, 7, 8, a["light"]))
        elif m == "crest":
            out.append(path("M62 30 C58 22 62 18 64 24 C66 18 72 20 66 30", a["fur"], a["line"], 3))
        elif m == "topknot":
            out += [circle(58, 44, 6, a["fur"], a["line"], 2.5), circle(70, 44, 6, a["fur"], a["line"], 2.5),
                    circle(64, 48, 6, a["fur"], a["line"], 2.5)]
        elif m == "horn":
            out.append(poly([(59, 22), (64, 0), (69, 22)], "#FFD65A", "#E0A81C", 3))
            out.append(path("M61 14 L67 12 M62 8 L66 7", "none", "#E0A81C", 2))
    return out


def animal(a):
    parts = [ellipse(64, 72, 32, 50, "#000000", opacity=0.12)]
    parts += tail(a) + legs(a) + body(a) + marks_under_head(a) + ears(a) + head(a)
    # Eyes sit on the head; marks such as a mask go over them, snouts in front.
    over = marks_over_head(a)
    eyes_first = [m for m in a.get("marks", []) if m in ("patches", "mask", "cheeks-white")]
    if eyes_first:
        parts += over + eyes(a) + snout(a)
    else:
        parts += eyes(a) + snout(a) + over
    return '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 128">\n' + \
        "".join("  %s\n" % p for p in parts) + "</svg>\n"


def outputs():
    return [("%s/Animal%d.svg" % (SPRITES, i), animal(a)) for i, a in enumerate(ANIMALS)]


def check(files):
    stale = 0
    for relative, wanted in files:
        try:
            with open(os.path.join(REPO, relative)) as f:
                have = f.read()
        except OSError as e:
            print("%s: cannot read it (%s)" % (relative, e.strerror))
            stale += 1
            continue
        if have == wanted:
            continue
        stale += 1
        diff = list(difflib.unified_diff(have.splitlines(), wanted.splitlines(), relative + " (committed)",
                                         relative + " (generated)", lineterm="", n=1))
        print("%s is not what tools/art/animals.py writes:" % relative)
        for line in diff[:40]:
            print(line)
    if stale:
        print("run python3 tools/art/animals.py to rewrite them")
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
