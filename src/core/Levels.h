// How many levels the game has and where their files live. The game, the
// level generator and its validator all read these, so a level added here is
// a level everywhere. The level map's scene script (tools/scenes/levelgame.py)
// cannot include this file; a test compares the scene's level buttons with
// kLevelCount.
#pragma once

#include <cstdint>
#include <string_view>

namespace tp::levels {

// Levels are numbered 1..kLevelCount; the stored "ValuePlayLevel" counts from 0.
inline constexpr int32_t kLevelCount = 145;

// Resource folder of the level files ("Levels/Level1/Level12"). On disk it
// sits under the asset folder's "Resources/", like every resource path.
inline constexpr std::string_view kLevelFolder = "Levels/Level1/";
inline constexpr std::string_view kResourcesFolder = "Resources/";

}  // namespace tp::levels
