/*
 * Checks one level template, given as an object tree, against the spacing rules the planner lays
 * levels out by, and returns one line of text per fault. The tree is first flattened into items
 * with cells relative to the root, which are sorted into track tiles, death zones and markers. A
 * walk then follows the arrows and jumps from the level-up marker to the finish, keeping the
 * current speed and the straight cells since the last turn and gap. Death zones, markers and
 * diamonds are compared with the cells walked, so those checks run only after a walk that reached
 * the finish.
 */
#include "TemplateCheck.h"

#include <cmath>
#include <map>
#include <optional>

#include "DifficultyCurve.h"
#include "GateSpeeds.h"
#include "PathPlanner.h"
#include "core/Markers.h"
#include "core/TrackGeometry.h"
#include "platform/Layers.h"

namespace tp::levelgen {

namespace {

// Contact shapes need this much slack: 3.2 / 1.0 * 1.25 is 4.0 in decimal but
// not in float.
constexpr float kFlightSlack = 0.005f;
// A death-zone report stops after this many cells: a broken file would
// otherwise bury the other lines.
constexpr int kMaxHazardLines = 8;

// One object of the tree. `def` points into the template, which must outlive the item. `cell` is
// the rounded position and `onGrid` tells whether the rounding changed nothing that matters;
// `depth` is 0 for the root, 1 for its groups and 2 for the pieces in them.
struct Item {
  const ObjectDef* def;
  std::string path;
  GridPos cell;
  bool onGrid;
  int depth;
};

std::string CellText(GridPos p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

// The first component of that type, or null. The result points into `def`.
const ComponentDef* FindComponent(const ObjectDef& def, std::string_view type) {
  for (const ComponentDef& c : def.components)
    if (c.type && c.type->name == type) return &c;
  return nullptr;
}

// Null means the template does not set the field; IsTrigger then takes it as false, and BoxExtent
// uses its own defaults.
const Json* FindField(const ComponentDef& c, std::string_view name) {
  for (const auto& [field, value] : c.fields)
    if (field && field->name == name) return &value;
  return nullptr;
}

bool IsTrigger(const ObjectDef& def) {
  const ComponentDef* box = FindComponent(def, "BoxCollider2D");
  if (!box) return false;
  const Json* trigger = FindField(*box, "isTrigger");
  return trigger && trigger->is_boolean() && trigger->get<bool>();
}

// Adds an object and then its descendants to `out`, parents first, with (ox, oy) as the parent's
// summed position. A position of 2.00005 counts as on cell 2, while 2.5 rounds to 3 and is marked
// as off the grid.
void Collect(const ObjectDef& def, const std::string& path, float ox, float oy, int depth, std::vector<Item>& out) {
  const float x = ox + def.position.x, y = oy + def.position.y;
  const float rx = std::round(x), ry = std::round(y);
  out.push_back({&def,
                 path,
                 {static_cast<int>(rx), static_cast<int>(ry)},
                 std::fabs(x - rx) < 1e-4f && std::fabs(y - ry) < 1e-4f,
                 depth});
  // Only names shared by siblings get an index, and it is the place among all the children: Tile,
  // GateGreen, Tile become Tile[0], GateGreen, Tile[2].
  std::map<std::string, int> seen;
  for (const ObjectDef& child : def.children) ++seen[child.name];
  for (size_t i = 0; i < def.children.size(); ++i) {
    const ObjectDef& child = def.children[i];
    std::string name = path + "/" + child.name;
    if (seen[child.name] > 1) name += "[" + std::to_string(i) + "]";
    Collect(child, name, x, y, depth + 1, out);
  }
}

// A box collider's extent about its object's position, for an unscaled,
// unturned object (std::nullopt otherwise).
struct Extent {
  float left, right, low, high;
};
// A field that is absent keeps the default of size 1 by 1 and offset 0, but one that is present
// and malformed gives nullopt. Size (1, 0.5) with offset (0, 0.25) gives left -0.5, right 0.5, low
// 0 and high 0.5.
std::optional<Extent> BoxExtent(const ObjectDef& def) {
  const ComponentDef* box = FindComponent(def, "BoxCollider2D");
  if (!box || def.rotation != 0 || def.scale.x != 1 || def.scale.y != 1) return std::nullopt;
  float size[2] = {1, 1}, offset[2] = {0, 0};
  auto read = [&](std::string_view field, float* out) {
    const Json* v = FindField(*box, field);
    if (!v) return true;
    if (!v->is_array() || v->size() < 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) return false;
    out[0] = (*v)[0].get<float>(), out[1] = (*v)[1].get<float>();
    return true;
  };
  if (!read("size", size) || !read("offset", offset)) return std::nullopt;
  return Extent{offset[0] - 0.5f * size[0], offset[0] + 0.5f * size[0], offset[1] - 0.5f * size[1],
                offset[1] + 0.5f * size[1]};
}

// Why an unlock zone on the level-up cell would not hand the level's diamond
// count on to the character it swaps in; empty when it does. See the
// unlocking notes in core/TrackGeometry.h.
std::string UnlockZoneFault(const ObjectDef& zone, const ObjectDef& levelUp) {
  // Each extent is relative to its own object, so the two compare directly only when both stand on
  // the same cell. The caller tests that first.
  const std::optional<Extent> z = BoxExtent(zone), m = BoxExtent(levelUp);
  if (!z || !m) return "the unlock zone or the level-up marker has no plain box collider to measure";
  if (z->left >= 0 || z->right <= 0) return "the unlock zone does not cross the running line through the cell's centre";
  // The right-hand side is the character's upper edge at the level start, measured from the
  // marker's centre. The zone has to begin above it, so that the character enters by running.
  if (z->low <= -track::kStartBelowMarker + track::kCharacterRadius)
    return "the character placed at the level start stands in the unlock zone already instead of running into it";
  // Leaving, the character's lower edge is at the zone's upper edge.
  if (z->high > m->high - track::kUnlockSwapRoom)
    return "the character leaves the unlock zone too near the edge of the level-up marker: the character swapped in "
           "may miss the marker and count no diamonds";
  return {};
}

enum class Dir { Up, Left, Right };
GridPos StepOf(Dir d) { return d == Dir::Left ? GridPos{-1, 0} : d == Dir::Right ? GridPos{1, 0} : GridPos{0, 1}; }
GridPos Add(GridPos a, GridPos b) { return {a.x + b.x, a.y + b.y}; }
// Whole turns and negative angles are folded into 0..359 first: -90 becomes 270 (right) and 450
// becomes 90 (left). 180 has no direction, since no path runs down. The values must stay in step
// with RotationOf in the planner.
std::optional<Dir> DirOfRotation(float rotation) {
  const int r = ((static_cast<int>(std::lround(rotation)) % 360) + 360) % 360;
  if (r == 0) return Dir::Up;
  if (r == 90) return Dir::Left;
  if (r == 270) return Dir::Right;
  return std::nullopt;
}
std::string_view TagOf(Dir d) {
  return d == Dir::Left ? marker::kLeft : d == Dir::Right ? marker::kRight : marker::kUp;
}

bool IsGateTag(std::string_view tag) {
  for (std::string_view g : marker::kGateTags)
    if (g == tag) return true;
  return false;
}
bool IsDirectionTag(std::string_view tag) {
  for (std::string_view d : marker::kDirectionTags)
    if (d == tag) return true;
  return false;
}

}  // namespace

// Most faults are only reported and the check goes on, so one run lists as many as it can; it
// returns early where the rest would have no meaning. `facts` is added to and not cleared here, so
// it should come in fresh.
std::vector<std::string> CheckTemplate(const ObjectDef& root, int number, TemplateFacts& facts) {
  std::vector<std::string> out;
  const std::string name = "Level" + std::to_string(number);
  auto report = [&](const std::string& path, const std::string& what) { out.push_back(path + ": " + what); };
  const std::string rootPath = root.name;

  // ---- the root -------------------------------------------------------------
  if (root.name != name) report(rootPath, "the root is named \"" + root.name + "\", not \"" + name + "\"");
  if (root.tag != marker::kLevel) report(rootPath, "the root is tagged \"" + root.tag + "\", not \"Level\"");
  if (const ComponentDef* info = FindComponent(root, "LevelInfo")) {
    const Json* hello = FindField(*info, "Hello");
    // Either form is accepted: level 3 may hold the index 2 or the text "Level3".
    const bool matches = hello && ((hello->is_number_integer() && hello->get<int>() == number - 1) ||
                                   (hello->is_string() && hello->get<std::string>() == name));
    if (!matches) report(rootPath, "LevelInfo.Hello does not name " + name);
  } else {
    report(rootPath, "no LevelInfo component");
  }
  const ObjectDef* diamondGroup = nullptr;
  for (const ObjectDef& child : root.children)
    if (child.name == marker::kDiamond) diamondGroup = &child;
  if (!diamondGroup) report(rootPath, "no child \"Diamond\" holding the level's diamonds");

  // ---- what stands where ----------------------------------------------------
  std::vector<Item> items;
  // Starting from the negated root position puts the root at (0, 0), so cells do not depend on
  // where the root stands. The lists and maps below keep pointers to elements of `items`, so
  // nothing may be added to it after this call.
  Collect(root, rootPath, -root.position.x, -root.position.y, 0, items);
  const int ground = Layers::NameToLayer(layer::kGround), number_ = Layers::NameToLayer(layer::kNumber),
            jumpLayer = Layers::NameToLayer(layer::kJump);
  enum class Kind { Tile, Arrow, Jump };
  struct TrackCell {
    Kind kind;
    const Item* item;
  };
  // The first tile found on a cell is the one the walk uses; a second is reported and dropped.
  std::map<GridPos, TrackCell> track;
  std::vector<const Item*> levelUps, finishes, stops, unlocks, hards, gates, directions, levelStrings;
  std::map<GridPos, std::vector<const Item*>> markersAt;
  for (const Item& it : items) {
    if (it.depth == 0) continue;
    const ObjectDef& d = *it.def;
    // These two are looked for at every depth below the root, so that a misplaced one is reported
    // as misplaced and not merely as absent.
    if (d.tag == marker::kLevelUp) levelUps.push_back(&it);
    if (d.name == marker::kVeDich) finishes.push_back(&it);
    if (it.depth != 2) continue;  // deeper objects are the insides of pieces
    auto needGrid = [&] {
      if (!it.onGrid) report(it.path, "not on a whole cell");
      return it.onGrid;
    };
    // The layer alone decides what is a track tile and of which kind. Such an object is then done
    // with and is not looked at as a marker.
    if (d.layer == ground || d.layer == number_ || d.layer == jumpLayer) {
      if (!needGrid()) continue;
      const Kind kind = d.layer == number_ ? Kind::Arrow : d.layer == jumpLayer ? Kind::Jump : Kind::Tile;
      if (track.contains(it.cell))
        report(it.path, "a second track tile at " + CellText(it.cell));
      else
        track[it.cell] = {kind, &it};
      continue;
    }
    if (d.name == marker::kDead) {
      if (needGrid()) facts.hazards.insert(it.cell);
      continue;
    }
    if (d.tag == marker::kStop) stops.push_back(&it);
    if (d.tag == marker::kUnLock) unlocks.push_back(&it);
    if (d.tag == marker::kHard) hards.push_back(&it);
    if (IsGateTag(d.tag)) gates.push_back(&it);
    if (IsDirectionTag(d.tag)) directions.push_back(&it);
    if (FindComponent(d, "LevelString")) levelStrings.push_back(&it);
    // Only markers exactly on a cell can vouch for an arrow or a jump tile during the walk.
    if (it.onGrid) markersAt[it.cell].push_back(&it);
  }

  for (const Item* it : levelUps)
    if (it->depth != 2) report(it->path, "the level-up marker is not a grandchild of the root");
  for (const Item* it : finishes)
    if (it->depth != 2) report(it->path, "the finish is not a grandchild of the root");
  if (levelUps.size() != 1)
    report(rootPath, std::to_string(levelUps.size()) + " level-up markers (tag \"LevelUp\"), not 1");
  if (finishes.size() != 1) report(rootPath, std::to_string(finishes.size()) + " finishes (\"VeDich\"), not 1");
  // Without exactly one start and one finish there is no walk to make, and `facts` keeps only the
  // death zones found so far.
  if (levelUps.size() != 1 || finishes.size() != 1) return out;
  facts.hasLevelUp = true;
  const GridPos start = levelUps[0]->cell, finish = finishes[0]->cell;
  facts.finish = finish;

  std::map<GridPos, const Item*> gateAt, unlockAt;
  // A gate off the grid is entered under its nearest cell and still acts during the walk; the
  // marker checks further down report its position.
  for (const Item* g : gates) gateAt[g->cell] = g;
  for (const Item* u : unlocks) unlockAt[u->cell] = u;

  // ---- the walk from the level-up marker to the finish -------------------------
  std::optional<SpeedPair> speeds;
  if (number <= 2) speeds = kStartSpeed;  // no gate before them changes the speed
  std::string rampSeen;
  bool gateSeen = false;
  std::set<GridPos> gapCells;
  std::map<GridPos, size_t> indexOf;
  std::vector<GridPos> order;
  Dir dir = Dir::Up;
  GridPos pos = start;
  // The gap counter starts high because no flight comes before the first cell. The other two
  // really count from the level-up marker.
  int plainSinceArrow = 0, plainSinceGap = 1000, plainSinceStart = 0;
  bool firstTurn = true;
  bool reached = false;
  while (order.size() < 100000) {
    auto found = track.find(pos);
    if (found == track.end()) {
      report(rootPath + "/Track", "the track breaks off at " + CellText(pos) + " before the finish");
      break;
    }
    // Without this stop, a path that returned to a walked cell could go round in a loop.
    if (indexOf.contains(pos)) {
      report(found->second.item->path, "the track crosses itself at " + CellText(pos));
      break;
    }
    indexOf[pos] = order.size();
    order.push_back(pos);
    const Item& item = *found->second.item;
    // Tested before the tile is counted, so the finish is not one of its own straight cells: five
    // plain tiles between the last arrow and the finish pass, four do not.
    if (pos == finish) {
      if (dir != Dir::Up) report(finishes[0]->path, "the level does not end running up");
      if (plainSinceArrow < kEndStraight || plainSinceGap < kEndStraight)
        report(finishes[0]->path, "fewer than " + std::to_string(kEndStraight) +
                                      " straight cells before the finish: a turn or jump at the level's end");
      reached = true;
      break;
    }
    // While the speed is unknown the shorter spacing is accepted.
    const bool fast = speeds && speeds->speedUp > kFastSpeed;
    switch (found->second.kind) {
      case Kind::Arrow: {
        const std::optional<Dir> to = DirOfRotation(item.def->rotation);
        if (!to) {
          report(item.path,
                 "an arrow turned " + std::to_string(item.def->rotation) + " degrees: the path never runs down");
          return out;
        }
        // From a sideways run the only way on is up, and from an upward run only left or right.
        // After any other arrow the walk would follow a path with no meaning, so the check ends
        // here, before `facts` receives the track.
        if (*to == dir || (dir != Dir::Up && *to != Dir::Up)) {
          report(item.path, "an arrow that does not turn the character up, left or right from its way");
          return out;
        }
        const int needed = track::kStraightBeforeArrow + (fast ? 1 : 0);
        // A jog: back up on the cell right after the sideways turn. The two tap
        // windows follow each other, each a whole tile long.
        const bool jog = !firstTurn && plainSinceArrow == 0 && dir != Dir::Up && *to == Dir::Up;
        // The first turn is measured from the level-up marker, later ones from the arrow before
        // them. A jog is exempt because its two arrows stand side by side.
        if (firstTurn && plainSinceStart < kStartStraight)
          report(item.path, "a turn " + std::to_string(plainSinceStart) + " cells after the level-up marker");
        else if (!firstTurn && !jog && plainSinceArrow < needed)
          report(item.path, std::to_string(plainSinceArrow) + " straight cell(s) after the last turn (" +
                                std::to_string(needed) + " needed" + (fast ? " at this speed)" : ")"));
        if (plainSinceGap < track::kStraightAfterGap) report(item.path, "a turn where the flight may land");
        // The walk follows the tile's rotation; the marker's tag has to name the same direction.
        bool marked = false;
        for (const Item* m : markersAt[pos]) marked |= m->def->tag == TagOf(*to);
        if (!marked) report(item.path, "no direction marker \"" + std::string(TagOf(*to)) + "\" on the arrow");
        dir = *to;
        plainSinceArrow = 0;
        firstTurn = false;
        break;
      }
      case Kind::Jump: {
        if (firstTurn && plainSinceStart < kStartStraight)
          report(item.path, "a jump " + std::to_string(plainSinceStart) + " cells after the level-up marker");
        else if (plainSinceArrow < track::kStraightBeforeArrow)
          report(item.path, "a jump right after a turn");
        if (plainSinceGap < track::kStraightAfterGap) report(item.path, "a jump where the last flight may land");
        if (!DirOfRotation(item.def->rotation)) report(item.path, "a jump tile turned off the running direction");
        bool marked = false;
        for (const Item* m : markersAt[pos]) marked |= m->def->tag == marker::kJump;
        if (!marked) report(item.path, "no direction marker \"Jump\" on the jump tile");
        if (!rampSeen.empty()) {
          report(item.path, "a jump after the " + rampSeen + " gate, whose speed changes with time");
        } else if (!speeds) {
          report(item.path, "a jump before any gate of this level sets the speed");
        } else {
          // With the 1.25 s flight used above, speed 4.8 at animation speed 1 flies 6.0 and is
          // reported, while animation speed 1.5 brings it back to 4.0, which passes.
          const float d = FlightDistance(*speeds);
          if (d < track::kFlightMinDistance - kFlightSlack || d > track::kFlightMaxDistance + kFlightSlack)
            report(item.path, "a flight of " + std::to_string(d) + " at speed " + std::to_string(speeds->speedUp) +
                                  ": it must be 2.4 to 4.0 to clear the gap and land on the straight");
        }
        // The step shared by all kinds, after the switch, then moves on from the gap: a jump tile
        // at (0, 5) running up has its gap at (0, 6), and the walk looks next at (0, 7). The gap
        // therefore never enters `order`.
        const GridPos gap = Add(pos, StepOf(dir));
        if (track.contains(gap)) report(item.path, "the cell after the jump tile is not a gap");
        gapCells.insert(gap);
        pos = gap;  // walked over
        // The count since the last arrow is left alone, so plain cells before a jump still count
        // towards the spacing of the next turn.
        plainSinceGap = 0;
        break;
      }
      case Kind::Tile: {
        // The level-up cell itself does not count; the straight is measured from the cell after
        // it.
        if (pos != start) ++plainSinceArrow, ++plainSinceGap, ++plainSinceStart;
        if (auto g = gateAt.find(pos); g != gateAt.end()) {
          const std::string tag = g->second->def->tag;
          // The gate's own tile has just been counted, hence `<=`: kStraightAfterGap plain cells
          // must lie between the gap and the gate.
          if (plainSinceGap <= track::kStraightAfterGap) report(g->second->path, "a gate where the flight may land");
          if (!GateActsOn(tag, number - 1)) {
            report(g->second->path, "the " + tag + " gate does not change the speed on level " +
                                        std::to_string(number) + " (index " + std::to_string(number - 1) +
                                        "): only its look would apply");
          } else if (IsRampGate(tag)) {
            // Never cleared again, so a later gate with a table does not make jumps allowed once
            // more.
            rampSeen = tag;
          } else {
            // This has a value here: GateActsOn was true and the gate is no ramp gate, so its
            // table names this level.
            speeds = GateSpeeds(tag, number - 1);
          }
          gateSeen = true;
        }
        if (auto u = unlockAt.find(pos); u != unlockAt.end() && gateSeen)
          report(u->second->path, "an unlock zone after a gate: the new character would start at the start speed");
        break;
      }
    }
    pos = Add(pos, StepOf(dir));
  }
  facts.walked = reached;
  // Filled even when the walk broke off, with the cells reached until then. Gap cells are not
  // among them.
  for (const GridPos& p : order) facts.track.insert(p);

  // The stop of the last level stands on one more tile above the finish.
  std::optional<GridPos> stopCell;
  // The walk ends at the finish and does not see this tile. Adding it to the track keeps it from
  // being reported as off the path, and lets the death zone check surround it too.
  if (stops.size() == 1 && stops[0]->cell == Add(finish, {0, 1}) && track.contains(stops[0]->cell)) {
    stopCell = stops[0]->cell;
    facts.track.insert(*stopCell);
  }
  if (!reached) return out;

  // Needs a finished walk; otherwise each tile beyond a break would be reported as well.
  for (const auto& [cell, t] : track)
    if (!facts.track.contains(cell)) report(t.item->path, "a tile off the path from the level-up marker to the finish");

  // ---- death zones ----------------------------------------------------------
  std::set<GridPos> keepClear = facts.track;
  // The cells before the start and after the end belong to the neighbouring levels. With the
  // finish at (2, 30), the next level begins at (2, 31), and a death zone there would stand on its
  // first cell.
  keepClear.insert(Add(start, {0, -1}));
  keepClear.insert(Add(stopCell ? *stopCell : finish, {0, 1}));
  std::vector<GridPos> missing;
  std::set<GridPos> expected = gapCells;
  // Death zones are expected on the gaps and on all eight neighbours of each track and gap cell,
  // diagonals included, less the cells kept clear. For a lone upward run at x = 0 that makes the
  // columns -1 and 1.
  for (const std::set<GridPos>* cells : {&facts.track, &gapCells})
    for (const GridPos& p : *cells)
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          if (const GridPos n{p.x + dx, p.y + dy}; !keepClear.contains(n)) expected.insert(n);
  for (const GridPos& p : expected)
    if (!facts.hazards.contains(p)) missing.push_back(p);
  for (size_t i = 0; i < missing.size() && i < kMaxHazardLines; ++i)
    report(rootPath + "/Hazards", "no death zone at " + CellText(missing[i]) + " beside the track");
  if (missing.size() > kMaxHazardLines)
    report(rootPath + "/Hazards",
           "and " + std::to_string(missing.size() - kMaxHazardLines) + " more cells without one");
  // Goes through the items and not facts.hazards, because the report names the object's path.
  for (const Item& it : items)
    if (it.depth == 2 && it.def->name == marker::kDead && it.onGrid && facts.track.contains(it.cell))
      report(it.path, "a death zone on the track at " + CellText(it.cell));

  // ---- markers on the track -------------------------------------------------
  const auto onTrack = [&](const Item* it) { return it->onGrid && facts.track.contains(it->cell); };
  for (const Item* d : directions) {
    auto t = track.find(d->cell);
    const bool onTurn = t != track.end() && (t->second.kind == Kind::Arrow || t->second.kind == Kind::Jump);
    if (!onTurn) report(d->path, "a direction marker off the arrows and jump tiles");
  }
  for (const Item* g : gates)
    if (!onTrack(g) || track.at(g->cell).kind != Kind::Tile) report(g->path, "a gate off the plain track");
  if (hards.empty()) report(rootPath + "/Markers", "no obstacle tagged \"Hard\"");
  for (const Item* h : hards)
    if (!onTrack(h)) report(h->path, "an obstacle off the track");

  const bool unlockLevel = HasUnlockZone(number);
  if (unlockLevel && unlocks.empty())
    report(rootPath + "/Markers", "no unlock zone (tag \"UnLock\"), but a character unlocks on this level");
  // Each zone gets at most one report, the first that applies. The measuring comes last because it
  // relies on the zone sharing the marker's cell.
  for (const Item* u : unlocks) {
    if (!unlockLevel)
      report(u->path, "an unlock zone on a level where no character unlocks");
    else if (!u->onGrid || u->cell != start)
      report(u->path,
             "the unlock zone is not on the level-up marker's cell: the character swapped in would miss the "
             "marker and count no diamonds");
    else if (!IsTrigger(*u->def))
      report(u->path, "the unlock zone has no trigger collider");
    else if (const std::string fault = UnlockZoneFault(*u->def, *levelUps[0]->def); !fault.empty())
      report(u->path, fault);
  }

  const bool last = number == kLevelCount;
  if (last && !stopCell)
    report(rootPath + "/Markers", "no stop marker (tag \"Stop\") on a tile right after the finish");
  if (!last && !stops.empty()) report(stops[0]->path, "a stop marker before the last level");
  if (!last && levelStrings.empty())
    report(rootPath + "/Markers", "no level marker (LevelString) loading the next level");
  for (const Item* m : levelStrings) {
    const ComponentDef& c = *FindComponent(*m->def, "LevelString");
    const Json* levelName = FindField(c, "levelName");
    const Json* next = FindField(c, "number");
    // On level 7 the marker has to hold the name "Level" and the number 8.
    if (!levelName || *levelName != "Level" || !next || *next != number + 1)
      report(m->path, "the level marker does not load \"Level" + std::to_string(number + 1) + "\"");
    if (!onTrack(m) || !IsTrigger(*m->def)) {
      report(m->path, "the level marker is not a trigger on the track");
    } else {
      // Counted in cells walked, so gaps do not add to it. The finish has the highest index, which
      // keeps the difference from wrapping: finish 40 and marker 36 give 4, the planner's own
      // lead, and 3 still passes.
      const size_t lead = indexOf.at(finish) - indexOf.at(m->cell);
      if (lead < 3)
        report(m->path, "the level marker is " + std::to_string(lead) +
                            " cells before the finish: the next level may come too late");
    }
  }

  if (diamondGroup) {
    for (const Item& it : items)
      if (it.depth == 2 && it.path.starts_with(rootPath + "/Diamond/")) {
        if (it.def->name != marker::kDiamond || !IsTrigger(*it.def))
          report(it.path, "not a diamond (a trigger named \"Diamond\")");
        else if (!it.onGrid || (!facts.track.contains(it.cell) && !gapCells.contains(it.cell)))
          report(it.path, "a diamond off the track");
      }
  }
  return out;
}

}  // namespace tp::levelgen
