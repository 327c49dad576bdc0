/*
 * Forwards pointer input to the current world's UiEventSystem and drops it when there is no
 * current world. ClickObject goes to the world that owns the object instead.
 */
#include "engine/ui/UiEventSystem.h"
#include "platform/UI.h"

namespace tp {

void UiEvents::PointerDown(Vector2 screenPosition) {
  if (World* w = World::Current()) w->System<UiEventSystem>().PointerDown(screenPosition);
}

void UiEvents::PointerMove(Vector2 screenPosition) {
  if (World* w = World::Current()) w->System<UiEventSystem>().PointerMove(screenPosition);
}

void UiEvents::PointerUp(Vector2 screenPosition) {
  if (World* w = World::Current()) w->System<UiEventSystem>().PointerUp(screenPosition);
}

bool UiEvents::ClickObject(GameObject& obj, std::string& why) {
  return obj.world().System<UiEventSystem>().ClickObject(obj, why);
}

}  // namespace tp
