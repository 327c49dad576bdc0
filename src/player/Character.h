// Sits on every playable character. Leaving an unlock zone (a trigger tagged
// "UnLock") records where the character is in GameManager::posNew and, when
// the stored "ValueMaxLevel" is one of the unlock levels whose flag still
// reads 0, hands GameManager the newly unlocked character's template, asks it
// to place that one at posNew (its next per-frame step does), destroys this
// character (late in the frame, as every Destroy) and stores the flag = 1.
// Without a GameManager nothing is swapped and no flag is written, so an
// unlock is never used up without the new character appearing.
#pragma once

#include "core/Singleton.h"
#include "platform/Component.h"
#include "platform/Physics.h"

namespace tp {

class Character : public Component {
 public:
  static inline Ref<Character> _instance;

  void Awake() override { RegisterInstance(_instance, this); }
  void OnTriggerExit2D(Collider2D& other) override;

  static void Reflect(TypeBuilder<Character>& t);
};

}  // namespace tp
