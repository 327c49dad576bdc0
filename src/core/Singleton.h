// The game's single-instance components keep themselves in a static
// `_instance` handle, set on creation only while it is empty. The handle is
// weak: once the instance is destroyed it reads as empty and the next one
// created takes the place.
#pragma once

#include "platform/Handle.h"

namespace tp {

//
// An instance whose object is already being destroyed counts as empty too:
// a character that replaces one destroyed in the same frame (an unlock zone
// swaps them) would otherwise leave the handle on the one that is going, and
// the handle would read empty from the next frame on with nobody in it.
template <class T>
void RegisterInstance(Ref<T>& slot, T* self) {
  T* current = slot.get();
  if (!current || current->gameObject().destroyPending()) slot = Ref<T>(self);
}

}  // namespace tp
