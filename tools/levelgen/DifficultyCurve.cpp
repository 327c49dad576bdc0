#include "DifficultyCurve.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "GateSpeeds.h"
#include "Random.h"
#include "characters/Roster.h"
#include "core/Markers.h"

namespace tp::levelgen {

namespace {

// The gates whose tables speak of level index `levelIndex`, in a fixed order.
std::vector<std::string> SpeedGatesOn(int levelIndex) {
  std::vector<std::string> tags;
  for (std::string_view tag : marker::kGateTags)
    if (GateSpeeds(tag, levelIndex)) tags.emplace_back(tag);
  return tags;
}

}  // namespace

bool HasUnlockZone(int number) {
  for (int k = 1; k <= roster::kZoneUnlocks; ++k)
    if (roster::kUnlockLevel[k] == number) return true;
  return false;
}

LevelPlan PlanLevel(int number, Random& random) {
  LevelPlan plan;
  plan.number = number;
  plan.unlock = HasUnlockZone(number);
  plan.stop = number == kLevelCount;
  const int levelIndex = number - 1;

  // The teaching levels: one new thing each.
  switch (number) {
    case 1:  // turning left and right
      return plan;
    case 2:  // a colour gate (a little faster)
      plan.speedGates = {std::string(marker::kBlueBlur)};
      return plan;
    case 3:  // the tap zoom of the green gate, and the first jump
      plan.speedGates = {std::string(marker::kGreen)};
      plan.jumps = 1;
      return plan;
    case 4:  // the camera turning with taps
      plan.speedGates = {std::string(marker::kOrange)};
      plan.turnPairs = 3;
      plan.jumps = 1;
      return plan;
    case 5:  // the other turning mode
      plan.speedGates = {std::string(marker::kPinkBlur)};
      plan.turnPairs = 3;
      plan.jumps = 1;
      return plan;
    case 6:  // the purple speed-up
      plan.rampGate = std::string(marker::kViolet);
      plan.rampFirst = true;
      plan.turnPairs = 3;
      return plan;
    case 7:  // the slow-down
      plan.rampGate = std::string(marker::kPink);
      plan.rampFirst = true;
      plan.turnPairs = 3;
      return plan;
    default:
      break;
  }

  // From level 8 on: more of everything, drawn from the curve.
  plan.turnPairs = std::min(3 + (number - 8) / 8, 16);
  if (number < 10) {
    plan.upMin = 3, plan.upMax = 5;
  } else if (number < 40) {
    plan.upMin = 2, plan.upMax = 4;
  } else {
    plan.upMin = 2, plan.upMax = 3;
  }
  plan.jumps = std::min(2 + (number - 8) / 10, 9);
  plan.hardObstacles = 1 + number / 25;

  const std::vector<std::string> choices = SpeedGatesOn(levelIndex);
  const int gateCount = std::min<int>(static_cast<int>(choices.size()), 1 + (number >= 15) + (number >= 50));
  std::vector<std::string> pool = choices;
  for (int i = 0; i < gateCount && !pool.empty(); ++i) {
    const int pick = random.Range(0, static_cast<int>(pool.size()) - 1);
    plan.speedGates.push_back(pool[pick]);
    pool.erase(pool.begin() + pick);
  }
  if (number >= 20 && random.Chance(0.3))
    plan.rampGate = std::string(random.Chance(0.5) ? marker::kViolet : marker::kPink);
  return plan;
}

}  // namespace tp::levelgen
