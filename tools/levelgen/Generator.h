// Writes all level templates and level files into an asset folder:
//   FOLDER/Resources/Prefabs/Level<n>.json
//   FOLDER/Resources/Levels/Level1/Level<n>.json
// The same seed always gives the same bytes. Level 1 starts at the world
// origin; level n is placed on the cell above level n - 1's finish.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tp::levelgen {

inline constexpr uint32_t kDefaultSeed = 20240611u;

// Returns "" or why the files could not be written.
std::string GenerateLevels(const std::filesystem::path& folder, uint32_t seed);

}  // namespace tp::levelgen
