#include "level/LevelLoader.h"

#include "core/Levels.h"
#include "flow/LevelManager.h"
#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace tp {

namespace {
// "In effect until the next frame": copies are spread one per frame.
constexpr float kSpawnSpacingSeconds = 0.0000001f;
}  // namespace

void LevelLoader::Awake() { RegisterInstance(_instance, this); }

void LevelLoader::Start() {
  LevelManager* map = LevelManager::_instance.get();
  if (!map) return;  // no level map in this scene: nothing was chosen
  // The scene opens on the map with no level chosen yet (index 0): the map's
  // buttons start the level the player picks.
  if (map->_levelIndex < 1) return;
  StartCoroutine(Delay("Level" + std::to_string(map->_levelIndex)));
}

void LevelLoader::InitiateLevel(std::string levelString) { StartCoroutine(Delay(std::move(levelString))); }

Routine LevelLoader::Delay(std::string levelString) {
  LevelToLoad = Resources::LoadTextAsset(std::string(levels::kLevelFolder) + levelString);
  if (!LevelToLoad) {
    Log().warn("level \"{}\": no level file {}{}; nothing is placed", LogQuote(levelString), levels::kLevelFolder,
               LogQuote(levelString));
    co_return;
  }
  std::string error;
  std::optional<LevelData> read = ReadLevelFile(LevelToLoad->text, error);
  if (!read) {
    // An unreadable file places nothing. (Falling back to the previous
    // record would place the previous level's track a second time.)
    Log().warn("level \"{}\": {}{} does not read: {}; nothing is placed", LogQuote(levelString), levels::kLevelFolder,
               LogQuote(levelString), error);
    co_return;
  }
  levelData = std::move(read);

  // This walk keeps the list it took now, even if a later request replaces levelData.
  const std::vector<SpawnType> entries = levelData->ObjectsToSpawn;
  for (size_t i = 0; i < entries.size(); ++i) {
    const SpawnType& entry = entries[i];
    const std::string name = GameEnum::PrefabName(entry.PrefabType);
    const ObjectDef* original = Resources::LoadTemplate("Prefabs/" + name);
    if (!original) {
      Log().warn("level \"{}\": entry {}: no template Prefabs/{}; the level stops here", LogQuote(levelString), i,
                 name);
      co_return;
    }
    GameObject* copy = Instantiate(original, entry.GetVector3(), Quaternion::identity());
    if (copy) copy->name = name;  // callers find the level object by this name
    co_await WaitSeconds{kSpawnSpacingSeconds};
  }
}

void LevelLoader::Reflect(TypeBuilder<LevelLoader>& t) {
  t.Instance(&_instance);
  t.Field("LevelToLoad", &LevelLoader::LevelToLoad);
  t.Field("levelData", &LevelLoader::levelData);
  t.Method("InitiateLevel", &LevelLoader::InitiateLevel);
}

std::string FieldCodec<std::optional<LevelData>>::Read(const Json& j, std::optional<LevelData>& out, BuildContext*) {
  if (j.is_null()) {
    out.reset();
    return "";
  }
  std::string error;
  out = ReadLevelFile(j.dump(), error);
  return out ? "" : error;
}

Json FieldCodec<std::optional<LevelData>>::Write(const std::optional<LevelData>& v) {
  if (!v) return Json();
  std::string error;
  auto parsed = ParseJsonText(WriteLevelFile(*v), "level record", error);
  return parsed ? *parsed : Json();
}

}  // namespace tp
