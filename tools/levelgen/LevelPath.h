// A level as the planner lays it out: cells in running order, relative to the
// level root (the level-up cell is (0, 0)), and what stands on them. The
// template writer turns it into a level template; nothing else reads it.
#pragma once

#include <string>
#include <vector>

namespace tp::levelgen {

struct GridPos {
  int x = 0;
  int y = 0;
  bool operator==(const GridPos&) const = default;
  auto operator<=>(const GridPos&) const = default;
};

enum class CellKind {
  Tile,   // plain track
  Arrow,  // a tap turns the character here
  Jump,   // a tap makes it fly over the next cell
  Gap,    // the one cell a jump carries it over: no tile, a death zone
};

struct Cell {
  GridPos pos;
  CellKind kind = CellKind::Tile;
  int rotation = 0;  // degrees: an arrow's new direction, a jump tile's (and its gap's) facing
};

// Something placed on a cell besides its tile: a track piece template
// ("Prefabs/Track/GateGreen") or, with an empty template, an object the writer
// builds itself (the unlock zone, the level marker).
struct Placement {
  GridPos pos;
  std::string piece;  // "GateGreen", "MarkerUp", "Obstacle", "UnLock", "LevelMarker", "Stop"
  int rotation = 0;
};

struct LevelPath {
  int number = 0;
  std::vector<Cell> cells;  // cells[0] is the level-up cell; cells[finishIndex] the finish
  size_t finishIndex = 0;
  std::vector<Placement> placements;
  std::vector<GridPos> diamonds;

  const GridPos& Finish() const { return cells[finishIndex].pos; }
  // Where the next level's first cell goes: the cell above the finish.
  GridPos Exit() const { return {Finish().x, Finish().y + 1}; }
};

}  // namespace tp::levelgen
