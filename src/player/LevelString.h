// A level marker on the track: when the character enters it, the level file
// levelName + number ("Level12") is loaded ahead, 0.0001 s of game time later.
// The marker stays; every entry loads again.
#pragma once

#include <string>

#include "core/Singleton.h"
#include "platform/Component.h"
#include "platform/Physics.h"

namespace tp {

class LevelString : public Component {
 public:
  static inline Ref<LevelString> _instance;

  std::string levelName;  // "Level"
  int32_t number = 0;

  void Awake() override { RegisterInstance(_instance, this); }
  void OnTriggerEnter2D(Collider2D& other) override;
  Routine delay();

  static void Reflect(TypeBuilder<LevelString>& t);
};

}  // namespace tp
