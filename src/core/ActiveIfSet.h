// Editor references may be left unset in a scene; switching such an object
// on or off is then skipped, as the game skips every missing object.
#pragma once

#include "platform/GameObject.h"
#include "platform/Handle.h"

namespace tp {

inline void SetActiveIfSet(const ObjectRef& object, bool active) {
  if (GameObject* o = object.get()) o->SetActive(active);
}

}  // namespace tp
