/*
 * Looks the manager up lazily; a failed search leaves the cache empty, so the next call searches
 * again.
 */
#include "player/SoundBase.h"

#include "platform/Scene.h"

namespace tp {

SoundManager* SoundBase::soundManager() {
  if (SoundManager* cached = _soundManager.get()) return cached;
  SoundManager* found = FindObjectOfType<SoundManager>();
  _soundManager = Ref<SoundManager>(found);
  return found;
}

}  // namespace tp
