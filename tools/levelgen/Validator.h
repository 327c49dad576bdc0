// `levelgen --validate`: checks the level templates and level files of an
// asset folder (one holding Resources/Prefabs/Level<n>.json and
// Resources/Levels/Level1/Level<n>.json) against the contract with level
// templates, and the level files against each other: each places its own
// template where the level before ends, and no level's track or death zones
// run into the level before it. Track pieces named by the templates are found
// in that folder first, then in the game's assets.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tp::levelgen {

// One line per violation: "FILE: OBJECT PATH: what is wrong", FILE being
// `folder` as given followed by the file's path inside it. Empty when the
// folder keeps the contract. Needs the components registered and the layer
// table loaded (see main.cpp).
std::vector<std::string> ValidateFolder(const std::filesystem::path& folder);

}  // namespace tp::levelgen
