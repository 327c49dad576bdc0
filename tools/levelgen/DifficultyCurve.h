// How hard each level is, as numbers the path planner follows. Early levels
// teach one thing at a time (turns, a colour gate, a jump, each camera mode,
// the speed-up, the slow-down); later ones add turns, shorten the straights and
// add jumps and gates. Every speed gate is one whose theme changes the speed
// on that level, so the speed a player meets is the one its table promises.
#pragma once

#include <string>
#include <vector>

#include "core/Levels.h"

namespace tp::levelgen {

class Random;

struct LevelPlan {
  int number = 0;
  int turnPairs = 2;         // jogs: a turn sideways and, on the next cell, back up
  int upMin = 3, upMax = 5;  // plain cells of an upward run between jogs
  int jumps = 0;             // on the upward runs
  // Gates whose theme's table names this level, in running order: the first on
  // the level's first straight, so the speeds of the level are known from there.
  std::vector<std::string> speedGates;
  // "Violet" or "Pink" (or empty): a gate without a table, after the last jump.
  std::string rampGate;
  bool rampFirst = false;  // the ramp gate on the first straight (the levels that teach it)
  bool unlock = false;     // an unlock zone right after the level-up cell
  int hardObstacles = 1;
  bool stop = false;  // the stop marker after the finish (the last level)
};

inline constexpr int kLevelCount = levels::kLevelCount;

// The levels at whose level-up the highest level reached becomes one of the
// unlock table's values (2, 5, 10, 15, 17, 20, 23, 25).
bool HasUnlockZone(int number);

LevelPlan PlanLevel(int number, Random& random);

}  // namespace tp::levelgen
