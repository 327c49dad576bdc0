// Base of every component that plays short sounds: it reaches the scene's one
// SoundManager through `soundManager()`, looked up on first use and cached for
// the component's lifetime (the cache is a weak handle, so a destroyed manager
// reads as empty and the next use looks again).
#pragma once

#include "platform/Component.h"

namespace tp {

class SoundManager;

class SoundBase : public Component {
 public:
  // The cached manager, or the first SoundManager on an active object of the
  // scene; nullptr when the scene has none (callers then play nothing).
  SoundManager* soundManager();

  // Derived kinds call this from their Reflect() so that "_soundManager"
  // shows in dumps and scenarios: ReflectSoundBase(t);
  template <class T>
  static void ReflectSoundBase(TypeBuilder<T>& t);

 private:
  Ref<SoundManager> _soundManager;
};

}  // namespace tp

#include "player/SoundManager.h"

namespace tp {

template <class T>
void SoundBase::ReflectSoundBase(TypeBuilder<T>& t) {
  t.Field("_soundManager", static_cast<Ref<SoundManager> T::*>(&SoundBase::_soundManager));
}

}  // namespace tp
