// The level map's manager. So far only what other components read and write:
// the level last started from the map, the level list, the cup, the
// completion panel and the flag-saving request.
#pragma once

#include <vector>

#include "core/Singleton.h"
#include "platform/Component.h"
#include "player/SoundBase.h"

namespace tp {

class LevelManager : public SoundBase {
 public:
  static inline Ref<LevelManager> _instance;

  // Number of the level last started from the map (read by the level loader on start).
  int32_t _levelIndex = 0;
  // The level buttons of the map, entry j for level number j + 1.
  std::vector<ObjectRef> Level;
  // The cup shown when the newest level is finished.
  ObjectRef cupGot;
  // Set when the player collects the death-place flag; the next return to the
  // map stores the flag position and clears it.
  bool Saving = false;
  // The completion panel, shown at the last stop of the game.
  ObjectRef LevelComplete;

  void Awake() override { RegisterInstance(_instance, this); }

  static void Reflect(TypeBuilder<LevelManager>& t) {
    t.Instance(&_instance);
    ReflectSoundBase(t);
    t.Field("_levelIndex", &LevelManager::_levelIndex);
    t.Field("Level", &LevelManager::Level);
    t.Field("cupGot", &LevelManager::cupGot);
    t.Field("Saving", &LevelManager::Saving);
    t.Field("LevelComplete", &LevelManager::LevelComplete);
  }
};

}  // namespace tp
