// Lays a level plan out on the grid: a path that runs up, left or right, with
// turns, jumps and gates spaced as core/TrackGeometry.h requires, so that a
// precise player can always finish it:
//   - sideways runs of one cell (a jog: the arrow back up stands right after
//     the one that turned sideways), and kStraightBeforeArrow plain cells
//     before each turn sideways (one more where the speed can exceed
//     kFastSpeed);
//   - kStraightAfterGap plain cells after a gap before the next turn, jump or
//     gate, so the flight lands on straight track at any speed;
//   - kStartStraight plain cells after the level-up cell and kEndStraight plain
//     cells before the finish, so no turn comes right at a level boundary;
//   - jumps only where the speeds are known: after a gate that sets them on
//     this level (or on the first levels, before any gate changed them), never
//     after a ramp gate.
#pragma once

#include "DifficultyCurve.h"
#include "LevelPath.h"

namespace tp::levelgen {

class Random;

inline constexpr int kStartStraight = 3;
inline constexpr int kEndStraight = 5;
// The level marker stands this many cells before the finish: the next level is
// placed a frame after it is entered, long before the character gets there.
inline constexpr int kMarkerLead = 4;
// Above this running speed two arrows get one more plain cell between them.
inline constexpr float kFastSpeed = 4.4f;

struct PlanContext {
  float carriedSpeed = 2.9f;  // the highest speed the character may bring into the level
  int originX = 0;            // world column of the level's first cell (keeps the track near the middle)
};

struct PlannedLevel {
  LevelPath path;
  float speedAtFinish = 2.9f;  // the highest speed it may take into the next level
};

PlannedLevel PlanPath(const LevelPlan& plan, const PlanContext& context, Random& random);

}  // namespace tp::levelgen
