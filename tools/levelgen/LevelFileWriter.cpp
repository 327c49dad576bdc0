/*
 * Builds level data that spawns one object, the level's own template, at the origin cell with z 0.
 */
#include "LevelFileWriter.h"

#include "level/LevelData.h"

namespace tp::levelgen {

std::string WriteLevelFileText(int number, GridPos origin) {
  LevelData data;
  data.Name = "Level" + std::to_string(number);
  // Prefab values count from zero: level 1 is value 0.
  const auto prefab = GameEnum::PrefabFromValue(number - 1);
  data.ObjectsToSpawn.emplace_back(*prefab, Vector3{static_cast<float>(origin.x), static_cast<float>(origin.y), 0});
  return WriteLevelFile(data);
}

}  // namespace tp::levelgen
