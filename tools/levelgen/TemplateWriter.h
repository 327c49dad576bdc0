// Writes a planned level as a level template ("Prefabs/Level<n>"):
//   Level<n>  (tag "Level", LevelInfo)
//     Track    tiles, arrows, jump tiles            (track pieces)
//     Markers  level-up, finish, direction markers, gates, obstacles,
//              the unlock zone, the level marker or the stop
//     Hazards  a death zone in every cell next to the path and in every gap
//     Diamond  the level's diamonds
// The cell below the level-up cell and the one above the finish stay free of
// death zones: the levels before and after continue the track there.
#pragma once

#include "LevelPath.h"
#include "platform/JsonText.h"

namespace tp::levelgen {

Json WriteTemplate(const LevelPath& path);

}  // namespace tp::levelgen
