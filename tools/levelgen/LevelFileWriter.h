// Writes the level file of one level: its own template, placed at `origin`
// (world cells), in the format the game's level reader reads.
#pragma once

#include <string>

#include "LevelPath.h"

namespace tp::levelgen {

std::string WriteLevelFileText(int number, GridPos origin);

}  // namespace tp::levelgen
