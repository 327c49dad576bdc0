// The record a level file holds: which level templates to place, and where.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/GameEnum.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace tp {

class SpawnType {
 public:
  PrefabEnum PrefabType = PrefabEnum::Level1;
  float PosX = 0;
  float PosY = 0;
  float PosZ = 0;

  SpawnType() = default;
  SpawnType(PrefabEnum prefabEnum, Vector3 position)
      : PrefabType(prefabEnum), PosX(position.x), PosY(position.y), PosZ(position.z) {}

  Vector3 GetVector3() const { return {PosX, PosY, PosZ}; }
  bool operator==(const SpawnType&) const = default;
};

class LevelData {
 public:
  std::string Name;
  std::vector<SpawnType> ObjectsToSpawn;

  LevelData() = default;

  // Appends an entry for `prefabEnum` at the object's current world position.
  void AddNewPrefab(const GameObject& newObj, PrefabEnum prefabEnum);
};

// Reads a level file. Members are matched by exact name in any order; absent
// members keep their defaults; other members are ignored. On failure returns
// nullopt and says why in `error` (with the line and column for text that is
// not JSON, and the entry index for a bad entry).
std::optional<LevelData> ReadLevelFile(std::string_view text, std::string& error);
// Writes the level file format (PrefabType as its member name).
std::string WriteLevelFile(const LevelData& data);

}  // namespace tp
