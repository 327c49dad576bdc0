// The level map's manager. Only the part other components read so far: the
// level last started from the map.
#pragma once

#include "core/Singleton.h"
#include "platform/Component.h"

namespace tp {

class LevelManager : public Component {
 public:
  static inline Ref<LevelManager> _instance;

  // Number of the level last started from the map (read by the level loader on start).
  int32_t _levelIndex = 0;

  void Awake() override { RegisterInstance(_instance, this); }

  static void Reflect(TypeBuilder<LevelManager>& t) {
    t.Instance(&_instance);
    t.Field("_levelIndex", &LevelManager::_levelIndex);
  }
};

}  // namespace tp
