/*
 * Looks up a gate's tag in the theme rules to tell what it does on a level index; the other
 * queries build on that lookup.
 */
#include "GateSpeeds.h"

#include "core/ColourThemes.h"
#include "core/TrackGeometry.h"

namespace tp::levelgen {

std::optional<SpeedPair> GateSpeeds(std::string_view tag, int levelIndex) {
  const std::optional<int32_t> gateTheme = theme::OfGate(tag);
  // A tag without a theme and a theme without a rule for this index both end as null here.
  const theme::LevelRule* rule = gateTheme ? theme::RuleFor(*gateTheme, levelIndex) : nullptr;
  if (!rule) return std::nullopt;
  return SpeedPair{rule->speedUp, rule->characterAnimSpeed};
}

bool IsRampGate(std::string_view tag) {
  const std::optional<int32_t> gateTheme = theme::OfGate(tag);
  return gateTheme == theme::kViolet || gateTheme == theme::kPink;
}

bool GateActsOn(std::string_view tag, int levelIndex) {
  return IsRampGate(tag) || GateSpeeds(tag, levelIndex).has_value();
}

float FlightDistance(SpeedPair speeds) { return speeds.speedUp * track::kFlightSeconds / speeds.animSpeed; }

}  // namespace tp::levelgen
