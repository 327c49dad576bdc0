/*
 * Builds the JSON of one level template from a planned path. WriteTemplate sorts the path's cells
 * into gap and non-gap sets, derives the surrounding death zones from them, then fills four child
 * groups under a root tagged "Level". Entries are prefab references made by Piece, except for the
 * two marker kinds that Placed spells out inline. Nothing is saved here: the caller receives the
 * finished value.
 */
#include "TemplateWriter.h"

#include <cmath>
#include <set>
#include <string>

#include "core/TrackGeometry.h"

namespace tp::levelgen {

namespace {

// Rotation 0 is left out, so only turned pieces carry the key.
Json Piece(const std::string& name, GridPos pos, int rotation = 0) {
  Json piece = {{"template", "Prefabs/Track/" + name}, {"position", {pos.x, pos.y}}};
  if (rotation != 0) piece["rotation"] = rotation;
  return piece;
}

Json TriggerBox() { return {{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {1, 1}}}; }

// Geometry constants are floats: written as they read (0.3, not 0.30000001).
double Tidy(float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4; }

// A band across the level-up cell; core/TrackGeometry.h says why this one.
Json UnlockBox() {
  // The collider is stored as centre and size, so the two edges become their midpoint and
  // difference: edges at 0.1 and 0.5 would give offset 0.3 and height 0.4.
  const float height = track::kUnlockZoneHigh - track::kUnlockZoneLow;
  const float middle = 0.5f * (track::kUnlockZoneHigh + track::kUnlockZoneLow);
  return {{"type", "BoxCollider2D"},
          {"isTrigger", true},
          {"offset", {0, Tidy(middle)}},
          {"size", {Tidy(track::kTileSize), Tidy(height)}}};
}

Json Placed(const Placement& p, int levelNumber) {
  if (p.piece == "UnLock")
    return {{"name", "UnLock"}, {"tag", "UnLock"}, {"position", {p.pos.x, p.pos.y}}, {"components", {UnlockBox()}}};
  // The marker carries the following level's number: the template of Level7 holds 8.
  if (p.piece == "LevelMarker")
    return {
        {"name", "LevelMarker"},
        {"position", {p.pos.x, p.pos.y}},
        {"components", {TriggerBox(), {{"type", "LevelString"}, {"levelName", "Level"}, {"number", levelNumber + 1}}}}};
  return Piece(p.piece, p.pos, p.rotation);
}

}  // namespace

Json WriteTemplate(const LevelPath& path) {
  std::set<GridPos> onPath, gaps;
  for (const Cell& c : path.cells) (c.kind == CellKind::Gap ? gaps : onPath).insert(c.pos);
  // A gap's death zone fills only its far half (core/TrackGeometry.h says why).
  Json dead = Json::array();
  for (const Cell& c : path.cells)
    if (c.kind == CellKind::Gap) dead.push_back(Piece("DeadGap", c.pos, c.rotation));
  // Cells that must not receive a full death zone; gaps are tested separately below because they
  // already have their own piece.
  std::set<GridPos> keepClear = onPath;
  keepClear.insert({0, -1});
  keepClear.insert(path.Exit());
  std::set<GridPos> hazards;
  // Takes the 3x3 block around each cell, diagonals included, and the set drops repeats. For cells
  // (0, 0) and (0, 1) with exit (0, 2), the blocks cover 12 cells; four are kept clear, which
  // leaves 8 hazards.
  for (const std::set<GridPos>* cells : {&onPath, &gaps})
    for (const GridPos& p : *cells)
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
          const GridPos n{p.x + dx, p.y + dy};
          if (!keepClear.contains(n) && !gaps.contains(n)) hazards.insert(n);
        }

  Json track = Json::array();
  for (const Cell& c : path.cells) {
    switch (c.kind) {
      case CellKind::Tile:
        track.push_back(Piece("Tile", c.pos));
        break;
      case CellKind::Arrow:
        track.push_back(Piece("Arrow", c.pos, c.rotation));
        break;
      case CellKind::Jump:
        track.push_back(Piece("JumpTile", c.pos, c.rotation));
        break;
      // A gap gets no track piece; its death zone is already in the dead list.
      case CellKind::Gap:
        break;
    }
  }
  Json markers = Json::array();
  for (const Placement& p : path.placements) markers.push_back(Placed(p, path.number));
  for (const GridPos& p : hazards) dead.push_back(Piece("Dead", p));
  Json diamonds = Json::array();
  for (const GridPos& p : path.diamonds) diamonds.push_back(Piece("Diamond", p));

  const std::string name = "Level" + std::to_string(path.number);
  return {{"version", 1},
          {"object",
           {{"name", name},
            {"tag", "Level"},
            {"components", {{{"type", "LevelInfo"}, {"World", 0}, {"Hello", path.number - 1}}}},
            {"children",
             {{{"name", "Track"}, {"children", track}},
              {{"name", "Markers"}, {"children", markers}},
              {{"name", "Hazards"}, {"children", dead}},
              {{"name", "Diamond"}, {"children", diamonds}}}}}}};
}

}  // namespace tp::levelgen
