/*
 * Turns level file JSON into a record and back. Reading checks the document, then the name, then
 * each entry in file order, and stops at the first problem, so a caller gets a whole record or
 * none. Entry order is kept both ways.
 */
#include "level/LevelData.h"

#include <nlohmann/json.hpp>

#include "platform/JsonText.h"

namespace tp {

void LevelData::AddNewPrefab(const GameObject& newObj, PrefabEnum prefabEnum) {
  ObjectsToSpawn.emplace_back(prefabEnum, newObj.transform().position());
}

namespace {
// Leaves `out` alone when the member is absent, so a missing PosZ stays at the 0 of SpawnType; a
// null counts as present and fails.
bool ReadFloat(const Json& entry, const char* member, float& out, size_t index, std::string& error) {
  auto it = entry.find(member);
  if (it == entry.end()) return true;
  if (!it->is_number()) {
    error = "entry " + std::to_string(index) + ": \"" + member + "\" must be a number, found " + DescribeJson(*it);
    return false;
  }
  // A position the physics can hold (see kMaxCoordinate).
  if (std::string why = CheckNumber(*it, kMaxCoordinate); !why.empty()) {
    error = "entry " + std::to_string(index) + ": \"" + member + "\": " + why;
    return false;
  }
  // Narrowed only after the range check, which sees the number as the file gave it.
  out = it->get<float>();
  return true;
}
}  // namespace

std::optional<LevelData> ReadLevelFile(std::string_view text, std::string& error) {
  std::optional<Json> doc = ParseJsonText(text, "level file", error);
  if (!doc) return std::nullopt;
  if (!doc->is_object()) {
    error = "a level file holds one JSON object, found " + DescribeJson(*doc);
    return std::nullopt;
  }
  LevelData data;
  if (auto name = doc->find("Name"); name != doc->end()) {
    if (!name->is_string()) {
      error = "\"Name\" must be a string, found " + DescribeJson(*name);
      return std::nullopt;
    }
    data.Name = name->get<std::string>();
  }
  auto list = doc->find("ObjectsToSpawn");
  // A missing or null list is a valid level that places nothing, whereas a null "Name" is refused
  // above.
  if (list == doc->end() || list->is_null()) return data;
  if (!list->is_array()) {
    error = "\"ObjectsToSpawn\" must be an array, found " + DescribeJson(*list);
    return std::nullopt;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& entry = (*list)[i];
    if (!entry.is_object()) {
      error = "entry " + std::to_string(i) + " must be an object, found " + DescribeJson(entry);
      return std::nullopt;
    }
    SpawnType spawn;
    if (auto type = entry.find("PrefabType"); type != entry.end()) {
      std::optional<PrefabEnum> member;
      // Accepts "Level12" or its value 11 alike. Any other kind, such as 11.0, leaves `member`
      // empty and fails below.
      if (type->is_string())
        member = GameEnum::ParsePrefab(type->get<std::string>());
      else if (type->is_number_integer())
        member = GameEnum::PrefabFromValue(type->get<int64_t>());
      if (!member) {
        error = "entry " + std::to_string(i) + ": unknown \"PrefabType\" " + DescribeJson(*type);
        return std::nullopt;
      }
      spawn.PrefabType = *member;
    }
    // Stops at the first bad coordinate, so `error` describes that one.
    if (!ReadFloat(entry, "PosX", spawn.PosX, i, error) || !ReadFloat(entry, "PosY", spawn.PosY, i, error) ||
        !ReadFloat(entry, "PosZ", spawn.PosZ, i, error))
      return std::nullopt;
    data.ObjectsToSpawn.push_back(spawn);
  }
  return data;
}

std::string WriteLevelFile(const LevelData& data) {
  // Starts as an array so that a record without entries is written as [] and not null.
  Json list = Json::array();
  for (const SpawnType& s : data.ObjectsToSpawn)
    list.push_back(
        {{"PrefabType", GameEnum::PrefabName(s.PrefabType)}, {"PosX", s.PosX}, {"PosY", s.PosY}, {"PosZ", s.PosZ}});
  return Json{{"Name", data.Name}, {"ObjectsToSpawn", std::move(list)}}.dump(2) + "\n";
}

}  // namespace tp
