#!/usr/bin/env python3
"""Writes the three hand-made test levels: templates
tests/fixtures/handmade/Resources/Prefabs/Level1..3 and level files
tests/fixtures/handmade/Resources/Levels/Level1/Level1..3, plus a Level4 level file
that places nothing, so that the set ends after level 3 even where the generated
levels are found behind it.

The game's own levels come from tools/levelgen; these stay as the fixture of the
scenario tests that play them with timed taps (run with --assets
tests/fixtures/handmade). Run by hand (python3 tools/handlevels.py) after changing
them; the files it writes are checked in. The geometry follows src/core/TrackGeometry.h: a path of 1 x 1 tiles on integer cells
that runs up, left or right; a 0.66 death zone in every neighbouring cell (diagonals
too) that is not on the path, and in the gap cell a jump carries the character
over; level n+1 starts in the cell above level n's finish.
"""

import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures", "handmade", "Resources")

UP, LEFT, RIGHT = (0, 1), (-1, 0), (1, 0)
# An arrow tile's rotation and the direction a tap on it turns the character.
TURN = {0: UP, 90: LEFT, 270: RIGHT}
MARKER_TAG = {UP: "Up", LEFT: "Left", RIGHT: "Right"}
STRAIGHT_BEFORE_ARROW = 2  # TrackGeometry kStraightBeforeArrow
STRAIGHT_AFTER_GAP = 4  # TrackGeometry kStraightAfterGap


def piece(template, x, y, rotation=None):
    entry = {"template": "Prefabs/Track/" + template, "position": [x, y]}
    if rotation:
        entry["rotation"] = rotation
    return entry


class Level:
    """Walks the path from the start cell (0, 0), running up."""

    def __init__(self, number):
        self.number = number
        self.cells = []  # (x, y, kind, rotation): kind tile | arrow | jump | gap
        self.gates = []  # (x, y, tag, rotation)
        self.hard = []
        self.diamonds = []
        self.markers = []  # (x, y, tag)
        self.pos = (0, 0)
        self.dir = UP
        self.since_arrow = STRAIGHT_BEFORE_ARROW
        self.since_gap = STRAIGHT_AFTER_GAP
        self._put("tile")

    def _put(self, kind, rotation=0):
        self.cells.append((self.pos[0], self.pos[1], kind, rotation))

    def _step(self):
        self.pos = (self.pos[0] + self.dir[0], self.pos[1] + self.dir[1])
        self.since_arrow += 1
        self.since_gap += 1

    def facing(self):
        return {UP: 0, LEFT: 90, RIGHT: 270}[self.dir]

    def straight(self, count, diamonds=(), gate=None, hard_at=None):
        for i in range(count):
            self._step()
            self._put("tile")
            if i in diamonds:
                self.diamonds.append(self.pos)
            if gate is not None and i == gate[0]:
                assert self.since_gap > STRAIGHT_AFTER_GAP, "a gate too close after a gap"
                self.gates.append((self.pos[0], self.pos[1], gate[1], self.facing()))
            if hard_at == i:
                self.hard.append(self.pos)
        return self

    def arrow(self, rotation):
        new_dir = TURN[rotation]
        assert new_dir != self.dir, "an arrow that does not turn"
        assert self.since_arrow >= STRAIGHT_BEFORE_ARROW, "two arrows too close"
        assert self.since_gap >= STRAIGHT_AFTER_GAP, "a turn too close after a gap"
        self._step()
        self._put("arrow", rotation)
        self.markers.append((self.pos[0], self.pos[1], MARKER_TAG[new_dir]))
        self.dir = new_dir
        self.since_arrow = 0
        return self

    def jump(self, diamond_over_gap=True):
        assert self.since_gap >= STRAIGHT_AFTER_GAP, "two jumps too close"
        self._step()
        self._put("jump", self.facing())
        self.markers.append((self.pos[0], self.pos[1], "Jump"))
        self._step()
        self._put("gap")
        if diamond_over_gap:
            self.diamonds.append(self.pos)
        self.since_gap = 0
        return self

    # ---- output ----

    def finish_cell(self):
        assert self.dir == UP, "a level ends running up, into the next level"
        return self.pos

    def exit_cell(self):
        x, y = self.finish_cell()
        return (x, y + 1)

    def template(self):
        name = "Level%d" % self.number
        path = {(x, y) for x, y, kind, _ in self.cells if kind != "gap"}
        gaps = {(x, y) for x, y, kind, _ in self.cells if kind == "gap"}
        # Neither the cell below the start (the previous level's finish) nor the
        # one above the finish (the next level's start) may hold a death zone.
        keep_clear = path | {(0, -1), self.exit_cell()}
        hazards = set(gaps)
        for x, y in path | gaps:
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    cell = (x + dx, y + dy)
                    if cell not in keep_clear:
                        hazards.add(cell)

        track = []
        for x, y, kind, rotation in self.cells:
            if kind == "tile":
                track.append(piece("Tile", x, y))
            elif kind == "arrow":
                track.append(piece("Arrow", x, y, rotation))
            elif kind == "jump":
                track.append(piece("JumpTile", x, y, rotation))

        fx, fy = self.finish_cell()
        marker_index = len(self.cells) - 4  # the level marker sits three cells before the finish
        mx, my = self.cells[marker_index][:2]
        markers = [piece("LevelUp", 0, 0), piece("VeDich", fx, fy)]
        markers += [piece("Marker" + tag, x, y) for x, y, tag in self.markers]
        markers += [piece("Gate" + tag, x, y, rot) for x, y, tag, rot in self.gates]
        markers += [piece("Obstacle", x, y) for x, y in self.hard]
        markers.append({
            "name": "LevelMarker",
            "position": [mx, my],
            "components": [
                {"type": "BoxCollider2D", "isTrigger": True, "size": [1, 1]},
                {"type": "LevelString", "levelName": "Level", "number": self.number + 1},
            ],
        })
        return {
            "version": 1,
            "object": {
                "name": name,
                "tag": "Level",
                "components": [{"type": "LevelInfo", "World": 0, "Hello": self.number - 1}],
                "children": [
                    {"name": "Track", "children": track},
                    {"name": "Markers", "children": markers},
                    {"name": "Hazards", "children": [piece("Dead", x, y) for x, y in sorted(hazards)]},
                    {"name": "Diamond", "children": [piece("Diamond", x, y) for x, y in self.diamonds]},
                ],
            },
        }


def level1():
    # Turning: a straight, a left (and back up), a right (and back up).
    return (Level(1)
            .straight(5, diamonds=(1, 3), hard_at=2)
            .arrow(90).straight(2, diamonds=(1,))
            .arrow(0).straight(2, diamonds=(1,))
            .arrow(270).straight(2, diamonds=(1,))
            .arrow(0).straight(6, diamonds=(1, 3)))


def level2():
    # A jump over a gap, then a right and a left.
    return (Level(2)
            .straight(3, diamonds=(1,), hard_at=2)
            .jump()
            .straight(4, diamonds=(1, 3))
            .arrow(270).straight(2, diamonds=(1,))
            .arrow(0).straight(2)
            .arrow(90).straight(2, diamonds=(0,))
            .arrow(0).straight(6, diamonds=(1, 3)))


def level3():
    # A colour gate, then turns and a jump at the gate's speed.
    return (Level(3)
            .straight(4, diamonds=(1,), gate=(2, "Green"))
            .straight(2, diamonds=(0,), hard_at=1)
            .arrow(90).straight(2, diamonds=(1,))
            .arrow(0).straight(3)
            .jump()
            .straight(4, diamonds=(1, 3))
            .arrow(270).straight(2)
            .arrow(0).straight(6, diamonds=(1, 3)))


def write(path, doc):
    full = os.path.join(ROOT, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    origin = (0, 0)
    for level in (level1(), level2(), level3()):
        name = "Level%d" % level.number
        write("Prefabs/" + name, level.template())
        write("Levels/Level1/" + name, {
            "Name": name,
            "ObjectsToSpawn": [{"PrefabType": name, "PosX": origin[0], "PosY": origin[1], "PosZ": 0}],
        })
        ex, ey = level.exit_cell()
        print("%s at (%d, %d): %d cells, %d diamonds, next level at (%d, %d)" % (
            name, origin[0], origin[1], len(level.cells), len(level.diamonds), origin[0] + ex, origin[1] + ey))
        origin = (origin[0] + ex, origin[1] + ey)
    # The level marker of level 3 asks for Level4: an empty one ends the set here.
    write("Levels/Level1/Level4", {"Name": "Level4", "ObjectsToSpawn": []})


if __name__ == "__main__":
    main()
