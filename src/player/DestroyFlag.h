// Sits on the death-place flag. When the running character enters it, the
// flag is collected: position recording and placement switch on again with
// the placement count at 0 (so the next death moves the flag further on),
// every later level start from the map places a flag ("CheckFlag" = 1,
// saved), the level map is told to store the flag's place on the way back,
// the Ring clip plays through the character manager's source and the flag is
// destroyed late in the frame.
#pragma once

#include "core/Singleton.h"
#include "platform/Audio.h"
#include "platform/Physics.h"
#include "player/SoundBase.h"

namespace tp {

class DestroyFlag : public SoundBase {
 public:
  static inline Ref<DestroyFlag> _instance;

  AudioClipRef Ring;

  void Awake() override { RegisterInstance(_instance, this); }
  void OnTriggerEnter2D(Collider2D& other) override;

  static void Reflect(TypeBuilder<DestroyFlag>& t);
};

}  // namespace tp
