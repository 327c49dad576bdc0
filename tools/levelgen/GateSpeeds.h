// What a colour gate does to the running speed, by level: the game's own
// table (core/ColourThemes.h) read by gate tag. The game applies a gate's
// speeds only on the level indices its theme's table names (L = level
// number - 1); everywhere else the gate changes the look alone. The generator
// uses this to put each gate where its speeds apply, and the validator to
// check the flight of every jump against the speed in force at its tile.
#pragma once

#include <optional>
#include <string_view>

#include "core/ColourThemes.h"

namespace tp::levelgen {

// The running speed (units per second) and the character's animation speed
// (which shortens the flight) a gate leaves behind.
struct SpeedPair {
  float speedUp = 0;
  float animSpeed = 1;
};

// The character as it enters a level: fresh from the start (or a restart).
inline constexpr SpeedPair kStartSpeed{theme::kStartSpeedUp, theme::kStartAnimSpeed};

// Speeds the gate `tag` sets on level index `levelIndex`; nullopt when its table
// does not name that index (or the gate has no table at all).
std::optional<SpeedPair> GateSpeeds(std::string_view tag, int levelIndex);

// Gates whose effect on the speed has no table: "Violet" raises the speed
// gradually, "Pink" lowers it until the finish. After either, the speed at a
// later point of the level depends on time, so no jump may follow them.
bool IsRampGate(std::string_view tag);

// Whether a gate with this tag does something the level was planned for on
// `levelIndex`: its table names the index, or it is a ramp gate.
bool GateActsOn(std::string_view tag, int levelIndex);

// Distance the character flies from a jump tap with these speeds.
float FlightDistance(SpeedPair speeds);

}  // namespace tp::levelgen
