// The twenty playable characters: when each becomes available and which
// popup image announces it. Character i's template is "Prefabs/Character/<i>"
// (its object is named "<i>"), its face is entry i of the face list and its
// voice lines are clips 3i to 3i + 2.
#pragma once

#include <array>
#include <string>

#include "platform/Scene.h"

namespace tp::roster {

inline constexpr int kCount = 20;
inline constexpr int kVoicesPerCharacter = 3;
// The one character whose availability comes from the social login.
inline constexpr int kFacebookCharacter = 19;
inline constexpr const char* kTemplateFolder = "Prefabs/Character/";

// Highest level ("ValueMaxLevel") from which characters 1 to 18 are
// available. They rise, so a scan can stop at the first one above the level.
// Character 0 is always available; 19 has no level.
inline constexpr std::array<int, kCount> kUnlockLevel = {0,  2,  5,  10, 15, 17, 20, 23, 25, 27,
                                                         30, 35, 40, 45, 50, 55, 60, 65, 70, -1};

// Characters 1 to kZoneUnlocks also appear on the track: their unlock level
// has an unlock zone that swaps the running character for them.
inline constexpr int kZoneUnlocks = 8;

inline TemplateRef Template(int i) { return TemplateRef{kTemplateFolder + std::to_string(i)}; }

// The unlock popup has two face frames; characters 2 and 3 are drawn in the
// second one.
inline constexpr bool UsesSecondFace(int i) { return i == 2 || i == 3; }

}  // namespace tp::roster
