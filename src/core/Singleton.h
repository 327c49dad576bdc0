// The game's single-instance components keep themselves in a static
// `_instance` handle, set on creation only while it is empty. The handle is
// weak: once the instance is destroyed it reads as empty and the next one
// created takes the place.
#pragma once

#include "platform/Handle.h"

namespace tp {

template <class T>
void RegisterInstance(Ref<T>& slot, T* self) {
  if (!slot) slot = Ref<T>(self);
}

}  // namespace tp
