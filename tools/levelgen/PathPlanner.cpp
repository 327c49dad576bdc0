#include "PathPlanner.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "GateSpeeds.h"
#include "Random.h"
#include "core/Markers.h"
#include "core/TrackGeometry.h"

namespace tp::levelgen {

namespace {

enum class Dir { Up, Left, Right };

GridPos StepOf(Dir d) {
  switch (d) {
    case Dir::Left:
      return {-1, 0};
    case Dir::Right:
      return {1, 0};
    default:
      return {0, 1};
  }
}
// The rotation of an arrow that turns the character into `d`, and of a jump
// tile or gate seen by a character running in `d`.
int RotationOf(Dir d) { return d == Dir::Left ? 90 : d == Dir::Right ? 270 : 0; }
const char* MarkerOf(Dir d) { return d == Dir::Left ? "MarkerLeft" : d == Dir::Right ? "MarkerRight" : "MarkerUp"; }

// What one straight run carries, in running order.
struct RunContent {
  bool unlock = false;
  std::string speedGate;
  int jumps = 0;
  std::string rampGate;
};

class Walker {
 public:
  Walker(LevelPath& path, int minArrowGap) : path_(path), minArrowGap_(minArrowGap) {
    Put(CellKind::Tile, 0);  // the level-up cell
  }

  int plainSinceArrow() const { return plainSinceArrow_; }
  Dir dir() const { return dir_; }
  GridPos pos() const { return pos_; }
  const std::vector<size_t>& freeCells() const { return free_; }

  // One plain tile; `free` cells may later carry a diamond or an obstacle.
  size_t Plain(bool free = true) {
    Step();
    const size_t index = Put(CellKind::Tile, 0);
    ++plainSinceArrow_, ++plainSinceGap_, ++plainSinceGate_;
    if (free) free_.push_back(index);
    return index;
  }

  // `jog`: the arrow stands right after the one that turned sideways, so a
  // sideways run is that one cell (see PlanPath).
  void Arrow(Dir to, bool jog = false) {
    const int needed = jog ? 0 : firstArrow_ ? std::max(minArrowGap_, kStartStraight) : minArrowGap_;
    while (!jog && (plainSinceArrow_ < needed || plainSinceGap_ < track::kStraightAfterGap || plainSinceGate_ < 1))
      Plain();
    Step();
    Put(CellKind::Arrow, RotationOf(to));
    path_.placements.push_back({pos_, MarkerOf(to), 0});
    dir_ = to;
    plainSinceArrow_ = 0;
    firstArrow_ = false;
  }

  // A jump tile and its gap; returns the gap cell.
  GridPos Jump() {
    const int needed = firstArrow_ ? kStartStraight : track::kStraightBeforeArrow;
    while (plainSinceArrow_ < needed || plainSinceGap_ < track::kStraightAfterGap || plainSinceGate_ < 2) Plain();
    Step();
    Put(CellKind::Jump, RotationOf(dir_));
    path_.placements.push_back({pos_, "MarkerJump", 0});
    Step();
    Put(CellKind::Gap, RotationOf(dir_));
    plainSinceGap_ = 0;
    return pos_;
  }

  void Gate(const std::string& tag) {
    while (plainSinceGap_ < track::kStraightAfterGap || plainSinceArrow_ < 1) Plain();
    Plain(false);
    path_.placements.push_back({pos_, "Gate" + tag, RotationOf(dir_)});
    plainSinceGate_ = 0;
  }

  // The zone goes on the level-up cell (see core/TrackGeometry.h). The cell
  // after it stays plain and empty, as when the zone stood there, so the
  // levels and the random draws after it keep their layout.
  void Unlock() {
    Plain(false);
    path_.placements.push_back({path_.cells.front().pos, "UnLock", 0});
  }

 private:
  void Step() { pos_ = {pos_.x + StepOf(dir_).x, pos_.y + StepOf(dir_).y}; }
  size_t Put(CellKind kind, int rotation) {
    path_.cells.push_back({pos_, kind, rotation});
    return path_.cells.size() - 1;
  }

  LevelPath& path_;
  int minArrowGap_;
  GridPos pos_{0, 0};
  Dir dir_ = Dir::Up;
  bool firstArrow_ = true;
  // Counters start high so the first cells are not held back by a turn, gap
  // or gate that never was.
  int plainSinceArrow_ = 0;
  int plainSinceGap_ = 1000;
  int plainSinceGate_ = 1000;
  std::vector<size_t> free_;
};

}  // namespace

PlannedLevel PlanPath(const LevelPlan& plan, const PlanContext& context, Random& random) {
  PlannedLevel result;
  LevelPath& path = result.path;
  path.number = plan.number;
  const int levelIndex = plan.number - 1;

  // The speeds this level can reach decide the spacing of its arrows.
  float maxSpeed = context.carriedSpeed;
  float finishSpeed = context.carriedSpeed;
  for (const std::string& tag : plan.speedGates)
    if (auto speeds = GateSpeeds(tag, levelIndex)) {
      maxSpeed = std::max(maxSpeed, speeds->speedUp);
      finishSpeed = speeds->speedUp;
    }
  if (plan.rampGate == marker::kViolet) {
    maxSpeed = std::max(maxSpeed, 4.8f);
    finishSpeed = std::max(finishSpeed, 4.8f);
  }
  result.speedAtFinish = finishSpeed;
  const int minArrowGap = track::kStraightBeforeArrow + (maxSpeed > kFastSpeed ? 1 : 0);

  // Runs: 0 is the first straight, odd ones run sideways, even ones up; the last
  // one is the final straight into the finish and carries nothing.
  //
  // A sideways run is a single cell, a jog: the arrow that turns sideways and
  // the one that turns back up stand side by side. At the camera's fixed sizes
  // the view is 4.7 units wide (3.7 zoomed in): on a longer sideways run the
  // arrow at its end comes into view 0.3 s or less before a tap on it is safe
  // where the view does not turn with the track, and under 0.6 s above about
  // 3.6 units/s where it does (the follow camera trails the character by 0.29 x
  // its speed once a green gate has set its smoothing to 14). Beside the first
  // arrow, the second is in view as early as the first. Gates and jumps
  // therefore stand on the upward runs only.
  const int runCount = 2 * plan.turnPairs + 1;
  const int lastRun = runCount - 1;
  auto upRunAtOrBefore = [](int r) { return r - r % 2; };
  std::vector<RunContent> runs(runCount);
  runs[0].unlock = plan.unlock;
  for (size_t g = 0; g < plan.speedGates.size(); ++g) {
    const int at = g == 0 ? 0
                          : upRunAtOrBefore(std::min(
                                lastRun - 1, static_cast<int>(g) * lastRun / static_cast<int>(plan.speedGates.size())));
    if (runs[at].speedGate.empty()) runs[at].speedGate = plan.speedGates[g];
  }
  int rampRun = lastRun;
  if (!plan.rampGate.empty()) {
    rampRun = plan.rampFirst ? 0 : upRunAtOrBefore(lastRun - 1);
    runs[rampRun].rampGate = plan.rampGate;
  }
  // Jumps go where a gate of this level has set the speeds (the first levels,
  // before any gate, run at the start speed) and before any ramp gate.
  std::vector<int> jumpRuns;
  const bool speedsKnown = !plan.speedGates.empty() || plan.number <= 2;
  if (speedsKnown)
    for (int r = 0; r < rampRun && r < lastRun; r += 2) jumpRuns.push_back(r);
  if (!jumpRuns.empty())
    for (int j = 0; j < plan.jumps; ++j) ++runs[jumpRuns[random.Range(0, static_cast<int>(jumpRuns.size()) - 1)]].jumps;

  Walker walker(path, minArrowGap);
  std::vector<size_t> gaps;
  for (int r = 0; r < runCount; ++r) {
    const RunContent& run = runs[r];
    if (r == lastRun) {
      for (int i = 0; i < kEndStraight; ++i) walker.Plain(i != kEndStraight - kMarkerLead);
      walker.Plain(false);  // the finish
      path.finishIndex = path.cells.size() - 1;
      break;
    }
    if (run.unlock) walker.Unlock();
    if (!run.speedGate.empty()) walker.Gate(run.speedGate);
    for (int j = 0; j < run.jumps; ++j) {
      const GridPos gap = walker.Jump();
      if (random.Chance(0.75)) path.diamonds.push_back(gap);
    }
    if (!run.rampGate.empty()) walker.Gate(run.rampGate);
    // The next turn: sideways toward the middle of the world, or at once back up.
    if (r % 2 == 1) {
      walker.Arrow(Dir::Up, /*jog=*/true);
    } else {
      const int length = random.Range(plan.upMin, plan.upMax);
      while (walker.plainSinceArrow() < length) walker.Plain();
      const int worldX = context.originX + walker.pos().x;
      const bool left = worldX > 6 ? true : worldX < -6 ? false : random.Chance(0.5);
      walker.Arrow(left ? Dir::Left : Dir::Right);
    }
  }

  const GridPos finish = path.Finish();
  path.placements.push_back({{0, 0}, "LevelUp", 0});
  path.placements.push_back({finish, "VeDich", 0});
  if (plan.stop) {
    path.cells.push_back({path.Exit(), CellKind::Tile, 0});
    path.placements.push_back({path.cells.back().pos, "Stop", 0});
  } else {
    path.placements.push_back({path.cells[path.finishIndex - kMarkerLead].pos, "LevelMarker", 0});
  }

  // Diamonds and obstacles on the free plain cells.
  std::vector<size_t> free = walker.freeCells();
  std::vector<size_t> hardCells;
  for (int h = 0; h < plan.hardObstacles && !free.empty(); ++h) {
    const int pick = random.Range(0, static_cast<int>(free.size()) - 1);
    hardCells.push_back(free[pick]);
    free.erase(free.begin() + pick);
  }
  std::sort(hardCells.begin(), hardCells.end());
  for (size_t index : hardCells) path.placements.push_back({path.cells[index].pos, "Obstacle", 0});
  for (size_t index : free)
    if (random.Chance(0.3)) path.diamonds.push_back(path.cells[index].pos);
  std::sort(path.diamonds.begin(), path.diamonds.end(),
            [](const GridPos& a, const GridPos& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  return result;
}

}  // namespace tp::levelgen
